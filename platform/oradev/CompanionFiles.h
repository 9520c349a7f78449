#pragma once

#include <QFileInfo>
#include <QString>
#include <QStringList>

namespace oradev {

// The files that SQLite makes, takes over and deletes beside a database
// file while it is open: the rollback journal, and in WAL mode the log and
// its index. Under the name given and under the file's real name, which
// SQLite follows a link to. Nothing else may be written at these names.
inline QStringList companionFiles(const QString &databaseFile)
{
    QStringList bases{databaseFile};
    const QString real = QFileInfo(databaseFile).canonicalFilePath();
    if (!real.isEmpty() && real != QFileInfo(databaseFile).absoluteFilePath())
        bases << real;
    QStringList files;
    for (const QString &base : bases) {
        for (const char *suffix : {"-journal", "-wal", "-shm"})
            files << base + QLatin1String(suffix);
    }
    return files;
}

} // namespace oradev
