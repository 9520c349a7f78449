#include "SqlConsole.h"

#include "DevdbError.h"
#include "platform/oradev/OraDev.h"

#include <QAtomicInt>
#include <QDateTime>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTextStream>

namespace devdb {

namespace {

// Each run has its own Qt SQL connection name, removed afterwards.
class ScopedConnection
{
public:
    ScopedConnection()
    {
        static QAtomicInt counter;
        m_name = QStringLiteral("devdb-sql-%1").arg(counter.fetchAndAddRelaxed(1));
        m_db = QSqlDatabase::addDatabase(QLatin1String(oradev::DriverName), m_name);
    }
    ~ScopedConnection()
    {
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
    }
    ScopedConnection(const ScopedConnection &) = delete;
    ScopedConnection &operator=(const ScopedConnection &) = delete;

    QSqlDatabase &db() { return m_db; }

private:
    QString m_name;
    QSqlDatabase m_db;
};

QString errorText(const QSqlError &error)
{
    const QString text = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    return text.isEmpty() ? QStringLiteral("unknown database error") : text;
}

void exec(QSqlQuery &query, const QString &sql,
          const QList<QPair<QString, QVariant>> &parameters = {})
{
    if (!query.prepare(sql))
        throw DevdbError(errorText(query.lastError()));
    for (const auto &[name, value] : parameters)
        query.bindValue(QLatin1Char(':') + name, value);
    if (!query.exec())
        throw DevdbError(errorText(query.lastError()));
}

} // namespace

void runSql(const SqlRequest &request, QTextStream &out)
{
    oradev::registerDriver();
    ScopedConnection connection;
    QSqlDatabase &db = connection.db();
    db.setDatabaseName(request.file);
    db.setUserName(request.user);
    db.setPassword(request.password);
    if (!db.open())
        throw DevdbError(errorText(db.lastError()));

    if (request.rolePassword) {
        // The session set-up of the module, in its order, each step only when
        // the one before succeeded.
        QSqlQuery setup(db);
        exec(setup, QStringLiteral("SET ROLE VELKO_USER IDENTIFIED BY ") + *request.rolePassword);
        exec(setup, QStringLiteral("BEGIN VELKO.SET_NLS_PARAMETERS; END;"));
        exec(setup, QStringLiteral("BEGIN VELKO.PKG_VELKO.SET_EMPRESA(:empresa); END;"),
             {{QStringLiteral("empresa"), QVariant(request.company)}});
    }

    QSqlQuery query(db);
    query.setForwardOnly(true);
    exec(query, request.statement, request.parameters);
    if (!query.isSelect()) {
        if (query.numRowsAffected() > 0)
            out << query.numRowsAffected() << " row(s) affected\n";
        out.flush();
        return;
    }
    const QSqlRecord record = query.record();
    QStringList header;
    for (int c = 0; c < record.count(); ++c)
        header.append(formatField(record.fieldName(c)));
    out << header.join(QLatin1Char('\t')) << '\n';
    while (query.next()) {
        QStringList fields;
        for (int c = 0; c < record.count(); ++c)
            fields.append(formatField(query.value(c)));
        out << fields.join(QLatin1Char('\t')) << '\n';
    }
    out.flush();
}

QPair<QString, QVariant> parseParameter(const QString &argument)
{
    static const QRegularExpression form(
        QStringLiteral("^([A-Za-z][A-Za-z0-9_$#]*)(?::([a-z]+))?=(.*)$"),
        QRegularExpression::DotMatchesEverythingOption);
    const auto m = form.match(argument);
    if (!m.hasMatch())
        throw DevdbError(QStringLiteral("parameter \"%1\" is not name=value").arg(argument));
    const QString name = m.captured(1);
    const QString kind = m.captured(2);
    const QString text = m.captured(3);
    auto bad = [&](const char *what) {
        return DevdbError(
            QStringLiteral("parameter %1: \"%2\" is not %3").arg(name, text, QLatin1String(what)));
    };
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
            throw bad("an integer");
        return {name, v};
    }
    if (kind == QLatin1String("number")) {
        const double v = text.toDouble(&ok);
        if (!ok)
            throw bad("a number");
        return {name, v};
    }
    if (kind == QLatin1String("date")) {
        const QDate d = asDate(text);
        if (!d.isValid())
            throw bad("a date (YYYY-MM-DD or DD/MM/YYYY)");
        return {name, d};
    }
    if (!kind.isEmpty())
        throw DevdbError(
            QStringLiteral("parameter %1: unknown kind \"%2\" (text, number, integer or date)")
                .arg(name, kind));

    static const QRegularExpression integer(QStringLiteral("^-?[0-9]{1,18}$"));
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
    text.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    text.replace(QLatin1Char('\t'), QLatin1String("\\t"));
    text.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    text.replace(QLatin1Char('\r'), QLatin1String("\\r"));
    return text;
}

} // namespace devdb
