/*
 * Finds plugins and fonts through the module's own folder; when that path is empty, both steps do
 * nothing.
 */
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
    const QString path = moduleFolder();
    if (path.isEmpty())
        return;
    const QDir folder(path);
    for (const char *kind : {"platforms", "styles", "sqldrivers"}) {
        if (folder.exists(QLatin1String(kind))) {
            // Qt looks for each kind as a subfolder of a library path, so the parent is added, and
            // one match is enough.
            QCoreApplication::addLibraryPath(path);
            return;
        }
    }
}

void useFontsBesideModule()
{
    static bool done = false;
    if (done || !QCoreApplication::instance())
        return;
    const QString path = moduleFolder();
    if (path.isEmpty())
        return;
    // Set only after both checks, so a call made too early does not block a later one.
    done = true;
    const QDir fonts(QDir(path).filePath(QStringLiteral("fonts")));
    for (const QString &name : fonts.entryList({QStringLiteral("*.ttf")}, QDir::Files))
        QFontDatabase::addApplicationFont(fonts.filePath(name));
}

} // namespace ui
