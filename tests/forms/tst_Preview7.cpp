/*
 * Drives the report preview window with key presses and mouse clicks and checks the page box,
 * viewer, status line, find window and thumbnails against each other. Most tests build a Preview,
 * which holds an in-memory report of a chosen number of pages and the window on it; open()
 * activates the window, which starts the generation, and openAndGenerate() also waits for the last
 * page. Tests of a modal call set up a timer first, because the call does not return until the
 * window or dialog is closed. The count of generations shows that no action made the pages anew,
 * and the FeedbackRecorder collects the errors and beeps the window gives.
 */
#include "forms/C_Localizar7.h"
#include "forms/NumEdit.h"
#include "forms/SpeedButton.h"
#include "forms/U_Preview7.h"
#include "platform/report/ArchiveDevice.h"
#include "platform/report/LayoutReader.h"
#include "platform/report/PrintDialog.h"
#include "platform/report/Report.h"
#include "platform/report/ReportError.h"
#include "platform/report/ThumbnailView.h"
#include "platform/report/Viewer.h"
#include "platform/ui/FeedbackRecorder.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPointer>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

using Zoom = report::Viewer::ZoomSetting;

namespace {

// A long narrow page (much taller than the offscreen screen at page width, so
// there is something to scroll) with 45 rows of 8 mm a page.
const char kLayout[] = R"({"format":"banded-report/1","pipeline":"Rows",
 "page":{"width":210000,"height":400000,"orientation":"portrait","margins":10000},
 "bands":[
  {"type":"pageHeader","height":10000,"components":[
   {"kind":"label","name":"Title","caption":"Mapeamento de Miúdos","width":80000,"height":6000}]},
  {"type":"detail","name":"Detail","height":8000,"components":[
   {"kind":"dataText","name":"Name","field":"NOME","width":60000,"height":5000}]},
  {"type":"pageFooter","height":10000,"components":[
   {"kind":"systemVariable","name":"PageNo","variable":"pageNumberDesc","width":30000,"height":5000}]}]})";
// Follows from kLayout, in thousandths of a millimetre: 400000 less two margins of 10000, the
// header's 10000 and the footer's 10000 leaves 360000, and 360000 / 8000 = 45. A change to the
// layout's heights must be carried over here, since page numbers throughout the tests rest on it.
constexpr int rowsPerPage = 45;

// A preview of a report of the given number of pages, shown as Execute
// shows it but without its modal loop, so that the test drives it.
struct Preview
{
    // Declared before the window, so that it is destroyed after it: the viewer is given a pointer
    // to this report.
    report::Report report;
    std::unique_ptr<TCF_Preview7> window = std::make_unique<TCF_Preview7>(nullptr);
    // Counts the calls of the report's before-print callback, one for each run of the report.
    int generations = 0;
    // Rows count from 1, so -1 matches none and the report runs through. Set it before open(); the
    // callback reads it while the rows are printed.
    int failAtRow = -1;

    // Fills the pages exactly, so the report has the number of pages asked for. Row n lies on page
    // (n - 1) / 45 + 1, whole division: row 45 is on page 1 and row 46 on page 2. The callbacks
    // capture `this`, so a Preview has to stay where it was built.
    explicit Preview(int pages)
    {
        report.setLayout(report::LayoutReader::fromJson(kLayout));
        auto source = std::make_shared<report::MemorySource>(QStringList{"NOME"});
        for (int i = 1; i <= pages * rowsPerPage; ++i)
            source->addRow({QStringLiteral("Fígado %1").arg(i)});
        report.setPipeline("Rows", source);
        report.setBeforePrint([this] { ++generations; });
        // The row counter lives in the lambda and goes on across pages, so failAtRow counts from
        // the start of the report, not of a page. The exception leaves the callback in the middle
        // of a page.
        report.setBandBeforePrint("Detail", [this, row = 0]() mutable {
            if (++row == failAtRow)
                throw report::ReportError(QStringLiteral("Campo inexistente: PESO"));
        });
    }

    report::Viewer *viewer() const { return window->ppViewer1; }
    TNumEdit *box() const { return window->NumEdit1; }
    QScrollBar *vertical() const { return viewer()->verticalScrollBar(); }
    QScrollBar *horizontal() const { return viewer()->horizontalScrollBar(); }

    // Hands over the report before showing, because the generation starts as soon as the page box
    // gets the focus, and that comes with the activation. On return the first page is there, but
    // later ones may still be in the making.
    bool open()
    {
        window->ppViewer1->setReport(&report);
        window->show();
        QApplication::setActiveWindow(window.get());
        return QTest::qWaitForWindowActive(window.get());
    }

    // False when the window did not become active or the generation outlasted qWaitFor's default
    // timeout, so callers wrap it in QVERIFY.
    bool openAndGenerate()
    {
        if (!open())
            return false;
        return QTest::qWaitFor([this] { return !viewer()->isGenerating(); });
    }

    // Keys go where the user's keys go: to the widget with the focus.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget *focused = QApplication::focusWidget();
        // With no focus widget the key goes to the window itself. type() has no such fallback and
        // needs a focused widget.
        QTest::keyClick(focused ? focused : window.get(), key, modifiers);
    }

    void type(const QString &text) { QTest::keyClicks(QApplication::focusWidget(), text); }

    // Picks the item, counted from 0, with a click in the open list as a user does;
    // setCurrentIndex would not emit the combo box's activated signal. A list that does not open
    // ends this helper only, and the caller's own checks then fail.
    void chooseZoom(int item)
    {
        QComboBox *combo = window->AdrockComboBox1;
        combo->showPopup();
        QAbstractItemView *list = combo->view();
        QTRY_VERIFY(list->isVisible());
        const QRect rect = list->visualRect(list->model()->index(item, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    }
};

// Closes the print dialog the viewer opens and says whether one was open.
struct PrintDialogCloser
{
    bool seen = false;
    void arm()
    {
        // A zero timer fires at the next turn of an event loop. When the key press after arm()
        // opens the dialog, that is the dialog's own modal loop, so arm() has to come before the
        // press. It fires once and must be armed again for a second dialog.
        QTimer::singleShot(0, [this] {
            if (auto *dialog =
                    qobject_cast<report::PrintDialog *>(QApplication::activeModalWidget())) {
                seen = true;
                dialog->reject();
            }
        });
    }
};

} // namespace

// Qt Test runs the slots in the order declared here. Each test builds its own windows, so the
// default locale from initTestCase is what they share.
class TestPreview7 : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();

    void showingGeneratesOnceWhenTheBoxFirstTakesTheFocus();
    void executeReturnsWhenClosed_data();
    void executeReturnsWhenClosed();
    void shortcutsActWhereverTheFocusIs();
    void zoomItems_data();
    void zoomItems();

    void boxFollowsTheViewer();
    void typedPageIsGoneTo_data();
    void typedPageIsGoneTo();
    void pageValueThatIsNoIntegerShowsAnError_data();
    void pageValueThatIsNoIntegerShowsAnError();
    void keysScrollAndPage_data();
    void keysScrollAndPage();

    void pageDownMovesAScreen_data();
    void pageDownMovesAScreen();
    void generationErrorsReachTheErrorBox_data();
    void generationErrorsReachTheErrorBox();
    void largeReportStaysResponsive();
    void waitCursorWhileGeneratingAndPrinting();

    void findFromTheMenuAndByKeys();
    void thumbnailsBesideTheViewer();
    void archiveFileInThePreview();
    void damagedArchiveFile_data();
    void damagedArchiveFile();
};

void TestPreview7::initTestCase()
{
    // Runs once before the first test, so that every window is built under the same locale
    // whatever the machine's settings.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
}

void TestPreview7::showingGeneratesOnceWhenTheBoxFirstTakesTheFocus()
{
    ui::FeedbackRecorder feedback;
    Preview p(3);
    QCOMPARE(p.window->windowTitle(), QStringLiteral("Visualização"));
    // Building the window and the report must not start the generation yet.
    QCOMPARE(p.generations, 0);
    QVERIFY(p.open());
    QVERIFY(p.window->windowState() & Qt::WindowMaximized);
    QCOMPARE(QApplication::focusWidget(), p.box());
    QCOMPARE(p.generations, 1);
    QVERIFY(p.viewer()->currentPage());
    QCOMPARE(p.window->AdrockComboBox1->currentIndex(), 0);
    QCOMPARE(p.viewer()->zoomSetting(), Zoom::PageWidth);
    QCOMPARE(p.box()->text(), QStringLiteral("1"));
    // The selected number is what lets the user type a new page over it without deleting first.
    QCOMPARE(p.box()->selectedText(), QStringLiteral("1"));
    // open() does not wait for the last page, so the final text may come a little later.
    QTRY_COMPARE(p.window->L_Status->text(), QStringLiteral("Página 1 de 3"));

    // A right click on the page opens the window's menu.
    const QPoint at(100, 100);
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, p.viewer()->viewport()->mapToGlobal(at));
    QApplication::sendEvent(p.viewer()->viewport(), &click);
    QMenu *menu = p.window->PopupMenu1;
    QTRY_VERIFY(menu->isVisible());
    QStringList items;
    // A separator has neither text nor shortcut, so it shows in the expected list as a single
    // blank.
    for (const QAction *action : menu->actions())
        items << action->text() + ' ' + action->shortcut().toString();
    QCOMPARE(items,
             QStringList({"Imprime Ctrl+P", " ", "Ir para página ... Ctrl+G", "Zoom Ctrl+Z", " ",
                          "Localizar... Ctrl+F", "Localizar próxima F3", " ", "Sair Esc"}));
    // An open popup menu takes the keyboard, and the key presses below would end up in it.
    menu->hide();

    // Every way back into the box, also the zoom list's, keeps the pages.
    p.chooseZoom(5);
    QCOMPARE(p.viewer()->zoomPercentage(), 50);
    QCOMPARE(QApplication::focusWidget(), p.box());
    // Ctrl+Z moves to the zoom list, where Down steps from 50% to the next item, 75%, and the
    // focus returns to the box at once.
    p.press(Qt::Key_Z, Qt::ControlModifier);
    p.press(Qt::Key_Down);
    QCOMPARE(p.viewer()->zoomPercentage(), 75);
    QCOMPARE(QApplication::focusWidget(), p.box());
    p.press(Qt::Key_Tab);
    p.press(Qt::Key_G, Qt::ControlModifier);
    QCOMPARE(QApplication::focusWidget(), p.box());
    // By now the focus has come back to the box three times: from the popup list, from the Down
    // key and by Ctrl+G. Had each return started the report, this would be 4.
    QCOMPARE(p.generations, 1);
    QVERIFY(feedback.errors.isEmpty());
}

void TestPreview7::executeReturnsWhenClosed_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Esc in the page box") << "esc";
    QTest::newRow("Esc in the zoom list") << "esc in zoom";
    QTest::newRow("Sair button") << "sair";
}

void TestPreview7::executeReturnsWhenClosed()
{
    QFETCH(QString, how);
    ui::FeedbackRecorder feedback;
    Preview p(2);
    QPointer<TCF_Preview7> window = p.window.get();
    bool closedByTest = false;
    // Waits in the modal loop for the box to have the focus, then closes.
    QTimer poll;
    poll.setInterval(10);
    // Set up before Execute, which blocks: this runs inside its modal loop. The box has the focus
    // only once the window is up and active.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (QApplication::focusWidget() != p.box())
            return;
        // Stopped before anything is pressed, so that a later tick cannot send the closing key or
        // click a second time.
        poll.stop();
        if (how == "esc in zoom") {
            p.press(Qt::Key_Z, Qt::ControlModifier);
            // A failing check returns from this lambda only. The poll has stopped by then, so the
            // window would stay open and the test fail through closedByTest.
            QCOMPARE(QApplication::focusWidget(), p.window->AdrockComboBox1);
        }
        // Both Esc rows end in the same key press; they differ in the widget that has the focus
        // when it comes.
        if (how == "sair")
            QTest::mouseClick(p.window->B_Sair, Qt::LeftButton);
        else
            p.press(Qt::Key_Escape);
    });
    poll.start();
    // A test that fails above must not leave the modal loop running.
    QTimer::singleShot(10000, [&] {
        if (window && window->isVisible()) {
            closedByTest = true;
            window->close();
        }
    });
    p.window->Execute(p.report);
    // Tells a window that closed on the user's key or click from one that ignored it and had to be
    // closed from here.
    QVERIFY(!closedByTest);
    QVERIFY(!p.window->isVisible());
    QCOMPARE(p.generations, 1);
    QVERIFY(feedback.errors.isEmpty());
}

void TestPreview7::shortcutsActWhereverTheFocusIs()
{
    ui::FeedbackRecorder feedback;
    Preview p(3);
    QVERIFY(p.openAndGenerate());

    // The box has its own Ctrl+Z (undo); the window's comes first.
    p.press(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(QApplication::focusWidget(), p.window->AdrockComboBox1);
    p.press(Qt::Key_G, Qt::ControlModifier);
    QCOMPARE(QApplication::focusWidget(), p.box());

    PrintDialogCloser closer;
    closer.arm();
    // The press returns after the dialog has come and gone in its own modal loop, so the closer
    // can be asked right away.
    p.press(Qt::Key_P, Qt::ControlModifier);
    QVERIFY(closer.seen);
    // The offscreen platform gives the window its activation back only when asked.
    QApplication::setActiveWindow(p.window.get());
    QVERIFY(QTest::qWaitForWindowActive(p.window.get()));
    QCOMPARE(QApplication::focusWidget(), p.box());

    // From the zoom list as well.
    p.press(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(QApplication::focusWidget(), p.window->AdrockComboBox1);
    // Cleared and armed anew, or the first dialog's result would pass for the second's.
    closer.seen = false;
    closer.arm();
    p.press(Qt::Key_P, Qt::ControlModifier);
    QVERIFY(closer.seen);
    QCOMPARE(p.generations, 1);
    QVERIFY(feedback.errors.isEmpty());
    // An Enter that reaches the box counts one beep in typedPageIsGoneTo; the shortcuts must not
    // count any.
    QCOMPARE(feedback.beeps, 0);
}

void TestPreview7::zoomItems_data()
{
    QTest::addColumn<int>("item");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("setting");
    QTest::addColumn<int>("percent");
    // Page width and whole page give a percentage that depends on the window's size, so their rows
    // carry 0 and zoomItems leaves the percentage unchecked.
    const int width = int(Zoom::PageWidth);
    const int whole = int(Zoom::WholePage);
    const int percentage = int(Zoom::Percentage);
    QTest::newRow("page width") << 0 << "Largura da Página" << width << 0;
    QTest::newRow("whole page") << 1 << "Página Inteira" << whole << 0;
    // Items 2 and 7 both give 100 %, so the comparison of the item's text is what tells them
    // apart.
    QTest::newRow("normal size is 100 %") << 2 << "Tamanho Normal" << percentage << 100;
    QTest::newRow("10 %") << 3 << "10%" << percentage << 10;
    QTest::newRow("25 %") << 4 << "25%" << percentage << 25;
    QTest::newRow("50 %") << 5 << "50%" << percentage << 50;
    QTest::newRow("75 %") << 6 << "75%" << percentage << 75;
    QTest::newRow("100 %") << 7 << "100%" << percentage << 100;
    QTest::newRow("150 %") << 8 << "150%" << percentage << 150;
}

void TestPreview7::zoomItems()
{
    QFETCH(int, item);
    QFETCH(QString, text);
    QFETCH(int, setting);
    QFETCH(int, percent);
    ui::FeedbackRecorder feedback;
    Preview p(2);
    QVERIFY(p.openAndGenerate());
    // From a zoom that none of the items gives, so every item shows its effect.
    p.viewer()->setZoomPercentage(37);
    p.press(Qt::Key_Z, Qt::ControlModifier);

    p.chooseZoom(item);
    QCOMPARE(p.window->AdrockComboBox1->currentText(), text);
    QCOMPARE(int(p.viewer()->zoomSetting()), setting);
    if (percent)
        QCOMPARE(p.viewer()->zoomPercentage(), percent);
    QCOMPARE(QApplication::focusWidget(), p.box());
    // Changing the zoom shows the pages already made; it does not run the report again.
    QCOMPARE(p.generations, 1);
}

void TestPreview7::boxFollowsTheViewer()
{
    ui::FeedbackRecorder feedback;
    Preview p(3);
    QVERIFY(p.openAndGenerate());
    // Each step starts from the page the one before it left. From page 1, SpeedButton5 goes to 2
    // and 3 and then stays at the last; SpeedButton4 goes back to 2; SpeedButton3 goes to 1, where
    // SpeedButton4 stays; SpeedButton6 goes to 3. The order therefore matters when a step is
    // added.
    const struct
    {
        TSpeedButton *button;
        const char *page;
    } steps[] = {
        {p.window->SpeedButton5, "2"}, {p.window->SpeedButton5, "3"}, {p.window->SpeedButton5, "3"},
        {p.window->SpeedButton4, "2"}, {p.window->SpeedButton3, "1"}, {p.window->SpeedButton4, "1"},
        {p.window->SpeedButton6, "3"},
    };
    for (const auto &step : steps) {
        QTest::mouseClick(step.button, Qt::LeftButton);
        QCOMPARE(p.viewer()->absolutePageNo(), QString(step.page).toInt());
        QCOMPARE(p.box()->text(), QString(step.page));
        // The buttons take no focus, and the box keeps its number selected.
        QCOMPARE(QApplication::focusWidget(), p.box());
        QCOMPARE(p.box()->selectedText(), QString(step.page));
    }
    QCOMPARE(p.window->L_Status->text(), QStringLiteral("Página 3 de 3"));
    // Without the focus the box still follows.
    p.press(Qt::Key_Z, Qt::ControlModifier);
    QTest::mouseClick(p.window->SpeedButton3, Qt::LeftButton);
    QCOMPARE(p.box()->text(), QStringLiteral("1"));
    QVERIFY(feedback.errors.isEmpty());
}

void TestPreview7::typedPageIsGoneTo_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("page");
    QTest::newRow("Enter") << "3"
                           << "enter" << 3;
    QTest::newRow("Enter on the keypad") << "3"
                                         << "keypad enter" << 3;
    QTest::newRow("Tab") << "3"
                         << "tab" << 3;
    // The test starts on page 2 and no row expects page 2, so a typed number that is ignored
    // cannot pass.
    QTest::newRow("click on the zoom list") << "1"
                                            << "click" << 1;
    // Numbers outside the report are brought to the nearest page without an error: 9 of 3 gives 3,
    // and 0 gives 1.
    QTest::newRow("beyond the last page shows the last") << "9"
                                                         << "enter" << 3;
    QTest::newRow("page 0 shows the first") << "0"
                                            << "enter" << 1;
    QTest::newRow("an emptied box shows the first") << ""
                                                    << "tab" << 1;
}

void TestPreview7::typedPageIsGoneTo()
{
    QFETCH(QString, typed);
    QFETCH(QString, how);
    QFETCH(int, page);
    ui::FeedbackRecorder feedback;
    Preview p(3);
    QVERIFY(p.openAndGenerate());
    QTest::mouseClick(p.window->SpeedButton5, Qt::LeftButton);
    QCOMPARE(p.viewer()->absolutePageNo(), 2);

    // The click on the button left "2" selected, so typing "3" replaces it and does not make "23";
    // Delete empties the box for the same reason.
    if (typed.isEmpty())
        p.press(Qt::Key_Delete);
    else
        p.type(typed);
    // Typing alone turns no page; that waits for Enter or for the box to lose the focus.
    QCOMPARE(p.viewer()->absolutePageNo(), 2);
    if (how == "enter" || how == "keypad enter") {
        p.press(Qt::Key_Enter, how == "enter" ? Qt::NoModifier : Qt::KeypadModifier);
        // Enter goes to the page but keeps the user in the box, with the number selected for the
        // next one.
        QCOMPARE(QApplication::focusWidget(), p.box());
        QCOMPARE(p.box()->selectedText(), QString::number(page));
        // The box still sees the Enter, and a page box has no use for it.
        QCOMPARE(feedback.beeps, 1);
    } else if (how == "tab") {
        p.press(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), p.window->AdrockComboBox1);
        QCOMPARE(feedback.beeps, 0);
    } else {
        QTest::mouseClick(p.window->AdrockComboBox1, Qt::LeftButton);
        // The click opens the list as well as taking the focus; the list is closed again without a
        // choice, so the zoom stays as it was.
        p.window->AdrockComboBox1->hidePopup();
        QVERIFY(!p.box()->hasFocus());
    }
    QCOMPARE(p.viewer()->absolutePageNo(), page);
    // The box shows the page gone to, not the text typed: "9" has become "3", and an empty box
    // "1".
    QCOMPARE(p.box()->text(), QString::number(page));
    QVERIFY(feedback.errors.isEmpty());
}

void TestPreview7::pageValueThatIsNoIntegerShowsAnError_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("byEnter");
    // The largest 32-bit integer is 2147483647, so 3e9 is a number but no page number. Enter and
    // Tab are both tried, because either one makes the box hand over its value.
    QTest::newRow("beyond an integer, Enter") << 3e9 << "3000000000" << true;
    QTest::newRow("beyond an integer, Tab") << 3e9 << "3000000000" << false;
    QTest::newRow("written with an exponent") << 1e20 << "1E+20" << true;
}

void TestPreview7::pageValueThatIsNoIntegerShowsAnError()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QFETCH(bool, byEnter);
    ui::FeedbackRecorder feedback;
    Preview p(3);
    QVERIFY(p.openAndGenerate());
    QTest::mouseClick(p.window->SpeedButton5, Qt::LeftButton);

    // Only a program can put such a number in a box this narrow.
    p.box()->setValue(value);
    p.press(byEnter ? Qt::Key_Return : Qt::Key_Tab);
    // Compares the whole list, so the message must come exactly once, by either key.
    QCOMPARE(feedback.errors,
             QStringList{QStringLiteral("'%1' não é um valor inteiro válido.").arg(text)});
    // The refused number leaves the viewer on the page it showed before.
    QCOMPARE(p.viewer()->absolutePageNo(), 2);
    QVERIFY(p.window->isVisible());
}

void TestPreview7::keysScrollAndPage_data()
{
    // Positions are given in steps of the scroll bar, not pixels, so the rows hold for any window
    // size.
    QTest::addColumn<int>("zoom");
    QTest::addColumn<int>("startPage");
    QTest::addColumn<int>("startPosition"); // in lines (the scroll bar's step); -1: the bottom
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("page");
    QTest::addColumn<int>(
        "position"); // in lines; -1: the bottom; vertical, or horizontal for Left and Right

    const int none = Qt::NoModifier;
    const int ctrl = Qt::ControlModifier;
    const int bottom = -1;
    const int width = 300; // per cent: a page several screens long
    // pageDownMovesAScreen wants the same key to move 80 to 100 percent of the visible height. The
    // two agree only while ten steps make up about a screen, so a change to the step or to the
    // number of steps concerns both tests.
    QTest::newRow("Page Down within a page: ten lines")
        << width << 2 << 0 << int(Qt::Key_PageDown) << none << 2 << 10;
    QTest::newRow("Page Down at the bottom: top of the next page")
        << width << 2 << bottom << int(Qt::Key_PageDown) << none << 3 << 0;
    QTest::newRow("Page Up within a page: ten lines")
        << width << 2 << 15 << int(Qt::Key_PageUp) << none << 2 << 5;
    QTest::newRow("Page Up at the top: bottom of the previous page")
        << width << 2 << 0 << int(Qt::Key_PageUp) << none << 1 << bottom;
    // Three lines from the top, ten lines up would lead to -7; the view stops at 0 and stays on
    // page 2 instead of turning to page 1.
    QTest::newRow("Page Up near the top stops at the top")
        << width << 2 << 3 << int(Qt::Key_PageUp) << none << 2 << 0;
    QTest::newRow("Ctrl+Home: first page")
        << width << 2 << 5 << int(Qt::Key_Home) << ctrl << 1 << 5;
    QTest::newRow("Ctrl+End: last page") << width << 2 << 5 << int(Qt::Key_End) << ctrl << 3 << 5;
    // A key from the keypad brings an extra modifier, which must not keep it from being taken for
    // Ctrl+End.
    QTest::newRow("Ctrl+End on the keypad: last page")
        << width << 2 << 5 << int(Qt::Key_End) << int(ctrl | Qt::KeypadModifier) << 3 << 5;
    QTest::newRow("Home: top of the page")
        << width << 2 << 5 << int(Qt::Key_Home) << none << 2 << 0;
    QTest::newRow("End: bottom of the page")
        << width << 2 << 5 << int(Qt::Key_End) << none << 2 << bottom;
    // Shift takes the jump to the last page away from Ctrl+End: it then scrolls within the page
    // like a plain End.
    QTest::newRow("Ctrl+Shift+End: bottom of the page")
        << width << 2 << 5 << int(Qt::Key_End) << int(ctrl | Qt::ShiftModifier) << 2 << bottom;
    QTest::newRow("Shift+Home: top of the page")
        << width << 2 << 5 << int(Qt::Key_Home) << int(Qt::ShiftModifier) << 2 << 0;
    QTest::newRow("Up: one line") << width << 2 << 5 << int(Qt::Key_Up) << none << 2 << 4;
    QTest::newRow("Down: one line") << width << 2 << 5 << int(Qt::Key_Down) << none << 2 << 6;
    // Wide enough to scroll sideways also on a maximized window of a wide screen.
    QTest::newRow("Left: one line") << 300 << 2 << 5 << int(Qt::Key_Left) << none << 2 << 4;
    QTest::newRow("Right: one line") << 300 << 2 << 5 << int(Qt::Key_Right) << none << 2 << 6;
}

void TestPreview7::keysScrollAndPage()
{
    QFETCH(int, zoom);
    QFETCH(int, startPage);
    QFETCH(int, startPosition);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, page);
    QFETCH(int, position);
    ui::FeedbackRecorder feedback;
    Preview p(3);
    QVERIFY(p.openAndGenerate());
    if (zoom)
        p.viewer()->setZoomPercentage(zoom);
    const bool sideways = key == Qt::Key_Left || key == Qt::Key_Right;
    QScrollBar *bar = sideways ? p.horizontal() : p.vertical();
    // Read after the zoom is set, since the scroll bar's step and range may change with it.
    const int line = bar->singleStep();
    // Leaves room for the largest start, 15 lines, and for a move of ten from the top. On a
    // shorter page the bar would cut the values off and the rows would compare the wrong thing.
    QVERIFY2(bar->maximum() > 20 * line, "the page must be long enough to scroll");

    // The page comes first, so that the position, the bottom above all, is set within that page's
    // own range.
    p.viewer()->gotoPage(startPage);
    bar->setValue(startPosition == -1 ? bar->maximum() : startPosition * line);
    p.press(Qt::Key(key), Qt::KeyboardModifiers(modifiers));

    QCOMPARE(p.viewer()->absolutePageNo(), page);
    QCOMPARE(p.box()->text(), QString::number(page));
    // The maximum is asked again here, because the key may have led to another page.
    QCOMPARE(bar->value(), position == -1 ? bar->maximum() : position * line);
    QCOMPARE(QApplication::focusWidget(), p.box());
    QVERIFY(feedback.errors.isEmpty());
}

// Page Down shows about the next screen on a small window and a large
// screen alike (it took twelve presses a page on 2560x1440), keeping a
// little of the last one in sight.
void TestPreview7::pageDownMovesAScreen_data()
{
    QTest::addColumn<QSize>("window");
    QTest::newRow("small window") << QSize(640, 400);
    QTest::newRow("laptop") << QSize(1366, 740);
    QTest::newRow("large screen") << QSize(2560, 1400);
}

void TestPreview7::pageDownMovesAScreen()
{
    QFETCH(QSize, window);
    Preview p(3);
    QVERIFY(p.openAndGenerate());
    p.window->resize(window);
    // The window was shown maximized, and its new size may arrive only with later events; the
    // viewport is measured after that.
    QTRY_COMPARE(p.window->size(), window);
    p.viewer()->setZoomPercentage(300);
    QScrollBar *bar = p.vertical();
    const int visible = p.viewer()->viewport()->height();
    // Otherwise the bottom of the page could stop Page Down early and the move would look too
    // short.
    QVERIFY2(bar->maximum() > 2 * visible, "the page must be longer than two screens");
    p.press(Qt::Key_PageDown);
    // With 500 pixels visible, for example, the move must be from 400 to 500: at least 80 percent,
    // and nothing skipped unseen.
    QVERIFY2(bar->value() >= visible * 8 / 10 && bar->value() <= visible,
             qPrintable(QStringLiteral("%1 of %2").arg(bar->value()).arg(visible)));
    p.press(Qt::Key_PageUp);
    // Page Up must undo Page Down exactly, without turning to another page.
    QCOMPARE(bar->value(), 0);
    QCOMPARE(p.viewer()->absolutePageNo(), 1);
}

void TestPreview7::generationErrorsReachTheErrorBox_data()
{
    QTest::addColumn<int>("failAtRow");
    QTest::addColumn<int>("pagesShown");
    // Row 5 fails while page 1 is being made, so no page is finished. Row 2 * 45 + 5 = 95 lies on
    // page 3, so pages 1 and 2 are there to be shown.
    QTest::newRow("on the first page") << 5 << 0;
    QTest::newRow("on a later page") << 2 * rowsPerPage + 5 << 2;
}

void TestPreview7::generationErrorsReachTheErrorBox()
{
    QFETCH(int, failAtRow);
    QFETCH(int, pagesShown);
    ui::FeedbackRecorder feedback;
    Preview p(4);
    p.failAtRow = failAtRow;
    // openAndGenerate() is not used, because the failure may come during open() or later in the
    // event loop; the checks below wait for either.
    QVERIFY(p.open());
    QTRY_COMPARE(feedback.errors, QStringList{QStringLiteral("Campo inexistente: PESO")});
    QTRY_VERIFY(!p.viewer()->isGenerating());
    QCOMPARE(p.window->L_Status->text(), QStringLiteral("Erro: Campo inexistente: PESO"));
    QCOMPARE(p.viewer()->pageCount(), pagesShown);
    QVERIFY(p.window->isVisible());

    // The pages that were made can still be looked at; going to the end does
    // not report the same failure again.
    p.press(Qt::Key_End, Qt::ControlModifier);
    // Without a finished page the viewer still gives 1 as its page number, hence the lower limit.
    QCOMPARE(p.viewer()->absolutePageNo(), qMax(1, pagesShown));
    QCOMPARE(feedback.errors.size(), 1);
}

void TestPreview7::largeReportStaysResponsive()
{
    ui::FeedbackRecorder feedback;
    // 300 pages of 45 rows are 13500 rows, enough to be still in the making when the window is up.
    const int pages = 300;
    Preview p(pages);
    QSignalSpy statuses(p.viewer(), &report::Viewer::statusChanged);
    QVERIFY(p.open());
    // The first page shows while the rest is still being made.
    QVERIFY(p.viewer()->currentPage());
    // A condition of the checks below, not a result: on a machine that gets here with the report
    // finished, they would have nothing to wait for.
    QVERIFY2(p.viewer()->isGenerating(), "the report must outlast opening the window");
    QVERIFY(p.window->L_Status->text().startsWith(QStringLiteral("Gerando página ")));

    // Printing waits for the whole report.
    PrintDialogCloser closer;
    closer.arm();
    p.press(Qt::Key_P, Qt::ControlModifier);
    // Lets the closer's zero timer fire and look for a dialog; without a turn of the event loop
    // `seen` would be false in any case.
    QTest::qWait(1);
    QVERIFY(!closer.seen);

    // Going to the last page lets the status line count up to it.
    statuses.clear();
    p.press(Qt::Key_End, Qt::ControlModifier);
    // The last page is not known yet: the viewer stays on page 1 and jumps once the report is
    // complete.
    QCOMPARE(p.viewer()->absolutePageNo(), 1);
    QTRY_COMPARE(p.viewer()->absolutePageNo(), pages);
    QCOMPARE(p.box()->text(), QString::number(pages));
    QCOMPARE(p.window->L_Status->text(), QStringLiteral("Página %1 de %1").arg(pages));
    QStringList counting;
    for (const QList<QVariant> &status : statuses) {
        if (status.first().toString().startsWith(QStringLiteral("Gerando página ")))
            counting << status.first().toString();
    }
    // More than ten messages show that the line kept moving during the wait and was not just set
    // at the start and the end.
    QVERIFY(counting.size() > 10);
    QCOMPARE(counting.last(), QStringLiteral("Gerando página %1...").arg(pages));

    // Other paging while it waits cancels the jump.
    Preview q(pages);
    QVERIFY(q.open());
    QVERIFY(q.viewer()->isGenerating());
    // SpeedButton6 asks for the last page, which is not made yet. SpeedButton5 then goes from page
    // 1 to 2 and drops that request; had it stayed pending, the viewer would end on page 300.
    QTest::mouseClick(q.window->SpeedButton6, Qt::LeftButton);
    QTest::mouseClick(q.window->SpeedButton5, Qt::LeftButton);
    QTRY_VERIFY(!q.viewer()->isGenerating());
    QCOMPARE(q.viewer()->absolutePageNo(), 2);
    QVERIFY(feedback.errors.isEmpty());
}

// The first page and the printing show the wait cursor; the window and the
// print dialog, where the user works, do not.
void TestPreview7::waitCursorWhileGeneratingAndPrinting()
{
    // Gives the shape of the application's override cursor, or -1 when none is set.
    const auto cursor = [] {
        const QCursor *c = QGuiApplication::overrideCursor();
        return c ? int(c->shape()) : -1;
    };
    Preview p(3);
    QList<int> seen;
    // Replaces the callback that Preview installed, so it has to count the generation itself.
    p.report.setBeforePrint([&] {
        ++p.generations;
        seen.append(cursor());
    });
    QVERIFY(p.openAndGenerate());
    QCOMPARE(seen, QList<int>{Qt::WaitCursor});
    QCOMPARE(cursor(), -1);

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("previa.pdf"));
    // Neither a cursor shape nor the -1 for no cursor, so a dialog that never opened fails the
    // comparison below.
    int inDialog = -2;
    // Has to be set up before Ctrl+P, which does not return until the dialog is closed. It fills
    // in a file name, so that the printing goes to a PDF.
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<report::PrintDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        inDialog = cursor();
        dialog->findChild<QCheckBox *>(QStringLiteral("toFile"))->setChecked(true);
        dialog->findChild<QLineEdit *>(QStringLiteral("fileName"))->setText(pdf);
        dialog->accept();
    });
    p.press(Qt::Key_P, Qt::ControlModifier);
    QCOMPARE(inDialog, -1);
    // The size is 0 for a file that does not exist, so this also shows that something was printed.
    QVERIFY(QFileInfo(pdf).size() > 0);
    // The first entry is from showing the report, the second from printing it, which runs it
    // again.
    QCOMPARE(seen, (QList<int>{Qt::WaitCursor, Qt::WaitCursor}));
    QCOMPARE(cursor(), -1);
}

// Ctrl+F opens the find window over the preview; Enter and F3 go from match
// to match, the page box following; a text found nowhere says so.
void TestPreview7::findFromTheMenuAndByKeys()
{
    ui::FeedbackRecorder feedback;
    Preview p(4);
    QVERIFY(p.openAndGenerate());
    p.press(Qt::Key_F, Qt::ControlModifier);
    TCF_Localizar7 *find = p.window->CF_Localizar7;
    QVERIFY(find);
    QTRY_VERIFY(find->isVisible());
    // The find window is activated explicitly, because press() and type() send their keys to the
    // application's focus widget.
    QApplication::setActiveWindow(find);
    QVERIFY(QTest::qWaitForWindowActive(find));
    QCOMPARE(QApplication::focusWidget(), find->Word_Search);
    // With nothing typed there is nothing to look for, so the button stays off until there is
    // text.
    QVERIFY(!find->B_Localiza->isEnabled());

    // Rows 46 and 146 lie on pages 2 and 4.
    p.type(QStringLiteral("46"));
    QVERIFY(find->B_Localiza->isEnabled());
    p.press(Qt::Key_Return);
    // The search runs on in the event loop after the key press; page, match and status are settled
    // only when it has ended.
    QTRY_VERIFY(!p.viewer()->isFinding());
    QCOMPARE(p.viewer()->absolutePageNo(), 2);
    QCOMPARE(p.box()->text(), QStringLiteral("2"));
    QVERIFY(p.viewer()->currentMatch());
    QCOMPARE(find->L_Status->text(), QStringLiteral("Página 2."));
    // The focus stays in the search text, so that Enter can be pressed again for the next match.
    QCOMPARE(QApplication::focusWidget(), find->Word_Search);
    p.press(Qt::Key_F3);
    QTRY_VERIFY(!p.viewer()->isFinding());
    // Among rows 1 to 180 only 46 and 146 contain "46", and (146 - 1) / 45 + 1 gives page 4.
    QCOMPARE(p.viewer()->absolutePageNo(), 4);
    // Around from the end, told so; then from the preview window itself.
    p.press(Qt::Key_Return);
    QTRY_VERIFY(!p.viewer()->isFinding());
    QCOMPARE(p.viewer()->absolutePageNo(), 2);
    QCOMPARE(find->L_Status->text(), QStringLiteral("Página 2 (continuando do início)."));
    QApplication::setActiveWindow(p.window.get());
    QVERIFY(QTest::qWaitForWindowActive(p.window.get()));
    p.press(Qt::Key_F3);
    QTRY_VERIFY(!p.viewer()->isFinding());
    QCOMPARE(p.viewer()->absolutePageNo(), 4);
    QCOMPARE(p.box()->text(), QStringLiteral("4"));

    // Loose matching ignores case and accents; as typed, the upper case is nowhere.
    QApplication::setActiveWindow(find);
    QVERIFY(QTest::qWaitForWindowActive(find));
    find->Word_Search->selectAll();
    p.type(QStringLiteral("FIGADO 10"));
    p.press(Qt::Key_Return);
    QTRY_VERIFY(!p.viewer()->isFinding());
    // The search goes on from row 146. Rows 100 to 109 lie before it, so it runs past the end and
    // starts over, and finds row 10 on page 1.
    QCOMPARE(p.viewer()->absolutePageNo(), 1);
    QCOMPARE(find->L_Status->text(), QStringLiteral("Página 1 (continuando do início)."));
    QTest::mouseClick(find->chkIdentico, Qt::LeftButton);
    QVERIFY(find->chkIdentico->isChecked());
    // The click may have left the focus on the check box; Enter is meant for the search text.
    find->Word_Search->setFocus();
    p.press(Qt::Key_Return);
    QTRY_VERIFY(!p.viewer()->isFinding());
    QCOMPARE(find->L_Status->text(), QStringLiteral("Texto não encontrado."));
    // A search without a result does not move the viewer.
    QCOMPARE(p.viewer()->absolutePageNo(), 1);

    // Esc closes the find window only; the match stays marked.
    p.press(Qt::Key_Escape);
    QTRY_VERIFY(!find->isVisible());
    QVERIFY(p.window->isVisible());
    QVERIFY(p.viewer()->currentMatch());
    QCOMPARE(p.generations, 1);
    QVERIFY(feedback.errors.isEmpty());

    // F3 with the find window closed and the text nowhere: the window comes
    // back to say so, rather than nothing happening.
    QApplication::setActiveWindow(p.window.get());
    QVERIFY(QTest::qWaitForWindowActive(p.window.get()));
    // Searches for the last text again, with chkIdentico still checked, so it must fail as before.
    p.press(Qt::Key_F3);
    QTRY_VERIFY(!p.viewer()->isFinding());
    QTRY_VERIFY(find->isVisible());
    QCOMPARE(find->L_Status->text(), QStringLiteral("Texto não encontrado."));
}

// The pane of thumbnails lies beside the viewer, between the tool bar and
// the status line, which keep their places; a click on a picture goes to its
// page and the page box follows.
void TestPreview7::thumbnailsBesideTheViewer()
{
    ui::FeedbackRecorder feedback;
    Preview p(5);
    QVERIFY(p.open());
    report::ThumbnailView *pane = p.window->ppThumbnails;
    const QRect toolBar = p.window->ToolBar1->geometry();
    const QRect status = p.window->Panel1->geometry();
    const QRect client = p.window->rect();
    QCOMPARE(toolBar, QRect(0, 0, client.width(), 55));
    QCOMPARE(status, QRect(0, client.height() - 15, client.width(), 15));
    QVERIFY(pane->isVisible());
    QVERIFY(pane->width() > 50);
    // The pane and the viewer lie inside other widgets, so their own geometry is relative to
    // those; both are mapped to the window to be compared with the tool bar and status line.
    const QRect paneArea(pane->mapTo(p.window.get(), QPoint()), pane->size());
    const QRect viewerArea(p.viewer()->mapTo(p.window.get(), QPoint()), p.viewer()->size());
    QCOMPARE(paneArea.top(), 55);
    // QRect's bottom is the last row inside the rectangle, so one less than the status line's top
    // means that they touch.
    QCOMPARE(paneArea.bottom(), status.top() - 1);
    QVERIFY(paneArea.right() < viewerArea.left());
    QCOMPARE(viewerArea.right(), client.right());
    // A click on a picture must not take the focus from the page box, where the paging keys are
    // handled.
    QCOMPARE(pane->focusPolicy(), Qt::NoFocus);

    QTRY_VERIFY(!p.viewer()->isGenerating());
    QCOMPARE(pane->pageCount(), 5);
    // Cells count from 0 and pages from 1: cell 2 is page 3.
    QTest::mouseClick(pane->viewport(), Qt::LeftButton, {}, pane->cellRect(2).center());
    QCOMPARE(p.viewer()->absolutePageNo(), 3);
    QCOMPARE(p.box()->text(), QStringLiteral("3"));
    // Paging in the box moves the pane's mark.
    p.press(Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(p.viewer()->absolutePageNo(), 5);
    const QRect last = pane->cellRect(4);
    // The mark on page 5 is of use only when its picture is in sight, so the pane must have
    // scrolled the whole cell into view.
    QVERIFY(last.top() >= 0 && last.bottom() < pane->viewport()->height());

    // Narrowing the pane leaves tool bar and status line as they were.
    QList<int> sizes = p.window->Splitter1->sizes();
    // Gives the pane's width to the viewer; the sum stays the same, so the splitter has nothing to
    // share out anew.
    p.window->Splitter1->setSizes({0, sizes[0] + sizes[1]});
    QCOMPARE(p.window->ToolBar1->geometry(), toolBar);
    QCOMPARE(p.window->Panel1->geometry(), status);
    QCOMPARE(p.generations, 1);
    QVERIFY(feedback.errors.isEmpty());
}

// A saved archive file shows in the window as the report did: the pane of
// pictures, paging, find; driven by the user's events inside the modal loop.
void TestPreview7::archiveFileInThePreview()
{
    ui::FeedbackRecorder feedback;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("relatorio.raf"));
    {
        Preview source(4);
        report::ArchiveDevice archive(path, QStringLiteral("Mapeamento"));
        report::PageDevice::print(source.report, archive);
    }
    TCF_Preview7 window(nullptr);
    QPointer<TCF_Preview7> alive = &window;
    QStringList seen;
    QTimer poll;
    poll.setInterval(10);
    // ExecuteArchive blocks like Execute, so the user's whole session runs in this one tick of the
    // timer. `seen` notes what the window shows on the way and is compared after the call has
    // returned.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (QApplication::focusWidget() != window.NumEdit1)
            return;
        poll.stop();
        report::Viewer *viewer = window.ppViewer1;
        seen << window.L_Status->text() << QString::number(window.ppThumbnails->pageCount());
        QTest::mouseClick(window.ppThumbnails->viewport(), Qt::LeftButton, {},
                          window.ppThumbnails->cellRect(2).center());
        seen << window.NumEdit1->text();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::ControlModifier);
        TCF_Localizar7 *find = window.CF_Localizar7;
        QApplication::setActiveWindow(find);
        // Leaving here cuts `seen` short, and the comparison at the end then reports the failure.
        if (!QTest::qWaitForWindowActive(find))
            return;
        // Typed without the accent on purpose: loose matching must work on an archive's text too.
        // Row 170 lies on page (170 - 1) / 45 + 1 = 4.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("figado 170"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        if (!QTest::qWaitFor([&] { return !viewer->isFinding(); }))
            return;
        seen << window.NumEdit1->text() << find->L_Status->text();
        // The first Esc closes the find window only. The preview is then activated, and the Esc at
        // the end closes it and lets ExecuteArchive return.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QApplication::setActiveWindow(&window);
        if (!QTest::qWaitForWindowActive(&window))
            return;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home, Qt::ControlModifier);
        seen << window.NumEdit1->text();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    });
    poll.start();
    QTimer::singleShot(10000, [&] {
        if (alive && alive->isVisible())
            alive->close();
    });
    window.ExecuteArchive(path);
    // In order: the status line, the number of pictures, the box after the click on the third
    // picture, the box and the find window's status after the search, and the box after Ctrl+Home.
    QCOMPARE(seen, (QStringList{"Página 1 de 4", "4", "3", "4", "Página 4.", "1"}));
    QVERIFY(!window.isVisible());
    QVERIFY(feedback.errors.isEmpty());
}

void TestPreview7::damagedArchiveFile_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message");
    // The damaged content is made from an archive that was really written, so it differs from a
    // good one in a single byte.
    QByteArray whole;
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a.raf"));
        Preview source(1);
        report::ArchiveDevice archive(path, QStringLiteral("Mapeamento"));
        report::PageDevice::print(source.report, archive);
        QFile f(path);
        if (f.open(QIODevice::ReadOnly))
            whole = f.readAll();
    }
    QByteArray damaged = whole;
    // The first page's compressed bytes, after signature, version, name
    // (length and UTF-16), page mark, sizes and checksum.
    const qsizetype content = 4 + 2 + 4 + 2 * QStringLiteral("Mapeamento").size() + 1 + 12;
    // XOR with a value other than 0 changes the byte whatever it was. Being within the page's
    // data, it leaves the signature and sizes alone, so the message must name the page.
    damaged[content + 10] = char(damaged[content + 10] ^ 0x55);
    QTest::newRow("a PDF") << QByteArray("%PDF-1.4\n%\xe2\xe3\n1 0 obj")
                           << "assinatura desconhecida";
    QTest::newRow("a page's bytes changed") << damaged << "página 1 danificada";
}

// A damaged or foreign file: a clear message, and no window ever shows.
void TestPreview7::damagedArchiveFile()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("danificado.raf"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
    // Closing writes out what QFile still holds in its buffer, before the window reads the same
    // path.
    f.close();
    TCF_Preview7 window(nullptr);
    bool shown = false;
    QTimer::singleShot(0, [&] {
        shown = window.isVisible();
        window.close();
    });
    try {
        window.ExecuteArchive(path);
        // Reached only if the call returns normally, which must not happen for these files.
        QFAIL("no error");
    } catch (const report::ReportError &e) {
        // The two-argument arg() fills in both places in one pass, so a percent sign in the path
        // cannot be taken for a placeholder. what() is read as UTF-8 because of the accents.
        QCOMPARE(QString::fromUtf8(e.what()),
                 QStringLiteral("O arquivo \"%1\" não é um arquivo de relatório válido: %2.")
                     .arg(path, message));
    }
    QVERIFY(!shown);
    QVERIFY(!window.isVisible());
}

// As the class is declared in this .cpp file, its moc output has to be included below it.
QTEST_MAIN(TestPreview7)
#include "tst_Preview7.moc"
