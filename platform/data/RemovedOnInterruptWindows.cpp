#include "RemovedOnInterrupt.h"

#include <QDir>
#include <mutex>
#include <string>
#include <vector>
#include <windows.h>

namespace data {

namespace {

// The console's handler runs on a thread of its own.
std::mutex guard;
std::vector<std::wstring> removed;

BOOL WINAPI removeOnInterrupt(DWORD)
{
    const std::lock_guard lock(guard);
    for (const std::wstring &path : removed)
        DeleteFileW(path.c_str());
    return FALSE; // the default next: the program ends
}

} // namespace

RemovedOnInterrupt::RemovedOnInterrupt(const QStringList &paths)
{
    {
        const std::lock_guard lock(guard);
        removed.clear();
        for (const QString &path : paths)
            removed.push_back(QDir::toNativeSeparators(path).toStdWString());
    }
    m_armed = SetConsoleCtrlHandler(removeOnInterrupt, TRUE);
}

RemovedOnInterrupt::~RemovedOnInterrupt()
{
    if (m_armed)
        SetConsoleCtrlHandler(removeOnInterrupt, FALSE);
    const std::lock_guard lock(guard);
    removed.clear();
}

} // namespace data
