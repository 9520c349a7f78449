/*
 * Builds the OraError for each kind of refusal and throws it, so none of these functions returns;
 * unsupported only adds its prefix and passes through failAt.
 */
#include "SqlErrors.h"

#include "OraError.h"

#include <QStringList>

namespace oradev::sql {

// One arg() call for all parts: a text that quotes the statement may itself
// hold "%1".
void failAt(int code, const QString &text, int offset)
{
    throw OraError(code, QStringLiteral("%1 at offset %2").arg(text, QString::number(offset)));
}

void unsupported(const QString &construct, int offset)
{
    failAt(3001, QLatin1String("unimplemented feature: ") + construct, offset);
}

void invalidIdentifier(const QList<Name> &names)
{
    QStringList parts;
    for (const Name &n : names)
        parts.append(u'"' + n.text + u'"');
    throw OraError(904, QStringLiteral("%1: invalid identifier").arg(parts.join(u'.')));
}

void failInBlock(const QString &blockText, int offset, const QString &text)
{
    const QString head = blockText.left(offset);
    const qsizetype line = head.count(u'\n') + 1;
    const qsizetype column = offset - head.lastIndexOf(u'\n');
    throw OraError(6550, QStringLiteral("line %1, column %2:\n%3")
                             .arg(QString::number(line), QString::number(column), text));
}

} // namespace oradev::sql
