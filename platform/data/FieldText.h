#pragma once

#include "FieldType.h"

#include <QString>
#include <QVariant>

namespace data {

// The pattern a date becomes text with when nothing names another one (a
// grid cell, Field::asString). The application sets its own at start.
void setShortDateFormat(const QString &format);
QString shortDateFormat();
// Joined to the date for date-times whose time of day is not midnight.
QString longTimeFormat();

// A field value as text for the user: numbers with QLocale()'s decimal
// point and no group separators, dates with the short date pattern (and the
// time when it is not midnight), null as the empty text.
QString fieldText(const QVariant &value, FieldType type);

} // namespace data
