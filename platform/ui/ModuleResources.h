#pragma once

#include <QString>

namespace ui {

// What the module brings in the folder of its own file (the DLL, or the
// program it is linked into), where a Windows installation puts it and a
// host's own Qt would never look: Qt's plugins (platforms\, styles\,
// sqldrivers\), Qt's translations (translations\) and the report fonts
// (fonts\). A Linux installation has none of them there and takes Qt's and
// the system's own.
QString moduleFolder();

// Qt's plugins beside the module join Qt's plugin path; before the
// application object is made, so that its platform plugin is found there.
void usePluginsBesideModule();
// The fonts beside the module join the application's fonts; once there is
// an application object.
void useFontsBesideModule();

} // namespace ui
