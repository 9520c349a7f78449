#include "session/ShortDate.h"

#include "platform/data/FieldText.h"

#include <QLocale>

namespace ShortDate {

namespace {

// Made on first use: the library's load sequence sets the pattern before the
// library's globals are initialised, and a global would then be overwritten.
QString &storedPattern()
{
    static QString pattern = QStringLiteral("dd/mm/yyyy");
    return pattern;
}

// The first punctuation mark of the locale's short date. Blanks are no
// separator: C's "d MMM yyyy" has none, and a job under C gets the slash.
QChar localeSeparator()
{
    const QString format = QLocale().dateFormat(QLocale::ShortFormat);
    for (const QChar c : format) {
        if ((c.isPunct() || c.isSymbol()) && c != QLatin1Char('\''))
            return c;
    }
    return QLatin1Char('/');
}

} // namespace

void setPattern(const QString &pattern)
{
    storedPattern() = pattern;
    data::setShortDateFormat(qtFormat());
}

QString pattern()
{
    return storedPattern();
}

QString qtFormat()
{
    // Delphi's "m" is the month; Qt's "M". The slash is the locale's separator.
    QString format;
    const QChar separator = localeSeparator();
    for (const QChar c : std::as_const(storedPattern())) {
        if (c == QLatin1Char('m'))
            format += QLatin1Char('M');
        else if (c == QLatin1Char('/'))
            format += separator;
        else
            format += c;
    }
    return format;
}

QString toText(const QDate &date)
{
    return date.isValid() ? date.toString(qtFormat()) : QString();
}

QDate fromText(const QString &text)
{
    return QDate::fromString(text, qtFormat());
}

} // namespace ShortDate
