/*
 * Points descriptor 2 at NUL and back, for the whole process; m_saved stays -1 when that failed,
 * and the destructor then changes nothing.
 */
#include "LibraryChatter.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <io.h>

namespace data {

LibraryChatter::LibraryChatter()
{
    std::fflush(stderr);
    const int sink = _open("NUL", _O_WRONLY);
    if (sink < 0)
        return;
    m_saved = _dup(2);
    if (m_saved < 0 || _dup2(sink, 2) < 0) {
        if (m_saved >= 0)
            _close(m_saved);
        m_saved = -1;
    }
    _close(sink);
}

LibraryChatter::~LibraryChatter()
{
    if (m_saved < 0)
        return;
    const int error = errno; // the cause of a failure, kept for its message
    // Flushed while 2 is still the sink, so leftover text is dropped.
    std::fflush(stderr);
    _dup2(m_saved, 2);
    _close(m_saved);
    errno = error;
}

} // namespace data
