/*
 * Stops a connect whose chosen driver Qt does not list, with an error built from the drivers and
 * plugin folders gathered here.
 */
#include "session/SqlDrivers.h"

#include "platform/data/DataError.h"
#include "session/ModuleSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QSqlDatabase>

namespace SqlDrivers {

QStringList available()
{
    return QSqlDatabase::drivers();
}

QStringList pluginFolders()
{
    QStringList folders;
    // Existence is not checked: "/opt/app" gives "/opt/app/sqldrivers" even when no such folder is
    // there.
    for (const QString &path : QCoreApplication::libraryPaths())
        folders.append(QDir(path).filePath(QStringLiteral("sqldrivers")));
    return folders;
}

void require(const ModuleSettings::DriverChoice &driver)
{
    if (QSqlDatabase::isDriverAvailable(driver.name))
        return;
    const QStringList drivers = available();
    // One arg() call fills all four places at once, so a "%1" inside a driver name or path stays
    // as text.
    throw data::DataError(
        QStringLiteral("O driver de banco de dados \"%1\" (%2) não está instalado: o Qt não o "
                       "encontrou nas pastas de plugins %3. Drivers disponíveis: %4.")
            .arg(driver.name, driver.origin(), pluginFolders().join(QStringLiteral(", ")),
                 drivers.isEmpty() ? QStringLiteral("nenhum")
                                   : drivers.join(QStringLiteral(", "))));
}

} // namespace SqlDrivers
