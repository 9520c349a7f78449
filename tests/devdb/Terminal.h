#pragma once

// Runs a program on a pseudo-terminal, as a user at a terminal runs it: the
// answer is typed once the prompt shows, and the screen is what the terminal
// shows back (echo included).
#include <QByteArray>
#include <QElapsedTimer>
#include <QProcessEnvironment>
#include <QStringList>
#include <cerrno>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace terminal {

struct Session
{
    int status = -1;   // the exit status; -1 when it did not end normally
    QByteArray screen; // everything the terminal showed
};

inline Session run(const QString &program, const QStringList &arguments,
                   const QProcessEnvironment &environment, const QByteArray &prompt,
                   const QByteArray &typed, int timeoutMs = 120000)
{
    std::vector<QByteArray> argStore{program.toLocal8Bit()};
    for (const QString &a : arguments)
        argStore.push_back(a.toLocal8Bit());
    std::vector<QByteArray> envStore;
    for (const QString &e : environment.toStringList())
        envStore.push_back(e.toLocal8Bit());
    std::vector<char *> argv, envp;
    for (QByteArray &a : argStore)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    for (QByteArray &e : envStore)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    Session session;
    int master = -1;
    const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
    if (pid < 0)
        return session;
    if (pid == 0) {
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    bool answered = false;
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        pollfd p{master, POLLIN, 0};
        const int ready = poll(&p, 1, 200);
        if (ready > 0) {
            char buffer[4096];
            const ssize_t n = read(master, buffer, sizeof buffer);
            if (n <= 0)
                break; // EIO: the program closed the terminal
            session.screen.append(buffer, n);
        } else if (clock.elapsed() > timeoutMs) {
            kill(pid, SIGKILL);
            break;
        }
        if (!answered && session.screen.contains(prompt)) {
            const ssize_t written = write(master, typed.constData(), size_t(typed.size()));
            answered = written == typed.size();
        }
    }
    close(master);
    int status = 0;
    if (waitpid(pid, &status, 0) == pid && WIFEXITED(status))
        session.status = WEXITSTATUS(status);
    return session;
}

} // namespace terminal
