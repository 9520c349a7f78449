#include "CNumericScope.h"

#include <clocale>
#include <new>

namespace data {

// POSIX gives each thread a locale of its own (uselocale): the thread's
// current one, with C's numbers.
struct CNumericScope::Saved
{
    locale_t previous;
    locale_t own;
};

CNumericScope::CNumericScope() : m_saved(std::make_unique<Saved>())
{
    // The thread's current locale (the process's, unless the thread has its
    // own) with C's numbers, so that its other categories stay as they were.
    const locale_t current = uselocale(locale_t(nullptr));
    const locale_t base = duplocale(current);
    if (base == locale_t(nullptr))
        throw std::bad_alloc();
    m_saved->own = newlocale(LC_NUMERIC_MASK, "C", base);
    if (m_saved->own == locale_t(nullptr)) {
        freelocale(base);
        throw std::bad_alloc();
    }
    m_saved->previous = uselocale(m_saved->own);
}

CNumericScope::~CNumericScope()
{
    uselocale(m_saved->previous);
    freelocale(m_saved->own);
}

} // namespace data
