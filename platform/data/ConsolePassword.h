#pragma once

#include <QString>

// A connection's password for console programs (scheduled jobs, tools),
// kept off the command line, where other local users can read it.
namespace data {

// The first line of a file that only its owner may read or change, the owner
// being the user running the program (or root). DataError naming the file and
// the reason otherwise.
QString passwordFromFile(const QString &path);

// From the terminal without echo when standard input is one (the prompt on
// standard error); else the first line of standard input, for scripts.
// DataError when standard input ends before a line.
QString passwordFromConsole(const QString &prompt);

bool standardInputIsTerminal();

} // namespace data
