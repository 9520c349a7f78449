/*
 * Runs one SQL statement through the connection layer and prints the result as text, and turns
 * command-line arguments into typed parameters. parseParameter yields the name and value pairs
 * that a request carries; runSql logs on, chooses between a command and a query by the statement's
 * first word, and binds those pairs. Query results, column names included, pass through
 * formatField, so a tab or line break inside a value cannot split a row. Failures leave as
 * DevdbError, whichever layer found them.
 */
#include "SqlConsole.h"

#include "DevdbError.h"
#include "platform/data/Command.h"
#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/Decimal.h"
#include "platform/data/Query.h"
#include "platform/oradev/OraDev.h"
#include "session/U_Global_Library.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QTextStream>

namespace devdb {

namespace {

// Whether the statement is a query: its first word, after blanks, comments
// and opening parentheses, is SELECT or WITH. Anything else runs as a
// command, so that a DML statement never runs twice.
bool returnsRows(const QString &statement)
{
    static const QRegularExpression lead(
        QStringLiteral("^(?:\\s+|/\\*.*?\\*/|--[^\\n]*(?:\\n|$)|\\()*(\\w+)"),
        QRegularExpression::DotMatchesEverythingOption);
    const QString word = lead.match(statement).captured(1).toUpper();
    return word == QLatin1String("SELECT") || word == QLatin1String("WITH");
}

// Serves both Command and Query. The text must be set first, since a name it does not use is an
// error.
template <typename StatementType>
void bindAll(StatementType &statement, const QList<QPair<QString, QVariant>> &parameters)
{
    for (const auto &[name, value] : parameters)
        statement.setValue(name, value);
}

} // namespace

void runSql(const SqlRequest &request, QTextStream &out)
{
    try {
        data::Connection connection{QLatin1String(oradev::DriverName)};
        connection.setParam(QStringLiteral("Database"), request.file);
        connection.setParam(QStringLiteral("User_Name"), request.user);
        connection.setParam(QStringLiteral("Password"), request.password);
        if (request.rolePassword) {
            // The module's session set-up, in its order, each step only when
            // the one before succeeded; it runs again after a reconnection.
            const QString rolePassword = *request.rolePassword;
            const double company = request.company;
            // Registered before open() so that the first logon runs it too. It holds copies of the
            // password and company, not references into the request.
            connection.setAfterConnect([rolePassword, company](data::Connection &c) {
                // The role comes first because it makes the VELKO routines called below visible to
                // the user.
                data::Command role(c);
                role.setText(TGlobal_Library::setRoleStatement(rolePassword));
                role.execute();
                data::Command nls(c);
                nls.setText(QStringLiteral("BEGIN VELKO.SET_NLS_PARAMETERS; END;"));
                nls.execute();
                data::Command setCompany(c);
                // Company 0, the request's default, is accepted for any user; another number needs
                // a row for this user in VELKO.USUARIO_EMPRESA.
                setCompany.setText(
                    QStringLiteral("BEGIN VELKO.PKG_VELKO.SET_EMPRESA(:empresa); END;"));
                setCompany.setFloat(QStringLiteral("empresa"), company);
                setCompany.execute();
            });
        }
        connection.open();

        if (!returnsRows(request.statement)) {
            data::Command command(connection);
            command.setText(request.statement);
            bindAll(command, request.parameters);
            command.execute();
            // DDL, blocks and DML that matched no row print nothing.
            if (command.rowsAffected() > 0)
                out << command.rowsAffected() << " row(s) affected\n";
            out.flush();
            return;
        }

        data::Query query(connection);
        query.setText(request.statement);
        bindAll(query, request.parameters);
        query.open();
        const data::RowSet &rows = query.rowSet();
        QStringList header;
        for (int c = 0; c < rows.fieldCount(); ++c)
            header.append(formatField(rows.fieldAt(c).name()));
        // Written before the rows, so an empty result still shows its column names.
        out << header.join(QLatin1Char('\t')) << '\n';
        for (int r = 0; r < rows.recordCount(); ++r) {
            QStringList fields;
            for (int c = 0; c < rows.fieldCount(); ++c)
                fields.append(formatField(rows.value(r, c)));
            out << fields.join(QLatin1Char('\t')) << '\n';
        }
        out.flush();
    } catch (const data::DataError &e) {
        throw DevdbError(e.message());
    }
}

QPair<QString, QVariant> parseParameter(const QString &argument)
{
    // The first equals sign ends the name, so "a=b=c" gives the name a and the text "b=c"; the
    // value may also span lines. Kinds are lower case: "P:DATE=..." fails here as malformed, not
    // as an unknown kind.
    static const QRegularExpression form(
        QStringLiteral("^([A-Za-z][A-Za-z0-9_$#]*)(?::([a-z]+))?=(.*)$"),
        QRegularExpression::DotMatchesEverythingOption);
    const auto m = form.match(argument);
    if (!m.hasMatch())
        throw DevdbError(
            QStringLiteral("O parâmetro \"%1\" não está na forma nome=valor.").arg(argument));
    const QString name = m.captured(1);
    const QString kind = m.captured(2);
    const QString text = m.captured(3);
    // Builds the error for the caller to throw. Filling all three places in one call keeps a "%3"
    // typed by the user as it is.
    auto bad = [&](const char *what) {
        return DevdbError(QStringLiteral("Parâmetro %1: \"%2\" não é %3.")
                              .arg(name, text, QString::fromUtf8(what)));
    };
    // Gives an invalid date when neither form fits, 31/02/2026 for example; callers must test it.
    auto asDate = [](const QString &t) {
        QDate d = QDate::fromString(t, QStringLiteral("yyyy-MM-dd"));
        return d.isValid() ? d : QDate::fromString(t, QStringLiteral("dd/MM/yyyy"));
    };
    bool ok = false;
    if (kind == QLatin1String("text"))
        return {name, text};
    if (kind == QLatin1String("integer")) {
        const qlonglong v = text.toLongLong(&ok);
        if (!ok)
            throw bad("um número inteiro");
        return {name, v};
    }
    if (kind == QLatin1String("number")) {
        const double v = text.toDouble(&ok);
        if (!ok)
            throw bad("um número");
        return {name, v};
    }
    if (kind == QLatin1String("date")) {
        const QDate d = asDate(text);
        if (!d.isValid())
            throw bad("uma data (AAAA-MM-DD ou DD/MM/AAAA)");
        return {name, d};
    }
    if (!kind.isEmpty())
        throw DevdbError(
            QStringLiteral(
                "Parâmetro %1: tipo \"%2\" desconhecido (text, number, integer ou date).")
                .arg(name, kind));

    // Eighteen digits always fit a qlonglong. A longer number falls through to text and keeps its
    // digits, whereas "007" becomes 7 unless given as text.
    static const QRegularExpression integer(QStringLiteral("^-?[0-9]{1,18}$"));
    // Digits are required on both sides of the point, so ".5", "1e3" and "1,5" stay text without a
    // kind.
    static const QRegularExpression decimal(QStringLiteral("^-?[0-9]+\\.[0-9]+$"));
    if (integer.match(text).hasMatch())
        return {name, text.toLongLong()};
    if (decimal.match(text).hasMatch())
        return {name, text.toDouble()};
    if (const QDate d = asDate(text); d.isValid())
        return {name, d};
    return {name, text};
}

QString formatField(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return QString();
    if (value.metaType() == QMetaType::fromType<data::Decimal>()) {
        const data::Decimal d = value.value<data::Decimal>();
        // Whole numbers skip the double: 1234567890123456 would otherwise come out as
        // 1.23456789012346e+15. Fractions take the Double case below through one recursive call.
        if (d.isInteger())
            return d.normalized().toString();
        return formatField(d.toDouble());
    }
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::Double:
        // Fifteen digits: sums of NUMBER(12,3) weights come back as binary
        // doubles, and Oracle would show 58.364, not 58.364000000000004.
        return QString::number(value.toDouble(), 'g', 15);
    case QMetaType::QByteArray:
        return QStringLiteral("(BLOB, %1 bytes)").arg(value.toByteArray().size());
    default:
        break;
    }
    QString text = value.toString();
    // Backslashes go first; done later, this would double the ones that the next three
    // replacements insert.
    text.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    text.replace(QLatin1Char('\t'), QLatin1String("\\t"));
    text.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    text.replace(QLatin1Char('\r'), QLatin1String("\\r"));
    return text;
}

} // namespace devdb
