#include "platform/ui/ModuleApplication.h"
#include "platform/ui/ModuleResources.h"

#include <QApplication>
#include <QWidget>
#include <stdexcept>

namespace ui {

ModuleApplication &ModuleApplication::instance()
{
    // Never destroyed: the module's own unload hook still needs it at exit,
    // after the static objects are gone.
    static ModuleApplication *application = new ModuleApplication;
    return *application;
}

bool ModuleApplication::hasToolkit()
{
    return qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr;
}

bool ModuleApplication::ensureToolkit(const QByteArray &applicationName)
{
    if (hasToolkit())
        return false;
    // Widgets on a QCoreApplication or QGuiApplication would end the host's
    // process; the host hears of it as any other failure.
    if (QCoreApplication::instance())
        throw std::runtime_error(
            "O programa hospedeiro tem um QCoreApplication ou QGuiApplication, sem Qt Widgets: "
            "o módulo precisa de um QApplication para as suas janelas (crie um QApplication, "
            "ou nenhum, antes de carregar o módulo).");
    // Its platform plugin may be beside the module (Windows).
    usePluginsBesideModule();
    // The arguments must outlive the application object.
    static QByteArray name = applicationName;
    static int argc = 1;
    static char *argv[] = {name.data(), nullptr};
    // Never destroyed: the module may go only at process exit, when ending
    // Qt from a static destructor is no longer safe.
    new QApplication(argc, argv);
    return true;
}

void ModuleApplication::own(QObject *object)
{
    if (auto *widget = qobject_cast<QWidget *>(object))
        widget->setAttribute(Qt::WA_QuitOnClose, false);
    m_owned.append(object);
}

void ModuleApplication::destroyAll(bool windows)
{
    const bool toolkitAlive = QCoreApplication::instance() != nullptr;
    QList<QPointer<QObject>> kept;
    while (!m_owned.isEmpty()) {
        QPointer<QObject> object = m_owned.takeLast();
        if (!object)
            continue;
        if (!object->isWidgetType() || (windows && toolkitAlive))
            delete object.data();
        else
            kept.prepend(object);
    }
    m_owned = kept;
}

} // namespace ui
