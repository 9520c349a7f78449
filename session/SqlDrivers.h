#pragma once

#include <QString>
#include <QStringList>

// The Qt SQL drivers this process can reach, as Qt finds them: built into
// Qt, or plugins in the sqldrivers folder of each plugin folder it searches
// (QT_PLUGIN_PATH, Qt's own, the program's folder).
namespace SqlDrivers {

QStringList available();
QStringList pluginFolders();

// Raises data::DataError when driver is not available, saying which folders
// Qt searched; settingsFile names where the choice came from (may be empty).
void require(const QString &driver, const QString &settingsFile);

} // namespace SqlDrivers
