#include "session/U_Global_Library.h"

#include "platform/data/Command.h"
#include "platform/data/DataError.h"
#include "session/ModuleSettings.h"
#include "session/SessionMapRules.h"
#include "session/SqlDrivers.h"

#include <QLocale>

#include <cmath>

TGlobal_Library *Global_Library = nullptr;

namespace {

// The driver is read from the settings at every connect, so that a missing
// or refused file, or a driver Qt cannot find, is that connect's error.
void selectDriver(data::Connection &connection)
{
    const ModuleSettings::DriverChoice driver = ModuleSettings::driverChoice();
    SqlDrivers::require(driver);
    connection.setDriverName(driver.name);
}

} // namespace

TGlobal_Library::TGlobal_Library(QObject *owner) : QObject(owner)
{
    setObjectName(QStringLiteral("Global_Library"));
    DBXConnection.setMapRules(mapRules());
    SQLconectionThreads.setMapRules(mapRules());
    DBXConnection.setBeforeConnect(selectDriver);
    DBXConnection.setAfterConnect([this](data::Connection &c) { DBXConnectionAfterConnect(c); });
    SQLconectionThreads.setBeforeConnect(
        [this](data::Connection &c) { SQLconectionThreadsBeforeConnect(c); });
    FormCreate(this);
}

TGlobal_Library::~TGlobal_Library()
{
    SQLconectionThreads.close();
    DBXConnection.close();
}

data::MapRules TGlobal_Library::mapRules()
{
    return sessionMapRules();
}

void TGlobal_Library::FormCreate(QObject *)
{
    SQLconectionThreads.close();
}

QString TGlobal_Library::setRoleStatement(const QString &rolePassword)
{
    const QString problem = ModuleSettings::rolePasswordProblem(rolePassword);
    if (!problem.isEmpty())
        throw data::DataError(problem);
    return QStringLiteral("SET ROLE VELKO_USER IDENTIFIED BY \"%1\"").arg(rolePassword);
}

double TGlobal_Library::defaultCompany(const QString &text)
{
    // A company is a code, never thousands: "1.000" is not company 1000
    // through the locale's group separator.
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() | QLocale::RejectGroupSeparator);
    bool ok = false;
    const double value = locale.toDouble(text.trimmed(), &ok);
    // "NaN" and "inf" read as numbers, but name no company.
    return ok && std::isfinite(value) ? value : 0;
}

void TGlobal_Library::DBXConnectionAfterConnect(data::Connection &connection)
{
    // A connect of the session's own (not an automatic reconnection) starts
    // on the default company again.
    if (!connection.isReconnecting())
        m_selectedCompany.reset();
    data::Command command(connection);
    command.setText(setRoleStatement(ModuleSettings::rolePassword()));
    command.execute();
    command.setText(QStringLiteral("BEGIN VELKO.SET_NLS_PARAMETERS; END;"));
    command.execute();
    command.setText(QStringLiteral("BEGIN VELKO.PKG_VELKO.SET_EMPRESA(:empresa); END;"));
    command.setFloat(QStringLiteral("empresa"),
                     m_selectedCompany.value_or(
                         defaultCompany(connection.param(QStringLiteral("DEFAULT COMPANY")))));
    command.execute();
}

void TGlobal_Library::SQLconectionThreadsBeforeConnect(data::Connection &connection)
{
    selectDriver(connection);
    connection.setParams(DBXConnection.params());
    connection.setParam(QStringLiteral("EnableBCD"), QStringLiteral("False"));
}
