#pragma once

#include <QString>
#include <QStringList>

// What both lookup dialogs build their statements with: the marker lines,
// the search bar's operators, the comparison and search line each makes,
// and the swap of the search line between the markers. Text in, text out:
// no window and no database.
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

// How the search bar's case mode treats the column and the typed value.
enum class CaseMode
{
    Upper,   // both sides in upper case
    Lower,   // both sides in lower case
    AsTyped, // compared as they are
};

// Which letters of the typed value a case mode folds; the column is always
// folded by the database, accented letters included.
enum class Folding
{
    AllLetters,
    AsciiLetters, // a to z only: an accented letter stays as typed
};

// The search line "WHERE <column expression> <comparison>" for a result
// field, and its bound value. No field, or no operator, raises an error.
TPredicado searchLine(const QString &fieldName, const QString &operador, const QString &valor,
                      CaseMode mode, Folding folding);

// The lines with searchLine in place of whatever lay between the last WHERE
// marker and the last ORDER BY marker: an earlier condition goes, the
// markers and the ordering lines stay.
QStringList withSearchLine(const QStringList &lines, const QString &searchLine);

// Codes 0 to 32 at both ends; QString::trimmed() would keep the control
// characters and drop other Unicode spaces.
QString trimBlanks(const QString &text);

// A name as a quoted identifier with inner double quotes doubled, so that no
// name can end it and go on as statement text.
QString quotedName(const QString &name);

// The last line holding the marker; 0 when none does.
qsizetype lastLineContaining(const QStringList &lines, const QString &marker);

} // namespace lookup
