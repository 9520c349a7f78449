#pragma once

#include <QString>

// Where things are on this system.
namespace data {

// The file of the shared library (or program) that this code is linked
// into: the module's DLL inside a host, the batch command's program.
QString moduleFile();
// The folder of a user's own settings: $XDG_CONFIG_HOME, by default
// ~/.config; on Windows %APPDATA%.
QString userSettingsFolder();
// The folder of the system's settings of a product: /etc; on Windows
// %ProgramData%\<product>.
QString systemSettingsFolder(const QString &product);

} // namespace data
