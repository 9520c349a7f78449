/*
 * Turns a column name, an operator and a typed value into a WHERE line with one bind variable, and
 * puts that line into a statement held as a list of lines. searchLine quotes and wraps the column,
 * folds the value by the same case mode and passes it to comparison, which trims it and chooses
 * the SQL text. Text and value travel together in a TPredicado, so the value still has to be bound
 * when the statement runs.
 */
#include "lookup/SearchStatement.h"

#include "platform/data/DataError.h"

namespace lookup {

namespace {

// In Upper mode "café" becomes "CAFé"; AsTyped matches neither branch and returns the value
// unchanged.
QString foldAscii(const QString &value, CaseMode mode)
{
    QString folded = value;
    for (QChar &c : folded) {
        const char16_t u = c.unicode();
        if (mode == CaseMode::Upper && u >= u'a' && u <= u'z')
            c = QChar(u - u'a' + u'A');
        else if (mode == CaseMode::Lower && u >= u'A' && u <= u'Z')
            c = QChar(u - u'A' + u'a');
    }
    return folded;
}

QString fold(const QString &value, CaseMode mode, Folding folding)
{
    if (folding == Folding::AsciiLetters)
        return foldAscii(value, mode);
    if (mode == CaseMode::Upper)
        return value.toUpper();
    if (mode == CaseMode::Lower)
        return value.toLower();
    return value;
}

} // namespace

const QStringList &searchOperators()
{
    static const QStringList operators = {
        QStringLiteral("Iniciado"), QStringLiteral("Finalizado"), QStringLiteral("Contendo"),
        QStringLiteral("="),        QStringLiteral("<"),          QStringLiteral("<="),
        QStringLiteral(">"),        QStringLiteral(">="),         QStringLiteral("<>"),
    };
    return operators;
}

TPredicado comparison(const QString &operador, const QString &valor)
{
    if (operador.isEmpty())
        throw data::DataError(QStringLiteral("Escolha o operador da pesquisa."));
    const QString value = trimBlanks(valor);
    const QString bind = QLatin1Char(':') + QLatin1String(SearchParameter);
    const QString percent = QStringLiteral("%");
    // The three word operators are handled first because they are not SQL: "ana" becomes "ana%",
    // "%ana" or "%ana%". A blank value leaves just the percent signs.
    if (operador == QLatin1String("Iniciado"))
        return {QStringLiteral("LIKE ") + bind, value + percent};
    if (operador == QLatin1String("Finalizado"))
        return {QStringLiteral("LIKE ") + bind, percent + value};
    if (operador == QLatin1String("Contendo"))
        return {QStringLiteral("LIKE ") + bind, percent + value + percent};
    // Past this check only the six symbols remain, and they can be copied into the text as they
    // are.
    if (!searchOperators().contains(operador))
        throw data::DataError(
            QStringLiteral("Operador de pesquisa inválido: \"%1\".").arg(operador));
    return {operador + QLatin1Char(' ') + bind, value};
}

TPredicado searchLine(const QString &fieldName, const QString &operador, const QString &valor,
                      CaseMode mode, Folding folding)
{
    if (fieldName.isEmpty())
        throw data::DataError(QStringLiteral("Escolha a coluna da pesquisa."));
    QString column = quotedName(fieldName);
    if (mode == CaseMode::Upper)
        column = QStringLiteral("Upper(%1)").arg(column);
    else if (mode == CaseMode::Lower)
        column = QStringLiteral("Lower(%1)").arg(column);
    // Column and value must be folded alike or equal words would not match. For Nome, "Contendo",
    // " ana " and Upper, the line is WHERE Upper("Nome") LIKE :PESQUISA and the value %ANA%.
    const TPredicado found = comparison(operador, fold(valor, mode, folding));
    return {QStringLiteral("WHERE %1 %2").arg(column, found.Texto), found.Valor};
}

QStringList withSearchLine(const QStringList &lines, const QString &searchLine)
{
    QStringList result = lines;
    const qsizetype where = lastLineContaining(result, WhereMarker);
    const qsizetype order = lastLineContaining(result, OrderMarker);
    // With the WHERE marker at 1, an old condition at 2 and the ORDER BY marker at 3, two lines
    // go, the WHERE marker included. It is put back at 1 with the new line at 2, so the ORDER BY
    // marker is at 3 again and the next search finds the same layout.
    result.remove(where, qMax<qsizetype>(0, order - where));
    result.insert(where, WhereMarker);
    result.insert(where + 1, searchLine);
    return result;
}

QString trimBlanks(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin).unicode() <= 32)
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= 32)
        --end;
    return text.mid(begin, end - begin);
}

QString quotedName(const QString &name)
{
    // A name such as a"b comes out as "a""b", which SQL reads as one identifier.
    QString inner = name;
    inner.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

qsizetype lastLineContaining(const QStringList &lines, const QString &marker)
{
    for (qsizetype i = lines.size() - 1; i >= 0; --i) {
        if (lines.at(i).contains(marker))
            return i;
    }
    return 0;
}

} // namespace lookup
