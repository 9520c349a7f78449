#include "OraDev.h"

#include <QSqlDriver>

namespace oradev {

namespace {

// The driver object comes from the plugin, so it is reached by method name:
// a cast to Driver would compare against this program's own copy of the class.
QSqlDriver *driverOf(const QSqlDatabase &db)
{
    if (!db.driver() || db.driverName() != QLatin1String(DriverName))
        throw OraError(3114, QStringLiteral("not connected to ORACLE"));
    return db.driver();
}

void check(bool invoked, bool done)
{
    if (!invoked || !done)
        throw OraError(3114, QStringLiteral("not connected to ORACLE"));
}

} // namespace

void setClock(const QSqlDatabase &db, const QDateTime &now)
{
    bool done = false;
    const bool invoked =
        QMetaObject::invokeMethod(driverOf(db), "setSessionClock", Qt::DirectConnection,
                                  Q_RETURN_ARG(bool, done), Q_ARG(QDateTime, now));
    check(invoked, done);
}

void failNextStatementAsLostLink(const QSqlDatabase &db)
{
    bool done = false;
    const bool invoked = QMetaObject::invokeMethod(driverOf(db), "failNextStatementAsLostLink",
                                                   Qt::DirectConnection, Q_RETURN_ARG(bool, done));
    check(invoked, done);
}

} // namespace oradev
