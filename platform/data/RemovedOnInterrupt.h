#pragma once

#include <QStringList>

namespace data {

// While it lives, an interrupt (Ctrl+C, a stopped job: SIGINT, SIGTERM,
// SIGHUP, SIGQUIT) removes the files given before the program ends as the
// interrupt asks; only SIGKILL can leave them behind. On Windows (Ctrl+C,
// Ctrl+Break, the console closed) the files are removed where the system
// lets them be: not one that is still open without sharing its deletion.
class RemovedOnInterrupt
{
public:
    explicit RemovedOnInterrupt(const QStringList &paths);
    ~RemovedOnInterrupt();
    RemovedOnInterrupt(const RemovedOnInterrupt &) = delete;
    RemovedOnInterrupt &operator=(const RemovedOnInterrupt &) = delete;

private:
    bool m_armed = false;
};

} // namespace data
