#pragma once

#include <QDateTime>
#include <QHash>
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
    // A number format's section as read once: its texts and digit counts.
    struct NumberSection
    {
        bool given = false;     // present and not empty
        bool hasDigits = false; // else the section is its literal text
        QString prefix, suffix; // unquoted
        int minInt = 0, maxDec = 0, minDec = 0;
        bool thousands = false;
        int zeroDecimals = 0; // decimals that decide whether it prints as zero
    };
    struct NumberFormat
    {
        NumberSection sections[3];
        int count = 0;
    };

    QString plainNumber(double value) const;
    const NumberFormat &numberFormat(const QString &format) const;
    QString formatSection(double magnitude, const NumberSection &section, bool writeMinus) const;

    QLocale m_locale;
    QString m_shortDate;
    QString m_longTime;
    QChar m_dateSeparator;
    QChar m_timeSeparator;
    // The locale's marks, asked once: QLocale looks them up at every call.
    QString m_decimalPoint, m_groupSeparator, m_negativeSign;
    // Layouts use a handful of formats, each for every row.
    mutable QHash<QString, NumberFormat> m_numberFormats;
};

} // namespace report
