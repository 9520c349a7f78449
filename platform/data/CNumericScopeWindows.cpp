#include "CNumericScope.h"

#include <clocale>
#include <locale.h>
#include <new>
#include <string>

namespace data {

// The Windows C runtime's locale is the process's unless the thread asks for
// its own (_configthreadlocale): asked for, it starts as a copy of the
// process's, and setlocale then changes the thread's alone.
struct CNumericScope::Saved
{
    int threadMode;
    std::string numeric;
};

CNumericScope::CNumericScope() : m_saved(std::make_unique<Saved>())
{
    m_saved->threadMode = _configthreadlocale(_ENABLE_PER_THREAD_LOCALE);
    const char *current = std::setlocale(LC_NUMERIC, nullptr);
    m_saved->numeric = current ? current : "C";
    if (!std::setlocale(LC_NUMERIC, "C")) {
        _configthreadlocale(m_saved->threadMode);
        throw std::bad_alloc();
    }
}

CNumericScope::~CNumericScope()
{
    std::setlocale(LC_NUMERIC, m_saved->numeric.c_str());
    _configthreadlocale(m_saved->threadMode);
}

} // namespace data
