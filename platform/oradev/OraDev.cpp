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

void failNextStatementAsLostLink(const QSqlDatabase &db)
{
    sessionOf(db).failNextAsLostLink();
}

} // namespace oradev
