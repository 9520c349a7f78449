#pragma once

#include <QString>
#include <QStringList>

// The connection text the host hands over: NAME=VALUE lines.
namespace ConnectionText {

// A null pointer is an empty text; the bytes are in the system's 8-bit
// code page. CR, LF and CR LF end a line.
QStringList lines(const char *text);

// The value of the first line whose name (everything before the first "=")
// equals name without regard to case, blanks included; empty when none.
QString value(const QStringList &lines, const QString &name);

} // namespace ConnectionText
