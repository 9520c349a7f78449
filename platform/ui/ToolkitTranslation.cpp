#include "platform/ui/ToolkitTranslation.h"
#include "platform/ui/ModuleResources.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace ui {

namespace {

// A text of Qt's standard buttons: any installed translation of Qt's texts
// changes it.
bool toolkitTranslated()
{
    return QCoreApplication::translate("QPlatformTheme", "Cancel") != QLatin1String("Cancel");
}

} // namespace

QTranslator *translateToolkit()
{
    QCoreApplication *application = QCoreApplication::instance();
    if (!application || toolkitTranslated())
        return nullptr;
    auto *translator = new QTranslator(application);
    // Beside the module first (a Windows installation brings them), then
    // Qt's own folder: inside a host, QLibraryInfo answers for the host.
    const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    const auto loadFrom = [&](const QString &folder) {
        return !folder.isEmpty() &&
               translator->load(brazil, QStringLiteral("qtbase"), QStringLiteral("_"), folder);
    };
    const QString beside =
        moduleFolder().isEmpty() ? QString() : moduleFolder() + QStringLiteral("/translations");
    if (!(loadFrom(beside) || loadFrom(QLibraryInfo::path(QLibraryInfo::TranslationsPath))) ||
        !QCoreApplication::installTranslator(translator)) {
        // Without Qt's translation files the texts stay as Qt has them.
        delete translator;
        return nullptr;
    }
    return translator;
}

} // namespace ui
