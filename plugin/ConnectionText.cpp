/*
 * Splits NAME=VALUE text into lines and looks values up by name.
 */
#include "plugin/ConnectionText.h"

#include <QRegularExpression>

namespace ConnectionText {

QStringList lines(const char *text)
{
    if (!text)
        return {};
    // CR LF stands first in the alternation, or it would match as two breaks with an empty line
    // between.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    return QString::fromLocal8Bit(text).split(lineBreak);
}

QString value(const QStringList &lines, const QString &name)
{
    for (const QString &line : lines) {
        // Only the first "=" splits: PASSWORD=a=b gives a=b.
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals < 0)
            continue;
        if (line.left(equals).compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(equals + 1);
    }
    return QString();
}

} // namespace ConnectionText
