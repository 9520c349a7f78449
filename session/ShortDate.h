#pragma once

#include <QDate>
#include <QString>

// The module's short date pattern, set once at load ("dd/mm/yyyy": day and
// month with two digits, the year with four, "/" standing for the date
// separator of the user's locale, itself where the locale has none). Every
// date-to-text conversion that names no pattern of its own uses it.
namespace ShortDate {

void setPattern(const QString &pattern);
QString pattern();

// The pattern as a Qt date format, with the locale's separator.
QString qtFormat();

QString toText(const QDate &date);
// An invalid date when the text does not follow the pattern.
QDate fromText(const QString &text);

} // namespace ShortDate
