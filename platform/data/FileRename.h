#pragma once

#include <QString>

namespace data {

// Renames from to to, replacing a file there in one step (POSIX rename();
// MoveFileExW with MOVEFILE_REPLACE_EXISTING on Windows, whose rename would
// refuse). False on failure, with lastSystemCause() saying why.
bool renameOver(const QString &from, const QString &to);

} // namespace data
