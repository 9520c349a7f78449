#include "lookup/SearchStatement.h"

#include "platform/data/DataError.h"

namespace lookup {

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
    if (operador == QLatin1String("Iniciado"))
        return {QStringLiteral("LIKE ") + bind, value + percent};
    if (operador == QLatin1String("Finalizado"))
        return {QStringLiteral("LIKE ") + bind, percent + value};
    if (operador == QLatin1String("Contendo"))
        return {QStringLiteral("LIKE ") + bind, percent + value + percent};
    if (!searchOperators().contains(operador))
        throw data::DataError(
            QStringLiteral("Operador de pesquisa inválido: \"%1\".").arg(operador));
    return {operador + QLatin1Char(' ') + bind, value};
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
