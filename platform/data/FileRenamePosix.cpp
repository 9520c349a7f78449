/*
 * Replaces by one rename() call; across file systems it fails instead of copying.
 */
#include "FileRename.h"

#include <QFile>
#include <cstdio>

namespace data {

bool renameOver(const QString &from, const QString &to)
{
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

} // namespace data
