#include "ModuleResources.h"

#include "platform/data/SystemPlaces.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>

namespace ui {

QString moduleFolder()
{
    const QString file = data::moduleFile();
    return file.isEmpty() ? QString() : QFileInfo(file).absolutePath();
}

void usePluginsBesideModule()
{
    const QDir folder(moduleFolder());
    if (moduleFolder().isEmpty())
        return;
    for (const char *kind : {"platforms", "styles", "sqldrivers"}) {
        if (folder.exists(QLatin1String(kind))) {
            QCoreApplication::addLibraryPath(folder.path());
            return;
        }
    }
}

void useFontsBesideModule()
{
    static bool done = false;
    if (done || !QCoreApplication::instance() || moduleFolder().isEmpty())
        return;
    done = true;
    const QDir fonts(QDir(moduleFolder()).filePath(QStringLiteral("fonts")));
    for (const QString &name : fonts.entryList({QStringLiteral("*.ttf")}, QDir::Files))
        QFontDatabase::addApplicationFont(fonts.filePath(name));
}

} // namespace ui
