#include "platform/ui/ModuleApplication.h"

#include <QApplication>
#include <QWidget>

namespace ui {

ModuleApplication &ModuleApplication::instance()
{
    static ModuleApplication application;
    return application;
}

bool ModuleApplication::hasToolkit()
{
    return qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr;
}

bool ModuleApplication::ensureToolkit()
{
    if (QCoreApplication::instance())
        return false;
    // The arguments must outlive the application object.
    static int argc = 1;
    static char name[] = "MapeamentoMiudos";
    static char *argv[] = {name, nullptr};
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

void ModuleApplication::destroyAll()
{
    const bool toolkitAlive = QCoreApplication::instance() != nullptr;
    while (!m_owned.isEmpty()) {
        QPointer<QObject> object = m_owned.takeLast();
        if (object && (toolkitAlive || !object->isWidgetType()))
            delete object.data();
    }
}

} // namespace ui
