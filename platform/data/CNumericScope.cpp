#include "CNumericScope.h"

#include <new>

namespace data {

CNumericScope::CNumericScope()
{
    // The thread's current locale (the process's, unless the thread has its
    // own) with C's numbers, so that its other categories stay as they were.
    const locale_t current = uselocale(locale_t(nullptr));
    const locale_t base = duplocale(current);
    if (base == locale_t(nullptr))
        throw std::bad_alloc();
    m_own = newlocale(LC_NUMERIC_MASK, "C", base);
    if (m_own == locale_t(nullptr)) {
        freelocale(base);
        throw std::bad_alloc();
    }
    m_previous = uselocale(m_own);
}

CNumericScope::~CNumericScope()
{
    uselocale(m_previous);
    freelocale(m_own);
}

} // namespace data
