/*
 * Keeps the names in static buffers and routes the ending signals to a handler that unlinks them.
 * Buffers and saved actions are shared by the process, so one object may live at a time.
 */
#include "RemovedOnInterrupt.h"

#include <QFile>
#include <csignal>
#include <cstring>
#include <iterator>
#include <unistd.h>

namespace data {

namespace {

// The files, for a signal handler: nothing but unlink() and raise() may run
// there, so the names wait ready in plain buffers.
constexpr int MaxFiles = 4;
char removedPaths[MaxFiles][4096];
constexpr int cleanedSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
struct sigaction previousActions[std::size(cleanedSignals)];

// A signal is blocked while its handler runs, so the raised one takes effect on return, by then
// with the default action: the process ends by that very signal.
void removeAndRaise(int signal)
{
    for (const char *path : removedPaths) {
        if (*path)
            ::unlink(path);
    }
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

} // namespace

RemovedOnInterrupt::RemovedOnInterrupt(const QStringList &paths)
{
    if (paths.size() > MaxFiles)
        return;
    for (int i = 0; i < MaxFiles; ++i)
        removedPaths[i][0] = '\0';
    for (qsizetype i = 0; i < paths.size(); ++i) {
        const QByteArray name = QFile::encodeName(paths[i]);
        // At most 4095 bytes fit beside the terminator.
        if (name.size() >= qsizetype(sizeof removedPaths[i]))
            return;
        std::memcpy(removedPaths[i], name.constData(), size_t(name.size()) + 1);
    }
    struct sigaction action
    {
    };
    action.sa_handler = removeAndRaise;
    sigemptyset(&action.sa_mask);
    // Installed last, when all names are complete.
    for (size_t i = 0; i < std::size(cleanedSignals); ++i)
        sigaction(cleanedSignals[i], &action, &previousActions[i]);
    m_armed = true;
}

RemovedOnInterrupt::~RemovedOnInterrupt()
{
    if (!m_armed)
        return;
    // Handlers go first, so none runs while the names are being cleared.
    for (size_t i = 0; i < std::size(cleanedSignals); ++i)
        sigaction(cleanedSignals[i], &previousActions[i], nullptr);
    for (char *path : removedPaths)
        path[0] = '\0';
}

} // namespace data
