#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QVariant>

namespace report {

// Turns field values into the text a report prints. Display formats are the
// ones report layouts carry: numbers as "#,0.000;-#,0.000" (sections for
// positive; negative; zero, "0" a required digit, "#" an optional one, ","
// asks for thousands separators, "." marks the decimals) and dates as
// "dd/mm/yyyy hh:nn:ss" ("/" and ":" stand for the locale's separators;
// "ampm" is the locale's AM/PM text, "am/pm" and "a/p" the letters as
// written, and any of them makes the hours run from 1 to 12). Separators
// always come from the locale, never from the format; a locale whose short
// date has no separator (C: "d MMM yyyy") gets "/".
class ValueFormatter
{
public:
    explicit ValueFormatter(const QLocale &locale = QLocale());

    // Patterns in the same date language; the defaults follow the locale.
    void setShortDatePattern(const QString &pattern) { m_shortDate = pattern; }
    QString shortDatePattern() const { return m_shortDate; }
    QString longTimePattern() const { return m_longTime; }

    QString format(const QVariant &value, const QString &format = QString()) const;
    QString formatNumber(double value, const QString &format) const;
    QString formatDateTime(const QDateTime &value, const QString &format) const;

    // The date, a blank and the time; the time is left out at exactly
    // midnight, so a bare date prints as a date.
    QString dateTimeText(const QDateTime &value) const;

private:
    QString plainNumber(double value) const;
    QString formatSection(double magnitude, const QString &section, bool writeMinus) const;

    QLocale m_locale;
    QString m_shortDate;
    QString m_longTime;
    QChar m_dateSeparator;
    QChar m_timeSeparator;
};

} // namespace report
