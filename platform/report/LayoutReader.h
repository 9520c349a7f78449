#pragma once

#include "Layout.h"

#include <QByteArray>
#include <QString>

namespace report {

// Reads the JSON layout format described in this folder's README. Anything it
// does not understand (an unknown key, kind or band, a wrong type, a duplicate
// name) is a ReportError naming the place in the file: a layout with a typo
// must not print a silently different report.
class LayoutReader
{
public:
    static ReportLayout fromJson(const QByteArray &json);
    static ReportLayout fromFile(const QString &path);
};

} // namespace report
