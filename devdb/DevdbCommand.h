#pragma once

#include <QStringList>

class QTextStream;

namespace devdb {

// The devdb command: "create" writes a demo database, "sql" runs one
// statement on one. arguments begins with the program's name. Returns the
// exit status: 0 done, 1 the work failed, 2 the command line is wrong.
int runDevdb(const QStringList &arguments, QTextStream &out, QTextStream &err);

} // namespace devdb
