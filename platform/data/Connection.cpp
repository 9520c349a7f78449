#include "Connection.h"
#include "DataError.h"
#include "Decimal.h"

#include <QAtomicInteger>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

namespace data {

namespace {

QAtomicInteger<quint64> connectionCounter;

// ORA- numbers that mean the session is gone, not that the statement is wrong.
bool isLostLinkCode(int code)
{
    switch (code) {
    case 28:    // your session has been killed
    case 1012:  // not logged on
    case 2396:  // exceeded maximum idle time
    case 3113:  // end-of-file on communication channel
    case 3114:  // not connected to ORACLE
    case 3135:  // connection lost contact
    case 12152: // unable to send break message
    case 12571: // packet writer failure
        return true;
    default:
        return false;
    }
}

const QString DatabaseParam = QStringLiteral("Database");
const QString UserParam = QStringLiteral("User_Name");
const QString PasswordParam = QStringLiteral("Password");
const QString ServerParam = QStringLiteral("Server");
const QString PortParam = QStringLiteral("Port");

} // namespace

Connection::Connection(const QString &driverName)
    : m_connectionName(QStringLiteral("data.Connection.%1").arg(++connectionCounter)),
      m_driverName(driverName)
{
    Decimal::registerMetaType();
}

Connection::~Connection()
{
    close();
    if (m_db.isValid()) {
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connectionName);
    }
}

void Connection::setParam(const QString &name, const QString &value)
{
    for (auto &param : m_params) {
        if (param.first.compare(name, Qt::CaseInsensitive) == 0) {
            param.second = value;
            return;
        }
    }
    m_params.append({name, value});
}

QString Connection::param(const QString &name) const
{
    for (const auto &param : m_params) {
        if (param.first.compare(name, Qt::CaseInsensitive) == 0)
            return param.second;
    }
    return QString();
}

bool Connection::hasParam(const QString &name) const
{
    for (const auto &param : m_params) {
        if (param.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

void Connection::removeParam(const QString &name)
{
    m_params.removeIf(
        [&](const auto &param) { return param.first.compare(name, Qt::CaseInsensitive) == 0; });
}

void Connection::setParams(const Params &params)
{
    m_params.clear();
    for (const auto &param : params)
        setParam(param.first, param.second);
}

bool Connection::hasOracleMetadata() const
{
    const QSqlDriver *driver = m_db.isValid() ? m_db.driver() : nullptr;
    return driver && (driver->dbmsType() == QSqlDriver::Oracle ||
                      driver->property("oracleTypeCodes").toBool());
}

void Connection::open()
{
    if (m_open)
        return;
    if (m_beforeConnect)
        m_beforeConnect(*this);
    if (!m_db.isValid() || m_db.driverName() != m_driverName) {
        if (m_db.isValid()) {
            m_db = QSqlDatabase();
            QSqlDatabase::removeDatabase(m_connectionName);
        }
        if (!QSqlDatabase::isDriverAvailable(m_driverName))
            throw DataError(
                QStringLiteral("Database driver '%1' is not available").arg(m_driverName));
        m_db = QSqlDatabase::addDatabase(m_driverName, m_connectionName);
    }
    m_db.setDatabaseName(param(DatabaseParam));
    m_db.setUserName(param(UserParam));
    m_db.setPassword(param(PasswordParam));
    m_db.setHostName(param(ServerParam));
    bool portOk = false;
    const int port = param(PortParam).toInt(&portOk);
    m_db.setPort(portOk ? port : -1);
    if (!m_db.open()) {
        const DataError error = errorOf(m_db.lastError(), QStringLiteral("Connection failed"));
        m_db.close();
        throw error;
    }
    m_open = true;
    m_linkLost = false;
    ++m_sessionCount;
    if (m_afterConnect) {
        // A lost link inside the hook must not start another reconnect
        // within this one: the hook's error goes to whoever opened.
        const QScopedValueRollback inHook(m_inAfterConnect, true);
        m_afterConnect(*this);
    }
}

void Connection::close()
{
    closeLink();
    m_linkLost = false;
}

void Connection::closeLink()
{
    if (m_db.isValid())
        m_db.close();
    m_open = false;
}

void Connection::reconnect()
{
    closeLink();
    m_linkLost = true;
    // A session whose set-up failed is no session to work on: closed, the
    // link is still lost, and the next statement tries again.
    auto failed = qScopeGuard([this] {
        closeLink();
        m_linkLost = true;
    });
    const QScopedValueRollback reconnecting(m_reconnecting, true);
    open();
    failed.dismiss();
}

bool Connection::isLostLink(const DataError &error)
{
    QString code = error.nativeCode().trimmed();
    if (code.startsWith(QLatin1String("ORA-"), Qt::CaseInsensitive))
        code = code.mid(4);
    bool ok = false;
    const int number = code.toInt(&ok);
    return ok && isLostLinkCode(number < 0 ? -number : number);
}

DataError Connection::errorOf(const QSqlError &error, const QString &fallback)
{
    QString text = error.databaseText();
    if (text.isEmpty())
        text = error.driverText();
    if (text.isEmpty())
        text = fallback;
    return DataError(text, error.nativeErrorCode());
}

void Connection::run(const std::function<void()> &attempt)
{
    if (!m_open) {
        // After a reconnection that failed, the link is brought back as a
        // reconnection still: the hooks restore what the lost session chose.
        if (m_linkLost)
            reconnect();
        else
            open();
    }
    try {
        attempt();
        return;
    } catch (const DataError &error) {
        if (!isLostLink(error) || m_inAfterConnect)
            throw;
    }
    reconnect();
    attempt();
}

void Connection::execute(QSqlQuery &query, const QString &text, const QList<Statement::Bind> &binds)
{
    if (text.trimmed().isEmpty())
        throw DataError(QStringLiteral("The statement text is empty"));
    query.setForwardOnly(true);
    // Numbers as text: a double would round NUMBER(20) and wider.
    query.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!query.prepare(text))
        throw errorOf(query.lastError(), QStringLiteral("The statement could not be prepared"));
    for (const Statement::Bind &bind : binds)
        query.bindValue(bind.placeholder, bind.value);
    if (!query.exec())
        throw errorOf(query.lastError(), QStringLiteral("The statement failed"));
}

} // namespace data
