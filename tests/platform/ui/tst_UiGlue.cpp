/*
 * Drives the helpers of the ui namespace from Qt Test slots: the handler runner, the feedback
 * calls, the placement arithmetic and the wait cursor. Two slots take their rows from the function
 * of the same name ending in _data; the others hold their cases inline. While a FeedbackRecorder
 * is in scope, errors and beeps land in it; without one a real modal box opens and has to be
 * answered from the event loop. The locale, the box title and the override cursor belong to the
 * whole process, so what one slot leaves there is met by the next.
 */
#include "platform/ui/Feedback.h"
#include "platform/ui/FeedbackRecorder.h"
#include "platform/ui/Placement.h"
#include "platform/ui/RunHandler.h"
#include "platform/ui/SilentAbort.h"
#include "platform/ui/WaitCursor.h"

#include <QApplication>
#include <QLocale>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <stdexcept>

class TstUiGlue : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil)); }

    void runHandlerEndsAsTheEventLoopWould_data();
    void runHandlerEndsAsTheEventLoopWould();
    void recorderRestoresThePreviousObserver();
    void withoutObserverTheErrorIsACriticalBox();
    void waitCursorLastsForItsScopeAlsoOnError();
    void placementKeepsWindowsOnTheScreen_data();
    void placementKeepsWindowsOnTheScreen();
};

void TstUiGlue::runHandlerEndsAsTheEventLoopWould_data()
{
    // Selects what the handler throws in the switch of the test; 0 reaches the default branch and
    // returns normally.
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("completed");
    QTest::addColumn<QStringList>("errors");

    QTest::newRow("a handler that ends normally shows nothing") << 0 << true << QStringList();
    QTest::newRow("a silent abort ends it without a message") << 1 << false << QStringList();
    QTest::newRow("an error shows its own text, accents intact")
        << 2 << false << QStringList{QStringLiteral("Tipo de dado inválido!")};
    QTest::newRow("an error of unknown type still reaches the box")
        << 3 << false << QStringList{QStringLiteral("Erro desconhecido ao executar o comando.")};
    QTest::newRow("running out of memory is said in words, not as std::bad_alloc")
        << 4 << false
        << QStringList{QStringLiteral("Memória insuficiente para concluir o comando.")};
    QTest::newRow("so is the database's lack of memory, its own words kept")
        << 5 << false
        << QStringList{QStringLiteral("Memória insuficiente para concluir o comando. (ORA-04030: "
                                      "out of process memory)")};
}

void TstUiGlue::runHandlerEndsAsTheEventLoopWould()
{
    QFETCH(int, kind);
    QFETCH(bool, completed);
    QFETCH(QStringList, errors);

    ui::FeedbackRecorder recorder;
    QWidget window;
    const bool ran = ui::runHandler(&window, [kind] {
        switch (kind) {
        case 1:
            throw ui::SilentAbort();
        case 2:
            throw std::runtime_error("Tipo de dado inválido!");
        case 3:
            // An int has no what() and is no std::exception, so only a catch-all can stop it, and
            // the expected text is a fixed sentence.
            throw 42;
        case 4:
            throw std::bad_alloc();
        case 5:
            throw std::runtime_error("ORA-04030: out of process memory");
        default:
            break;
        }
    });
    QCOMPARE(ran, completed);
    // The whole list is compared, so a second message for the same failure would fail the row too.
    QCOMPARE(recorder.errors, errors);
    QCOMPARE(recorder.beeps, 0);
}

void TstUiGlue::recorderRestoresThePreviousObserver()
{
    ui::FeedbackRecorder outer;
    {
        ui::FeedbackRecorder inner;
        ui::beep();
        ui::showError(nullptr, QStringLiteral("dentro"));
        QCOMPARE(inner.beeps, 1);
        QCOMPARE(inner.errors, QStringList{QStringLiteral("dentro")});
    }
    ui::beep();
    ui::showError(nullptr, QStringLiteral("fora"));
    // One beep, not two: the inner recorder's beep did not reach this one, and its end brought
    // this one back.
    QCOMPARE(outer.beeps, 1);
    QCOMPARE(outer.errors, QStringList{QStringLiteral("fora")});
}

void TstUiGlue::withoutObserverTheErrorIsACriticalBox()
{
    QString text, title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // The box blocks its caller, so the answer is queued before each call: the zero timer fires in
    // the box's own event loop, reads the box and closes it. One call serves one box.
    const auto answer = [&] {
        QTimer::singleShot(0, [&] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                text = box->text();
                title = box->windowTitle();
                icon = box->icon();
                box->accept();
            }
        });
    };
    answer();
    ui::showError(nullptr, QStringLiteral("Falha na consulta."));
    QCOMPARE(text, QStringLiteral("Falha na consulta."));
    QCOMPARE(icon, QMessageBox::Critical);

    // Titled by the module, not by the program it runs in.
    QApplication::setApplicationDisplayName(QStringLiteral("Gestão de Frigoríficos"));
    ui::setBoxTitle(QStringLiteral("Mapeamento de Miúdos"));
    answer();
    ui::showError(nullptr, QStringLiteral("Falha na consulta."));
    QCOMPARE(title, QStringLiteral("Mapeamento de Miúdos"));
    answer();
    ui::showInformation(nullptr, QStringLiteral("Pronto."));
    QCOMPARE(title, QStringLiteral("Mapeamento de Miúdos"));
    // The icon was still Critical from the box before, so this value shows that the second kind of
    // box was really read.
    QCOMPARE(icon, QMessageBox::Information);
    ui::setBoxTitle(QString());
}

void TstUiGlue::placementKeepsWindowsOnTheScreen_data()
{
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QRect>("placed");
    // In the 683x354 row below both axes change: 209 + 535 = 744 passes 683, so x becomes 683 -
    // 535 = 148; the height 410 exceeds 354, so y becomes 0 and the height 354.
    const QRect laptop(0, 0, 1366, 740);
    QTest::newRow("fits: the designed place")
        << QRect(209, 98, 535, 410) << laptop << QRect(209, 98, 535, 410);
    // Scale factor 2 on 1366x768: 683x354 of free desktop.
    QTest::newRow("too low: moved up, then made shorter")
        << QRect(209, 98, 535, 410) << QRect(0, 0, 683, 354) << QRect(148, 0, 535, 354);
    // 900 + 535 = 1435 passes 1366, so x becomes 1366 - 535 = 831 and the size stays.
    QTest::newRow("past the right edge: moved left")
        << QRect(900, 100, 535, 410) << laptop << QRect(831, 100, 535, 410);
    // The limits count from the area's own corner: 1575 lies between 1366 and 3286, though it is
    // past the first screen.
    QTest::newRow("on a second screen to the right")
        << QRect(1366 + 209, 98, 535, 410) << QRect(1366, 0, 1920, 1040)
        << QRect(1366 + 209, 98, 535, 410);
    QTest::newRow("above the free area (a top panel)")
        << QRect(209, 0, 535, 410) << QRect(0, 32, 1366, 708) << QRect(209, 32, 535, 410);
}

void TstUiGlue::placementKeepsWindowsOnTheScreen()
{
    QFETCH(QRect, frame);
    QFETCH(QRect, area);
    // QTEST fetches the "placed" column itself, hence no QFETCH for it.
    QTEST(ui::placeWithin(frame, area), "placed");
}

void TstUiGlue::waitCursorLastsForItsScopeAlsoOnError()
{
    // Qt keeps override cursors on a stack; the slot needs it empty at the start, or the last
    // check could not hold.
    QVERIFY(!QGuiApplication::overrideCursor());
    try {
        ui::WaitCursor outer;
        {
            ui::WaitCursor inner;
            QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        }
        // The inner object took only its own entry off the stack.
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        // Thrown while outer is alive, so only its destructor, run by the unwinding, can restore
        // the cursor.
        throw std::runtime_error("falhou");
    } catch (const std::runtime_error &) {
    }
    QVERIFY(!QGuiApplication::overrideCursor());
}

QTEST_MAIN(TstUiGlue)
#include "tst_UiGlue.moc"
