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
    if (!handler)
        return true;
    try {
        handler();
        return true;
    } catch (const SilentAbort &) {
    } catch (const std::bad_alloc &) {
        // The standard library's own text says nothing to a user.
        showError(widget, outOfMemoryMessage());
    } catch (const std::exception &e) {
        showError(widget, QString::fromUtf8(e.what()));
    } catch (...) {
        showError(widget,
                  QCoreApplication::translate("ui", "Erro desconhecido ao executar o comando."));
    }
    return false;
}

} // namespace ui
