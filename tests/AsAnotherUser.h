#pragma once

// Work run in a child process as another user, for tests that run as root
// and must see what a clerk beside other users' files sees. POSIX only.
#include <QByteArray>
#include <cstdlib>
#include <functional>
#include <grp.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace asAnotherUser {

struct Outcome
{
    // The work's status; 2 when the user could not be taken, -1 when the
    // child did not end by itself.
    int status = -1;
    QByteArray said; // what the work gave back
};

inline int childStatus = 0;

// Runs work in a forked child as user (0: root, as the test is). The child
// ends with exit(): exit handlers the work made run, and then it ends
// before those made at start, such as the leak checker's, which in a child
// forked from a threaded process counts what the other threads held.
inline Outcome run(uid_t user, const std::function<int(QByteArray &said)> &work)
{
    int channel[2];
    if (::pipe(channel) != 0)
        return {};
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(channel[0]);
        ::close(channel[1]);
        return {};
    }
    if (child == 0) {
        ::close(channel[0]);
        std::atexit([] { std::_Exit(childStatus); });
        QByteArray said;
        if (user != 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(user) != 0 || ::setuid(user) != 0))
            childStatus = 2;
        else
            childStatus = work(said);
        (void)!::write(channel[1], said.constData(), size_t(said.size()));
        ::close(channel[1]);
        std::exit(childStatus);
    }
    ::close(channel[1]);
    Outcome outcome;
    char buffer[1024];
    for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;)
        outcome.said.append(buffer, n);
    ::close(channel[0]);
    int status = 0;
    if (::waitpid(child, &status, 0) == child && WIFEXITED(status))
        outcome.status = WEXITSTATUS(status);
    return outcome;
}

} // namespace asAnotherUser
