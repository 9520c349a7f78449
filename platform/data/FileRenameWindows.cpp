/*
 * Replaces by one MoveFileExW call; without MOVEFILE_COPY_ALLOWED a move to another volume fails,
 * and the call returns only once the move is on disk.
 */
#include "FileRename.h"

#include <QDir>
#include <windows.h>

namespace data {

bool renameOver(const QString &from, const QString &to)
{
    return MoveFileExW(QDir::toNativeSeparators(from).toStdWString().c_str(),
                       QDir::toNativeSeparators(to).toStdWString().c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
}

} // namespace data
