/*
 * Points descriptor 2 at /dev/null and back. The descriptor belongs to the whole process, so
 * overlapping objects must end in reverse order of creation.
 */
#include "LibraryChatter.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace data {

LibraryChatter::LibraryChatter()
{
    std::fflush(stderr);
    const int sink = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (sink < 0)
        return;
    // At least 3, so the copy never takes a standard descriptor's number.
    m_saved = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
    if (m_saved < 0 || ::dup2(sink, STDERR_FILENO) < 0) {
        if (m_saved >= 0)
            ::close(m_saved);
        m_saved = -1;
    }
    ::close(sink);
}

LibraryChatter::~LibraryChatter()
{
    if (m_saved < 0)
        return;
    const int error = errno; // the cause of a failure, kept for its message
    // Still into the sink; flushed after dup2() it would show.
    std::fflush(stderr);
    ::dup2(m_saved, STDERR_FILENO);
    ::close(m_saved);
    errno = error;
}

} // namespace data
