#include "OraDev.h"
#include "Driver.h"

#include <QSqlDriverCreator>

namespace oradev {

void registerDriver()
{
    static const bool registered = [] {
        QSqlDatabase::registerSqlDriver(QLatin1String(DriverName), new QSqlDriverCreator<Driver>);
        return true;
    }();
    Q_UNUSED(registered);
}

static Session &sessionOf(const QSqlDatabase &db)
{
    auto *driver = qobject_cast<Driver *>(db.driver());
    if (!driver)
        throw OraError(3114, QStringLiteral("not connected to ORACLE"));
    return driver->session();
}

void setClock(const QSqlDatabase &db, const QDateTime &now)
{
    sessionOf(db).setClock(now);
}

bool Driver::failNextStatementAsLostLink()
{
    if (!m_session)
        return false;
    m_session->failNextAsLostLink();
    return true;
}

void failNextStatementAsLostLink(const QSqlDatabase &db)
{
    // By name, not by cast: the driver of a library with its own copy of
    // this code has another meta-object.
    bool armed = false;
    if (!db.driver() ||
        !QMetaObject::invokeMethod(db.driver(), "failNextStatementAsLostLink", Qt::DirectConnection,
                                   Q_RETURN_ARG(bool, armed)) ||
        !armed)
        throw OraError(3114, QStringLiteral("not connected to ORACLE"));
}

} // namespace oradev
