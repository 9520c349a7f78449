#pragma once

#include <QString>
#include <QStringList>

// What both lookup dialogs build their statements with: the marker lines,
// the search bar's operators and the comparison each makes.
namespace lookup {

inline const QString WhereMarker = QStringLiteral("/* Clausula WHERE */");
inline const QString OrderMarker = QStringLiteral("/* Clausula ORDER BY */");
// The bind variable of the search value; the value never goes into the text.
// Plain characters, so that it also serves where a QLatin1String is wanted.
inline constexpr char SearchParameter[] = "PESQUISA";

// The nine operators, in the order the search bar lists them.
const QStringList &searchOperators();

// The comparison part of a search condition and the value bound to it.
struct TPredicado
{
    QString Texto; // "LIKE :PESQUISA"
    QString Valor; // what :PESQUISA takes
};

// The value is trimmed of codes 0 to 32 at both ends; the LIKE operators
// wrap it in percent signs. No operator, or one other than the nine, raises
// an error, since it would go into the statement as written.
TPredicado comparison(const QString &operador, const QString &valor);

// Codes 0 to 32 at both ends; QString::trimmed() would keep the control
// characters and drop other Unicode spaces.
QString trimBlanks(const QString &text);

// A name as a quoted identifier with inner double quotes doubled, so that no
// name can end it and go on as statement text.
QString quotedName(const QString &name);

// The last line holding the marker; 0 when none does.
qsizetype lastLineContaining(const QStringList &lines, const QString &marker);

} // namespace lookup
