#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>

namespace ui {

// The module's own application object. It owns the module's long-lived
// objects and windows and destroys those still alive when the module goes.
// The toolkit's application object is the host's when the host has one;
// otherwise the module makes its own, which lives until the process ends.
class ModuleApplication
{
public:
    static ModuleApplication &instance();

    // Whether a toolkit application object exists (the host's or ours).
    static bool hasToolkit();
    // Makes one when there is none, named applicationName (what the window
    // system and Qt's messages call the program); true when it was made now.
    // Throws std::runtime_error when the host's application object has no
    // widgets.
    bool ensureToolkit(const QByteArray &applicationName);

    // Windows and objects the module owns until it is unloaded. A window
    // that takes no part in the host's "last window closed" rule.
    void own(QObject *object);
    // Destroys what is still owned, newest first; windows only when asked
    // and while the toolkit object exists, since destroying them at process
    // exit or after it would crash the host.
    void destroyAll(bool windows);

private:
    ModuleApplication() = default;
    QList<QPointer<QObject>> m_owned;
};

} // namespace ui
