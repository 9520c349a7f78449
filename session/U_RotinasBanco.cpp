/*
 * Reads the company logo and the server clock, and keeps the rows of VELKO.CLAUSULA_IN that are
 * filed under a numeric key. Each routine gets the session connection through connection(), which
 * throws when no session exists; LogotipoEmpresa turns that error into a null image, while the
 * others let it reach the caller. InserirClausulaIn sorts its value with columnFor before it
 * builds a statement, so a refused type never gets as far as the database.
 */
#include "session/U_RotinasBanco.h"

#include "platform/data/Command.h"
#include "platform/data/DataError.h"
#include "platform/data/Decimal.h"
#include "platform/data/Query.h"
#include "session/U_Global_Library.h"

namespace {

data::Connection &connection()
{
    if (!Global_Library)
        throw data::DataError(QStringLiteral("A sessão do banco de dados não existe."));
    return Global_Library->DBXConnection;
}

enum class Column
{
    Numero,
    Data,
    Caracter
};

std::optional<Column> columnFor(const QVariant &value)
{
    // Tested ahead of the type, because a typed null, such as a null QString, still has a usable
    // type id and would otherwise pick a column.
    if (value.isNull() || !value.isValid())
        return std::nullopt;
    switch (value.typeId()) {
    case QMetaType::Short:
    case QMetaType::Int:
    case QMetaType::Float:
    case QMetaType::Double:
    case QMetaType::UChar:
        return Column::Numero;
    case QMetaType::QDateTime:
    case QMetaType::QDate:
        return Column::Data;
    case QMetaType::QString:
    case QMetaType::QByteArray:
        return Column::Caracter;
    default:
        // The type id of data::Decimal is assigned at run time and cannot be a case label, so it
        // is compared here.
        if (value.metaType() == QMetaType::fromType<data::Decimal>())
            return Column::Numero;
        return std::nullopt;
    }
}

} // namespace

QImage LogotipoEmpresa()
{
    try {
        data::Query query(connection());
        query.setLines({QStringLiteral("SELECT LOGOTIPO FROM VELKO_FIS.EMPRESA"),
                        QStringLiteral(" WHERE CODIGO_EMPRESA = VELKO.PKG_VELKO.GET_EMPRESA")});
        query.open();
        data::RowSet &rows = query.rowSet();
        if (rows.isEmpty() || rows.field(QStringLiteral("LOGOTIPO")).isNull())
            return QImage();
        QImage logo;
        if (!logo.loadFromData(rows.field(QStringLiteral("LOGOTIPO")).value().toByteArray(), "BMP"))
            return QImage();
        return logo;
    } catch (const std::exception &) {
        // The report prints without a logo rather than not at all.
        return QImage();
    }
}

QDateTime DataHoraServidor()
{
    data::Query query(connection());
    query.setText(QStringLiteral("SELECT SYSDATE \"Data\" FROM DUAL"));
    query.open();
    // Taken before close(), because it comes from the query's current row.
    const QDateTime now = query.field(QStringLiteral("Data")).asDateTime();
    query.close();
    return now;
}

void ExcluirClausulaIn(qint32 chave)
{
    data::Command command(connection());
    command.setText(QStringLiteral("DELETE VELKO.CLAUSULA_IN WHERE CHAVE = :Chave"));
    command.setInteger(QStringLiteral("Chave"), chave);
    command.execute();
}

void InserirClausulaIn(qint32 chave, const QVariant &dados)
{
    const std::optional<Column> column = columnFor(dados);
    if (!column)
        throw data::DataError(QStringLiteral("Tipo de dado inválido!"));
    data::Command command(connection());
    // A bind parameter cannot stand for a column name, so the name is spliced in, but only from
    // these three literals; the key and the value stay bound.
    command.setLines({QStringLiteral("INSERT INTO VELKO.CLAUSULA_IN ( CHAVE ,"),
                      *column == Column::Numero ? QStringLiteral("NUMERO )")
                      : *column == Column::Data ? QStringLiteral("DATA )")
                                                : QStringLiteral("CARACTER )"),
                      QStringLiteral("VALUES ( :CHAVE , :DADOS )")});
    command.setInteger(QStringLiteral("CHAVE"), chave);
    if (dados.typeId() == QMetaType::QByteArray)
        command.setString(QStringLiteral("DADOS"), QString::fromLocal8Bit(dados.toByteArray()));
    else
        command.setValue(QStringLiteral("DADOS"), dados);
    command.execute();
}
