// The report parameter window base: the guard around Visualiza and Imprime.
#include "forms/C_Print_Form7.h"
#include "platform/ui/FeedbackRecorder.h"
#include "platform/ui/SilentAbort.h"

#include <QLineEdit>
#include <QtTest>
#include <stdexcept>

namespace {

// Drives a report window through its buttons and menu handlers and checks what reaches the
// overridden actions. The edit and both actions append to one shared string list, so the order of
// its entries shows whether focus left the edit before the action ran. BotaoClicado is read inside
// the Visualiza action and again afterwards: it has to be set while the command runs and clear
// once it has ended, failed or been cut off. Two switches on the window make that action start a
// second command or throw.
class ExitEdit : public QLineEdit
{
public:
    using QLineEdit::QLineEdit;
    QStringList *log = nullptr;

protected:
    void focusOutEvent(QFocusEvent *event) override
    {
        if (log)
            log->append(QStringLiteral("exit"));
        QLineEdit::focusOutEvent(event);
    }
};

class ReportWindow : public TCF_Print_Form7
{
public:
    ReportWindow()
    {
        edit = new ExitEdit(this);
        // The edit keeps a bare pointer to this window's list. The list is already constructed
        // when the constructor body runs, but it dies before the base part does, so the pointer
        // has to be cleared in the destructor.
        edit->log = &log;
        edit->setGeometry(10, 60, 100, 21);
    }
    // The base hides the window after this class's members are gone.
    ~ReportWindow() override { edit->log = nullptr; }
    void B_VisualizaClick(QObject *Sender) override
    {
        // The flag is logged while the action runs, so "flag:1" proves that the guard was taken
        // before the override was entered.
        log.append(
            QStringLiteral("visualiza:%1 flag:%2").arg(Sender->objectName()).arg(BotaoClicado));
        // The guard is held at this point, so the inner click is expected to throw and the entry
        // after it must stay out of the log.
        if (clickOther) {
            B_Imprime->Click();
            log.append(QStringLiteral("after the inner click"));
        }
        // Thrown after the entry above is written, so a failed run still counts in the size of the
        // log.
        if (fail)
            throw std::runtime_error("falhou");
    }
    void B_ImprimeClick(QObject *Sender) override
    {
        log.append(QStringLiteral("imprime:%1").arg(Sender->objectName()));
    }
    ExitEdit *edit;
    QStringList log;
    bool clickOther = false;
    bool fail = false;
};

} // namespace

class tst_Print_Form7 : public QObject
{
    Q_OBJECT

private slots:
    void windowDefinition()
    {
        std::unique_ptr<ReportWindow> w(TCF_Print_Form7::Create<ReportWindow>());
        QCOMPARE(w->windowTitle(), QStringLiteral("Relatorio"));
        QCOMPARE(w->size(), QSize(481, 199));
        QCOMPARE(w->B_Visualiza->text(), QStringLiteral("&Visualiza"));
        QCOMPARE(w->B_Visualiza->toolTip(), QStringLiteral("Exibir o relatório em vídeo"));
        // This button covers x 70 to 134 and the next one starts at 143, which leaves the 8 pixels
        // from 135 that dividerIsDrawn examines.
        QCOMPARE(w->B_Imprime->geometry(), QRect(70, 0, 65, 26));
        QCOMPARE(w->B_Sair->geometry(), QRect(143, 0, 65, 26));
        QCOMPARE(w->Visualiza1->shortcut(), QKeySequence(QStringLiteral("Ctrl+I")));
        QCOMPARE(w->Sair1->shortcut(), QKeySequence(QStringLiteral("Ctrl+F4")));
        QVERIFY(!w->B_Visualiza->icon().isNull());
        // The system menu and close only.
        const Qt::WindowFlags flags = w->windowFlags();
        QVERIFY(flags & Qt::CustomizeWindowHint);
        QVERIFY(flags & Qt::WindowSystemMenuHint);
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        QVERIFY(!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    }

    // The divider between Imprime and Sair is drawn, not a blank gap.
    void dividerIsDrawn()
    {
        std::unique_ptr<ReportWindow> w(TCF_Print_Form7::Create<ReportWindow>());
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        const QImage strip = w->ToolBar1->grab(QRect(135, 0, 8, 26)).toImage();
        const QColor background = w->ToolBar1->palette().color(w->ToolBar1->backgroundRole());
        int drawn = 0;
        for (int x = 0; x < strip.width(); ++x) {
            for (int y = 0; y < strip.height(); ++y)
                drawn += strip.pixelColor(x, y) != background;
        }
        QVERIFY2(drawn >= 20, qPrintable(QString::number(drawn)));
    }

    // A window manager that minimises it all the same: the window comes back.
    void aMinimisedWindowComesBack()
    {
        std::unique_ptr<ReportWindow> w(TCF_Print_Form7::Create<ReportWindow>());
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        w->setWindowState(w->windowState() | Qt::WindowMinimized);
        // The change of state and its reversal arrive as events, so the condition is polled while
        // the event loop runs instead of being checked once.
        QTRY_VERIFY(!(w->windowState() & Qt::WindowMinimized));
        QVERIFY(w->isVisible());
    }

    void exitHandlingRunsBeforeTheAction()
    {
        std::unique_ptr<ReportWindow> w(TCF_Print_Form7::Create<ReportWindow>());
        w->show();
        // Focus events need an active window; without one the edit would not gain focus and there
        // would be no exit to log.
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        w->edit->setFocus();
        QTest::mouseClick(w->B_Visualiza, Qt::LeftButton);
        QCOMPARE(w->log, (QStringList{"exit", "visualiza:B_Visualiza flag:1"}));
        QCOMPARE(w->BotaoClicado, false);
    }

    void aCommandStartedByTheActionEndsItSilently()
    {
        ui::FeedbackRecorder feedback;
        std::unique_ptr<ReportWindow> w(TCF_Print_Form7::Create<ReportWindow>());
        w->show();
        w->clickOther = true;
        QTest::mouseClick(w->B_Visualiza, Qt::LeftButton);
        // One entry means that neither Imprime's action nor the rest of Visualiza's ran after the
        // inner click.
        QCOMPARE(w->log, QStringList{"visualiza:B_Visualiza flag:1"});
        QCOMPARE(w->BotaoClicado, false);
        QCOMPARE(feedback.errors, QStringList());
    }

    void anErrorIsShownAndTheNextClickRunsAgain()
    {
        ui::FeedbackRecorder feedback;
        std::unique_ptr<ReportWindow> w(TCF_Print_Form7::Create<ReportWindow>());
        w->show();
        w->fail = true;
        QTest::mouseClick(w->B_Visualiza, Qt::LeftButton);
        QCOMPARE(feedback.errors, QStringList{"falhou"});
        QCOMPARE(w->BotaoClicado, false);
        w->fail = false;
        QTest::mouseClick(w->B_Visualiza, Qt::LeftButton);
        // One entry comes from the failed click and one from this click. A flag left set by the
        // error would have refused the second and left the size at 1.
        QCOMPARE(w->log.size(), 2);
    }

    void menuItemsTakeTheButtonsPath()
    {
        std::unique_ptr<ReportWindow> w(TCF_Print_Form7::Create<ReportWindow>());
        w->Visualiza1Click(w->Visualiza1);
        w->Imprime1Click(w->Imprime1);
        // The senders are the buttons although the handlers were given menu items, and the flag is
        // set, so the call went through the button's guarded click.
        QCOMPARE(w->log, (QStringList{"visualiza:B_Visualiza flag:1", "imprime:B_Imprime"}));
        // Through the guard: a running command refuses the menu's click.
        w->BotaoClicado = true;
        QVERIFY_THROWS_EXCEPTION(ui::SilentAbort, w->Visualiza1Click(w->Visualiza1));
        // The refused click must leave the flag alone, because it belongs to the command that is
        // still running.
        QCOMPARE(w->BotaoClicado, true);
    }

    void shortcutsOfTheUnattachedMenuDoNothing()
    {
        std::unique_ptr<ReportWindow> w(TCF_Print_Form7::Create<ReportWindow>());
        w->show();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        w->edit->setFocus();
        QTest::keyClick(w->edit, Qt::Key_I, Qt::ControlModifier);
        QTest::keyClick(w->edit, Qt::Key_P, Qt::ControlModifier);
        QTest::keyClick(w->edit, Qt::Key_F4, Qt::ControlModifier);
        // The list would also hold "exit" if a shortcut had moved the focus, so an empty list
        // rules that out too.
        QCOMPARE(w->log, QStringList());
        QVERIFY(w->isVisible());
    }

    void sairCloses()
    {
        std::unique_ptr<ReportWindow> w(TCF_Print_Form7::Create<ReportWindow>());
        w->show();
        QTest::mouseClick(w->B_Sair, Qt::LeftButton);
        QVERIFY(!w->isVisible());
    }
};

QTEST_MAIN(tst_Print_Form7)
#include "tst_Print_Form7.moc"
