/*
 * Asks the dynamic loader which file holds moduleFile() itself, leaves the user's folder to Qt and
 * ignores the product for the system's; a failed lookup gives an empty string.
 */
#include "SystemPlaces.h"

#include <QStandardPaths>
#include <dlfcn.h>

namespace data {

QString moduleFile()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<void *>(&moduleFile), &info) && info.dli_fname)
        return QString::fromLocal8Bit(info.dli_fname);
    return QString();
}

QString userSettingsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}

QString systemSettingsFolder(const QString &)
{
    return QStringLiteral("/etc");
}

} // namespace data
