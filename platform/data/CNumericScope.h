#pragma once

#include <memory>

namespace data {

// While it lives, the C library writes and reads numbers on this thread as the
// C locale does (a decimal point, no grouping), whatever locale the process
// was given: by Qt from the environment, or by a host before it loaded the
// module. Libraries that format numbers with printf (the spreadsheet writer)
// run inside one. Only this thread and only LC_NUMERIC change; the thread's
// own locale, or the process's, is back when it ends.
class CNumericScope
{
public:
    CNumericScope(); // std::bad_alloc when the C library has no memory for it
    ~CNumericScope();
    CNumericScope(const CNumericScope &) = delete;
    CNumericScope &operator=(const CNumericScope &) = delete;

private:
    struct Saved; // what each system restores (CNumericScopePosix/Windows.cpp)
    std::unique_ptr<Saved> m_saved;
};

} // namespace data
