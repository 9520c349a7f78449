/*
 * Routes beeps and messages to the installed observer if there is one, otherwise to the real beep
 * or a modal box. Without a QApplication, messages go to the log and a beep is dropped. The
 * observer and the box title are shared by all callers in the process.
 */
#include "platform/ui/Feedback.h"

#include <QApplication>
#include <QMessageBox>
#include <QtGlobal>

namespace ui {

namespace {
// Not owned: an observer must be replaced here before it is destroyed.
FeedbackObserver *g_observer = nullptr;
QString g_boxTitle;

QString boxTitle()
{
    // Looked up for each box, so setting an empty title brings the application's name back.
    return g_boxTitle.isEmpty() ? QApplication::applicationDisplayName() : g_boxTitle;
}

// Without a QApplication a message box or a beep would crash; the message
// must still reach someone.
bool haveWidgetApplication()
{
    // The cast also gives null when no application exists or it is only a QCoreApplication or
    // QGuiApplication.
    return qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr;
}
} // namespace

void FeedbackObserver::informationShown(QWidget *, const QString &) {}

FeedbackObserver *setObserver(FeedbackObserver *observer)
{
    FeedbackObserver *previous = g_observer;
    g_observer = observer;
    return previous;
}

void beep()
{
    if (g_observer) {
        g_observer->beeped();
        return;
    }
    if (haveWidgetApplication())
        QApplication::beep();
}

void showError(QWidget *parent, const QString &message)
{
    if (g_observer) {
        g_observer->errorShown(parent, message);
        return;
    }
    if (!haveWidgetApplication()) {
        // The fixed format keeps a percent sign in the message from being read as a placeholder.
        qCritical("%s", qUtf8Printable(message));
        return;
    }
    QMessageBox::critical(parent, boxTitle(), message);
}

void setBoxTitle(const QString &title)
{
    g_boxTitle = title;
}

void showInformation(QWidget *parent, const QString &message)
{
    if (g_observer) {
        g_observer->informationShown(parent, message);
        return;
    }
    if (!haveWidgetApplication()) {
        qInfo("%s", qUtf8Printable(message));
        return;
    }
    QMessageBox::information(parent, boxTitle(), message);
}

} // namespace ui
