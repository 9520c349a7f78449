#pragma once

#include <QString>
#include <QStringList>

#include "session/ModuleSettings.h"

// The Qt SQL drivers this process can reach, as Qt finds them: built into
// Qt, or plugins in the sqldrivers folder of each plugin folder it searches
// (QT_PLUGIN_PATH, Qt's own, the program's folder).
namespace SqlDrivers {

QStringList available();
QStringList pluginFolders();

// Raises data::DataError when the chosen driver is not available, saying
// what chose it and which folders Qt searched.
void require(const ModuleSettings::DriverChoice &driver);

} // namespace SqlDrivers
