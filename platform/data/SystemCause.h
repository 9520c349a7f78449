#pragma once

#include <QString>

namespace data {

// Why a system call failed, said in the module's language whatever the
// process's locale: cron runs jobs under C, where the system speaks English,
// and a message half in English reads as two messages. Causes a file or a
// disk meets are the module's own texts; any other is the system's.
QString systemCause(int error);

// The same for the error the system's own interface reports (POSIX: errno;
// Windows: GetLastError()), in the same words where the causes are alike.
QString lastSystemCause();

} // namespace data
