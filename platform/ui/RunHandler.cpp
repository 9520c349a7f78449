/*
 * Turns whatever a handler throws into a false result and, except for SilentAbort, an error box.
 */
#include "platform/ui/RunHandler.h"

#include "platform/ui/Feedback.h"
#include "platform/ui/SilentAbort.h"

#include <QCoreApplication>
#include <QString>
#include <exception>
#include <new>

namespace ui {

QString outOfMemoryMessage()
{
    return QStringLiteral("Memória insuficiente para concluir o comando.");
}

bool runHandler(QWidget *widget, const std::function<void()> &handler)
{
    // Calling an empty std::function would throw std::bad_function_call; having nothing to run
    // counts as success.
    if (!handler)
        return true;
    // SilentAbort and std::bad_alloc both derive from std::exception, so their clauses must stand
    // before its own, which would otherwise take them.
    try {
        handler();
        return true;
    } catch (const SilentAbort &) {
    } catch (const std::bad_alloc &) {
        // The standard library's own text says nothing to a user.
        showError(widget, outOfMemoryMessage());
    } catch (const std::exception &e) {
        const QString message = QString::fromUtf8(e.what());
        // The database's own word for a lack of memory.
        if (message.contains(QLatin1String("ORA-04030")))
            showError(widget, QStringLiteral("%1 (%2)").arg(outOfMemoryMessage(), message));
        else
            showError(widget, message);
    } catch (...) {
        showError(widget,
                  QCoreApplication::translate("ui", "Erro desconhecido ao executar o comando."));
    }
    return false;
}

} // namespace ui
