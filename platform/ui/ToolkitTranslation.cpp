#include "platform/ui/ToolkitTranslation.h"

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
    if (!translator->load(QLocale(QLocale::Portuguese, QLocale::Brazil), QStringLiteral("qtbase"),
                          QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(translator)) {
        // Without Qt's translation files the texts stay as Qt has them.
        delete translator;
        return nullptr;
    }
    return translator;
}

} // namespace ui
