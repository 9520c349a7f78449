/*
 * Drives the number box with real key presses, clicks and focus changes, and checks its text,
 * caret, value and painting. Most slots open a small window, enter the box by Tab, feed it a
 * script of keys and then compare. A feedback recorder, usually created just before the step under
 * test, counts the beeps and errors from there on. Focus events need an active window, so opening
 * must succeed before the box is entered. The default locale is Brazilian for the whole run, hence
 * the decimal commas; the one slot that changes it puts it back.
 */
#include "forms/NumEdit.h"
#include "platform/ui/FeedbackRecorder.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace {

// A window with a plain edit before the box in tab order, so that the box is
// entered and left by real Tab presses.
struct Window
{
    // Held by value and parent of both edits, so it deletes them when the struct goes out of
    // scope.
    QWidget window;
    QLineEdit *other;
    TNumEdit *box;
    // Raised by the box's own OnEnter and OnExit. outOfRange stays 0 unless a test installs a
    // handler that raises it.
    int enters = 0;
    int exits = 0;
    int outOfRange = 0;

    // The width matters only to tests that compare painting or fill the box. The default leaves
    // ample room for the numbers typed elsewhere.
    explicit Window(int boxWidth = 300)
    {
        // Created before the box, which puts it first in the tab order: Tab leads from here to the
        // box and from the box back here.
        other = new QLineEdit(&window);
        other->setGeometry(0, 0, 120, 24);
        box = new TNumEdit(&window);
        box->setGeometry(0, 30, boxWidth, 24);
        // The handlers hold a pointer to this struct, so it has to stay where it was built.
        box->OnEnter = [this](TNumEdit *) { ++enters; };
        box->OnExit = [this](TNumEdit *) { ++exits; };
        window.resize(boxWidth + 20, 70);
    }

    // Reports failure through its result because QVERIFY cannot be used in a function returning
    // bool. Callers wrap the call in QVERIFY themselves.
    bool open()
    {
        window.show();
        // Asked for explicitly, since an offscreen platform has no window manager to activate the
        // window.
        QApplication::setActiveWindow(&window);
        if (!QTest::qWaitForWindowActive(&window))
            return false;
        // The focus starts in the plain edit, so the first Tab is a true entry into the box and is
        // counted as such.
        other->setFocus();
        return other->hasFocus();
    }

    void enterByTab() { QTest::keyClick(other, Qt::Key_Tab); }
    // Sends Tab to the box but does not promise that the focus leaves: a value out of range keeps
    // it there, and the tests check for that afterwards.
    void leaveByTab() { QTest::keyClick(box, Qt::Key_Tab); }
};

// Letters stand for keys: H Home, E End, L Left, R Right, B Backspace,
// N Enter, C Ctrl+C, V Ctrl+V, W Ctrl+Backspace, D Ctrl+Delete; every other
// character is typed as it is.
void press(QWidget *widget, const QString &script)
{
    // \"HR-\" for example presses Home, Right and then the minus key. The capitals used as
    // commands cannot be typed as text, but small letters can.
    for (const QChar c : script) {
        switch (c.unicode()) {
        case 'H':
            QTest::keyClick(widget, Qt::Key_Home);
            break;
        case 'E':
            QTest::keyClick(widget, Qt::Key_End);
            break;
        case 'L':
            QTest::keyClick(widget, Qt::Key_Left);
            break;
        case 'R':
            QTest::keyClick(widget, Qt::Key_Right);
            break;
        case 'B':
            QTest::keyClick(widget, Qt::Key_Backspace);
            break;
        case 'N':
            QTest::keyClick(widget, Qt::Key_Return);
            break;
        case 'C':
            QTest::keyClick(widget, Qt::Key_C, Qt::ControlModifier);
            break;
        case 'V':
            QTest::keyClick(widget, Qt::Key_V, Qt::ControlModifier);
            break;
        case 'W':
            QTest::keyClick(widget, Qt::Key_Backspace, Qt::ControlModifier);
            break;
        case 'D':
            QTest::keyClick(widget, Qt::Key_Delete, Qt::ControlModifier);
            break;
        default:
            // Only Latin-1 characters survive this conversion, so scripts must not contain others.
            QTest::keyClick(widget, c.toLatin1());
            break;
        }
    }
}

// The box without its frame, which the style draws differently with the focus.
QImage inside(QWidget *widget)
{
    // One fixed pixel format for all pictures, so that two of them can be compared directly.
    const QImage image = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    return image.copy(image.rect().adjusted(3, 3, -3, -3));
}

int darkest(const QImage &image)
{
    // Starts at white and can only fall, so a picture without text gives the background's grey, or
    // 255 if it has no pixels.
    int gray = 255;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            gray = qMin(gray, qGray(image.pixel(x, y)));
    return gray;
}

} // namespace

// Every slot builds its own box, so no text, bounds or handlers pass from one to another. Only the
// locale and the clipboard are shared.
class TstNumEdit : public QObject
{
    Q_OBJECT

private slots:
    // Set before any box exists, because the expected texts of nearly all slots are written the
    // Brazilian way.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil)); }

    void defaults();
    void keys_data();
    void keys();
    void onKeyPressRunsBeforeTheRules();
    void entering_data();
    void entering();
    void leaving_data();
    void leaving();
    void aMessageBoxInOnOutOfRangeKeepsTheBoxEntered();
    void aBoxThatCannotKeepTheFocusLetsItGo_data();
    void aBoxThatCannotKeepTheFocusLetsItGo();
    void anErrorInAHandlerGoesToTheErrorBox();
    void paintsTheValueWhereTheEditBoxPutsItsText_data();
    void paintsTheValueWhereTheEditBoxPutsItsText();
    void disabledPaintsInGreyText();
    void textWiderThanTheBoxCannotBeTyped();
    void aValueTooLargeToReadBack();
    void badPropertyValuesAreRefused();
    void regionalSeparators_data();
    void regionalSeparators();
};

void TstNumEdit::defaults()
{
    // Needs no window. Both bounds at 0 mean that no range is checked, as leaving() shows.
    TNumEdit box;
    QCOMPARE(box.decimals(), 2);
    QCOMPARE(box.alignment(), Qt::AlignRight);
    QVERIFY(box.showSeparator());
    QCOMPARE(box.minValue(), 0.0);
    QCOMPARE(box.maxValue(), 0.0);
    QCOMPARE(box.value(), 0.0);
    QCOMPARE(box.displayValueText(), QStringLiteral("0,00"));
}

void TstNumEdit::keys_data()
{
    QTest::addColumn<int>("decimals");
    QTest::addColumn<double>("start");
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("caret");
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("beeps");

    // Entering selects all, so the first key typed replaces the start value.
    QTest::newRow("a full stop types the comma") << 2 << 0.0 << "12."
                                                 << "12," << 3 << 12.0 << 0;
    // The decimal part is full after the 4 and the caret stands behind it, so the 5 is refused
    // with a beep.
    QTest::newRow("1, 2, comma, 3, 4, 5 leaves 12,34 and beeps") << 2 << 0.0 << "12,345"
                                                                 << "12,34" << 5 << 12.34 << 1;
    QTest::newRow("Decimals 0 refuses the comma") << 0 << 0.0 << "12,"
                                                  << "12" << 2 << 12.0 << 1;
    QTest::newRow("Decimals 0 refuses the full stop") << 0 << 0.0 << "12."
                                                      << "12" << 2 << 12.0 << 1;
    // Home and Right put the caret at 1, behind the digit 1. The sign goes in front and pushes the
    // caret to 2, so it still stands beside the same digit.
    QTest::newRow("minus in 125 gives -125 beside the same digit") << 0 << 125.0 << "HR-"
                                                                   << "-125" << 2 << -125.0 << 0;
    QTest::newRow("minus again gives 125 back, caret still beside the 1")
        << 0 << 125.0 << "HR--"
        << "125" << 1 << 125.0 << 0;
    QTest::newRow("minus in 0 changes and types nothing") << 0 << 0.0 << "E-"
                                                          << "0" << 1 << 0.0 << 0;
    // The whole text is selected on entry, so here the minus replaces it instead of changing the
    // sign of 125.
    QTest::newRow("minus over the whole text leaves a lone minus worth 0") << 0 << 125.0 << "-"
                                                                           << "-" << 1 << 0.0 << 0;
    QTest::newRow("a digit in front of the minus sign is refused") << 0 << -5.0 << "H7"
                                                                   << "-5" << 0 << -5.0 << 1;
    // With the caret at 1, the comma makes 1,234 out of 1234. Only two decimals may stay, so the 4
    // is cut off and the caret ends behind the comma.
    QTest::newRow("the comma after the 1 in 1234 gives 1,23") << 2 << 0.0 << "1234HR,"
                                                              << "1,23" << 2 << 1.23 << 0;
    QTest::newRow("a second comma moves the caret behind the first") << 2 << 12.5 << "H,"
                                                                     << "12,50" << 3 << 12.5 << 0;
    // End and Left put the caret at 4. Inserting the 7 gives 12,570, and the last digit drops out
    // to keep two decimals.
    QTest::newRow("7 between the 5 and the 0 gives 12,57") << 2 << 12.5 << "EL7"
                                                           << "12,57" << 5 << 12.57 << 0;
    // The caret is at 3, right behind the comma. The 7 makes 12,750 and the final 0 falls away, so
    // typing in a full decimal part overwrites from the right.
    QTest::newRow("7 right after the comma pushes out the last digit")
        << 2 << 12.5 << "HRRR7"
        << "12,75" << 4 << 12.75 << 0;
    // The box does not fill up the missing decimal while it is being edited: the text stays 12,0
    // with one decimal.
    QTest::newRow("Backspace in a full decimal part deletes one character")
        << 2 << 12.5 << "ELB"
        << "12,0" << 3 << 12.0 << 0;
    // No End comes first, so the whole text is still selected. A refused key must not delete the
    // selection.
    QTest::newRow("Enter is refused") << 2 << 12.5 << "N"
                                      << "12,50" << 5 << 12.5 << 1;
    QTest::newRow("letters are refused") << 2 << 12.5 << "Ea"
                                         << "12,50" << 5 << 12.5 << 1;
    QTest::newRow("Ctrl+Backspace is a refused character, no word deleted")
        << 2 << 1234.5 << "EW"
        << "1234,50" << 7 << 1234.5 << 1;
    QTest::newRow("Ctrl+Delete is refused the same way") << 2 << 1234.5 << "HD"
                                                         << "1234,50" << 0 << 1234.5 << 1;
    // Pasted group separators stay in the text, which is why the caret ends at 8, but they do not
    // count in the value.
    QTest::newRow("a pasted 1.234,56 is worth 1234.56") << 2 << 0.0 << "V"
                                                        << "1.234,56" << 8 << 1234.56 << 0;
    QTest::newRow("Ctrl+C in a full decimal part leaves the text alone")
        << 2 << 12.5 << "ELC"
        << "12,50" << 4 << 12.5 << 0;
    // The first fifteen digits are taken and the sixteenth beeps. Fifteen is what a double can
    // always give back unchanged.
    QTest::newRow("a sixteenth significant digit is refused")
        << 0 << 0.0 << "1234567890123456"
        << "123456789012345" << 15 << 123456789012345.0 << 1;
}

void TstNumEdit::keys()
{
    QFETCH(int, decimals);
    QFETCH(double, start);
    QFETCH(QString, script);
    QFETCH(QString, text);
    QFETCH(int, caret);
    QFETCH(double, value);
    QFETCH(int, beeps);

    // Only the scripts with a V use it. It is set for each row because the script with a C may
    // have copied something else.
    QGuiApplication::clipboard()->setText(QStringLiteral("1.234,56"));
    Window w;
    // The decimals come before the value: reducing them afterwards would round what the box
    // already holds.
    w.box->setDecimals(decimals);
    w.box->setValue(start);
    QVERIFY(w.open());
    w.enterByTab();
    QVERIFY(w.box->hasFocus());

    // Created after the entry, so only feedback caused by the script is counted.
    ui::FeedbackRecorder recorder;
    press(w.box, script);
    // The text is compared as well as the value, since QCOMPARE treats nearly equal doubles as
    // equal and would miss a difference in the last digits.
    QCOMPARE(w.box->text(), text);
    QCOMPARE(w.box->cursorPosition(), caret);
    QCOMPARE(w.box->value(), value);
    QCOMPARE(recorder.beeps, beeps);
    QVERIFY(recorder.errors.isEmpty());
}

void TstNumEdit::onKeyPressRunsBeforeTheRules()
{
    Window w;
    w.box->setDecimals(0);
    // x would be refused by the rules; the handler turns it into a 5 first.
    w.box->OnKeyPress = [](TNumEdit *, QChar &key) {
        if (key == QLatin1Char('x'))
            key = QLatin1Char('5');
        else if (key == QLatin1Char('9'))
            key = QChar();
    };
    QVERIFY(w.open());
    w.enterByTab();
    ui::FeedbackRecorder recorder;
    // The first x becomes a 5 and replaces the selected text, the 9 vanishes and the second x adds
    // another 5: \"55\".
    press(w.box, QStringLiteral("x9x"));
    QCOMPARE(w.box->text(), QStringLiteral("55"));
    QCOMPARE(recorder.beeps, 0);
}

void TstNumEdit::entering_data()
{
    QTest::addColumn<bool>("byMouse");
    QTest::newRow("by Tab") << false;
    QTest::newRow("by a left click") << true;
}

void TstNumEdit::entering()
{
    QFETCH(bool, byMouse);

    Window w;
    QVERIFY(w.open());
    w.enterByTab();
    // Typed without decimals, so that the next entry has something to re-format: 5 must become
    // 5,00.
    press(w.box, QStringLiteral("5"));
    w.leaveByTab();
    QCOMPARE(w.box->text(), QStringLiteral("5")); // unfocused, the text stays as typed

    // A click normally places the caret and clears the selection. The one that brings the focus
    // must leave everything selected, just as Tab does.
    if (byMouse)
        QTest::mouseClick(w.box, Qt::LeftButton, {}, QPoint(10, 12));
    else
        w.enterByTab();
    QVERIFY(w.box->hasFocus());
    QCOMPARE(w.box->text(), QStringLiteral("5,00"));
    QCOMPARE(w.box->selectedText(), QStringLiteral("5,00"));
    QCOMPARE(w.enters, 2);
    QCOMPARE(w.exits, 1);

    // Once focused, a click only places the caret.
    QTest::mouseClick(w.box, Qt::LeftButton, {}, QPoint(10, 12));
    QVERIFY(!w.box->hasSelectedText());
    QCOMPARE(w.enters, 2);
}

void TstNumEdit::leaving_data()
{
    QTest::addColumn<double>("minValue");
    QTest::addColumn<double>("maxValue");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("withHandler");
    QTest::addColumn<bool>("leaves");

    QTest::newRow("both bounds 0 switch the check off") << 0.0 << 0.0 << "-5" << true << true;
    // Only two zeros together switch the check off. Here the range runs from 1 to 0, and no value
    // can lie in it.
    QTest::newRow("MinValue 1 with MaxValue 0 fails even 5") << 1.0 << 0.0 << "5" << true << false;
    QTest::newRow("0 outside 1 to 99 calls OnOutOfRange") << 1.0 << 99.0 << "0" << true << false;
    QTest::newRow("0 outside 1 to 99 beeps without a handler")
        << 1.0 << 99.0 << "0" << false << false;
    QTest::newRow("the bounds themselves are inside") << 1.0 << 99.0 << "99" << true << true;
}

void TstNumEdit::leaving()
{
    QFETCH(double, minValue);
    QFETCH(double, maxValue);
    QFETCH(QString, typed);
    QFETCH(bool, withHandler);
    QFETCH(bool, leaves);

    Window w;
    w.box->setDecimals(0);
    w.box->setMinValue(minValue);
    w.box->setMaxValue(maxValue);
    if (withHandler)
        w.box->OnOutOfRange = [&w](TNumEdit *sender) {
            QCOMPARE(sender, w.box);
            ++w.outOfRange;
        };
    QVERIFY(w.open());
    w.enterByTab();
    // End leaves nothing selected, so a full selection after the refused exit can only come from
    // the box itself.
    press(w.box, typed + QLatin1Char('E'));

    ui::FeedbackRecorder recorder;
    w.leaveByTab();
    if (leaves) {
        QVERIFY(w.other->hasFocus());
        QCOMPARE(w.exits, 1);
        // Neither kind of complaint may have occurred when the value is accepted.
        QCOMPARE(w.outOfRange + recorder.beeps, 0);
        return;
    }
    QVERIFY(w.box->hasFocus());
    QCOMPARE(w.box->selectedText(), w.box->text());
    QCOMPARE(w.exits, 0);
    QCOMPARE(w.enters, 1); // the focus never really left
    // A handler takes the place of the beep: exactly one of the two happens for each refused exit.
    QCOMPARE(w.outOfRange, withHandler ? 1 : 0);
    QCOMPARE(recorder.beeps, withHandler ? 0 : 1);

    // Once the value is put right, the box can be left.
    w.box->setMaxValue(99);
    press(w.box, QStringLiteral("50"));
    w.leaveByTab();
    QVERIFY(w.other->hasFocus());
    QCOMPARE(w.exits, 1);
}

// The usual handler shows a message: the window loses and regains the
// activation on the way, which is no exit and no new entry.
void TstNumEdit::aMessageBoxInOnOutOfRangeKeepsTheBoxEntered()
{
    Window w;
    w.box->setMinValue(1);
    w.box->setMaxValue(99);
    w.box->OnOutOfRange = [&w](TNumEdit *) {
        ++w.outOfRange;
        // Queued before the message box opens, because warning() blocks in its own event loop. The
        // timer fires inside that loop and closes the box.
        QTimer::singleShot(0, [] {
            if (QWidget *box = QApplication::activeModalWidget())
                box->close();
        });
        QMessageBox::warning(&w.window, QString(), QStringLiteral("Página fora do intervalo."));
    };
    QVERIFY(w.open());
    w.enterByTab();
    // The box still holds 0, outside 1 to 99, so leaving calls the handler once. The focus changes
    // caused by the message must not call it again.
    w.leaveByTab();
    QCOMPARE(w.outOfRange, 1);
    // The window manager gives the activation back; offscreen, the test does.
    QApplication::setActiveWindow(&w.window);
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    // The focus may return only after further events, so this waits instead of checking once.
    QTRY_VERIFY(w.box->hasFocus());
    QCOMPARE(w.box->selectedText(), w.box->text());
    QCOMPARE(w.enters, 1);
    QCOMPARE(w.exits, 0);
}

void TstNumEdit::aBoxThatCannotKeepTheFocusLetsItGo_data()
{
    QTest::addColumn<bool>("hide");
    QTest::newRow("disabled with a value out of range") << false;
    QTest::newRow("hidden with a value out of range") << true;
}

// The range check cannot hold the focus in a box that may not have it; the
// box must not stay "entered" and must still be usable afterwards.
void TstNumEdit::aBoxThatCannotKeepTheFocusLetsItGo()
{
    QFETCH(bool, hide);

    Window w;
    w.box->setMinValue(1);
    w.box->setMaxValue(99);
    QVERIFY(w.open());
    w.enterByTab();
    ui::FeedbackRecorder recorder;
    if (hide)
        w.box->hide();
    else
        w.box->setEnabled(false);
    QVERIFY(!w.box->hasFocus());
    // The failed check still beeps, but OnExit does not run, because the value was never accepted.
    QCOMPARE(recorder.beeps, 1);
    QCOMPARE(w.exits, 0);

    // Undoes both ways of losing the focus, whichever the row used.
    w.box->setVisible(true);
    w.box->setEnabled(true);
    w.other->setFocus();
    w.enterByTab();
    QVERIFY(w.box->hasFocus());
    // A box that still thought itself entered would not report this entry, and the count would
    // stay at 1.
    QCOMPARE(w.enters, 2);
}

void TstNumEdit::anErrorInAHandlerGoesToTheErrorBox()
{
    Window w;
    // OnExit runs inside a focus event. Exceptions must not pass through Qt's event handling, so
    // the box has to catch this one and report its text.
    w.box->OnExit = [](TNumEdit *) { throw std::runtime_error("Página inválida."); };
    QVERIFY(w.open());
    w.enterByTab();
    ui::FeedbackRecorder recorder;
    w.leaveByTab();
    QCOMPARE(recorder.errors, QStringList{QStringLiteral("Página inválida.")});
    // The error does not hold the user back: the focus has moved on regardless.
    QVERIFY(w.other->hasFocus());
}

void TstNumEdit::paintsTheValueWhereTheEditBoxPutsItsText_data()
{
    QTest::addColumn<Qt::Alignment>("alignment");
    QTest::addColumn<bool>("showSeparator");
    QTest::addColumn<QString>("shown");

    QTest::newRow("left") << Qt::Alignment(Qt::AlignLeft) << true << "1.234.567,50";
    QTest::newRow("right") << Qt::Alignment(Qt::AlignRight) << true << "1.234.567,50";
    QTest::newRow("centre") << Qt::Alignment(Qt::AlignHCenter) << true << "1.234.567,50";
    QTest::newRow("right without separators")
        << Qt::Alignment(Qt::AlignRight) << false << "1234567,50";
}

// The unfocused box paints the display text itself; the focused box lets the
// line edit paint. Given the same text, both must put it on the same pixels.
void TstNumEdit::paintsTheValueWhereTheEditBoxPutsItsText()
{
    QFETCH(Qt::Alignment, alignment);
    QFETCH(bool, showSeparator);
    QFETCH(QString, shown);

    Window w(200);
    w.box->setAlignment(alignment);
    w.box->setShowSeparator(showSeparator);
    w.box->setValue(1234567.5);
    QVERIFY(w.open());
    QCOMPARE(w.box->displayValueText(), shown);
    // Taken while the plain edit has the focus, so this is the box's own painting.
    const QImage unfocused = inside(w.box);

    w.enterByTab();
    QVERIFY(w.box->hasFocus());
    w.box->setReadOnly(true); // no caret in the picture
    // The display text is written back because the focused box shows the number without group
    // separators. Without this the two pictures would hold different texts.
    w.box->setText(shown);
    w.box->deselect();
    const QImage focused = inside(w.box);

    // Saves both pictures to the working directory when they differ, so that the shift can be
    // seen.
    if (unfocused != focused) {
        unfocused.save(QStringLiteral("numedit-unfocused.png"));
        focused.save(QStringLiteral("numedit-focused.png"));
    }
    QCOMPARE(unfocused, focused);
    // Two empty pictures would be equal too. A pixel darker than mid-grey proves that text was
    // painted.
    QVERIFY(darkest(focused) < 128); // the text is there at all
}

void TstNumEdit::disabledPaintsInGreyText()
{
    Window w;
    w.box->setValue(125);
    QVERIFY(w.open());
    const int enabled = darkest(inside(w.box));
    w.box->setEnabled(false);
    const int disabled = darkest(inside(w.box));
    const int grey = qGray(w.box->palette().color(QPalette::Disabled, QPalette::Text).rgb());
    QVERIFY2(enabled < grey, "the enabled text should be darker than the disabled colour");
    // The darkest pixel lies where a glyph covers it fully, so it has the text colour itself and
    // not a blend with the background.
    QCOMPARE(disabled, grey);
}

void TstNumEdit::textWiderThanTheBoxCannotBeTyped()
{
    Window w(60);
    w.box->setDecimals(0);
    QVERIFY(w.open());
    w.enterByTab();

    ui::FeedbackRecorder recorder;
    const QString digits = QStringLiteral("1234567890");
    press(w.box, digits);
    // How many digits fit depends on the font, so the test reads the number from the box and
    // demands only more than two and fewer than ten.
    const QString kept = w.box->text();
    QVERIFY2(kept.size() > 2 && kept.size() < digits.size(), qPrintable(kept));
    QCOMPARE(kept, digits.left(kept.size()));
    // One beep for each refused digit: if six of the ten fitted, there would be four.
    QCOMPARE(recorder.beeps, int(digits.size() - kept.size()));

    // Neither can a paste put it there.
    QGuiApplication::clipboard()->setText(digits);
    press(w.box, QStringLiteral("V"));
    // A paste that does not fit is refused as a whole, with a single beep, instead of being cut to
    // the part that fits.
    QCOMPARE(w.box->text(), kept);
    QCOMPARE(recorder.beeps, int(digits.size() - kept.size()) + 1);

    // The minus key is no character typed: it changes the sign even where
    // the minus sign no longer fits.
    press(w.box, QStringLiteral("L-"));
    QCOMPARE(w.box->text(), QLatin1Char('-') + kept);
    QCOMPARE(w.box->cursorPosition(), kept.size());
    press(w.box, QStringLiteral("-"));
    QCOMPARE(w.box->text(), kept);
    QCOMPARE(recorder.beeps, int(digits.size() - kept.size()) + 1);

    // The program may still write it: no keystroke was refused, so no beep.
    w.box->setValue(1234567890);
    QCOMPARE(w.box->text(), digits);
    QCOMPARE(recorder.beeps, int(digits.size() - kept.size()) + 1);
}

// The box holds what a double gives back unchanged. Written values are
// rounded to fifteen significant digits in fixed notation; anything beyond
// is kept out at the door, and a text forced in past it still cannot crash.
void TstNumEdit::aValueTooLargeToReadBack()
{
    Window w;
    QVERIFY(w.open());

    w.box->setValue(1e20);
    // Twenty-one digits and two decimals in plain notation: a value written by the program is not
    // held to the limit for typed digits, and no exponent appears.
    QCOMPARE(w.box->text(), QStringLiteral("100000000000000000000,00"));
    QCOMPARE(w.box->value(), 1e20);

    w.box->setDecimals(0);
    w.box->setValue(12345678901234567890.0);
    // The first fifteen digits are 123456789012345 and the next is a 6, so they round up to ...346
    // and zeros fill the remaining five places.
    QCOMPARE(w.box->text(), QStringLiteral("12345678901234600000"));
    w.enterByTab(); // re-formatting changes nothing
    QCOMPARE(w.box->text(), QStringLiteral("12345678901234600000"));
    w.leaveByTab();

    // Infinity and NaN have no text the box could show. The setter throws before it changes
    // anything, as the unchanged text below proves.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                             w.box->setValue(std::numeric_limits<double>::infinity()));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, w.box->setValue(std::nan("")));
    QCOMPARE(w.box->text(), QStringLiteral("12345678901234600000"));

    ui::FeedbackRecorder recorder;
    w.enterByTab();
    QGuiApplication::clipboard()->setText(QStringLiteral("1234567890123456"));
    // Sixteen digits are one too many. The paste is refused whole, and the selected text it would
    // have replaced stays.
    press(w.box, QStringLiteral("V"));
    QCOMPARE(w.box->text(), QStringLiteral("12345678901234600000"));
    QCOMPARE(recorder.beeps, 1);
    w.leaveByTab();

    // Forced in past the rules: the value is an infinity, entering leaves the
    // text as it is, the range check fails, and painting shows the raw text.
    const QString huge(400, QLatin1Char('9'));
    w.box->setText(huge);
    // Drops the beep of the refused paste, so the count at the end covers only the failed exit.
    recorder.clear();
    QCOMPARE(w.box->value(), std::numeric_limits<double>::infinity());
    QCOMPARE(w.box->displayValueText(), huge);
    // The picture is thrown away. It is taken to make the box paint this text once.
    w.box->grab();
    w.box->setMinValue(1);
    w.box->setMaxValue(99);
    w.enterByTab();
    QCOMPARE(w.box->text(), huge);
    w.leaveByTab();
    QVERIFY(w.box->hasFocus());
    QCOMPARE(recorder.beeps, 1);
    QVERIFY(recorder.errors.isEmpty());
}

void TstNumEdit::badPropertyValuesAreRefused()
{
    TNumEdit box;
    box.setValue(12.5);
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, box.setDecimals(-1));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, box.setDecimals(256));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, box.setAlignment(Qt::AlignJustify));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, box.setMinValue(std::nan("")));
    // A refused setter leaves its property as it was, and the text with it.
    QCOMPARE(box.decimals(), 2);
    QCOMPARE(box.alignment(), Qt::AlignRight);
    QCOMPARE(box.text(), QStringLiteral("12,50"));

    // Fewer decimals round the value; the alignment takes the vertical part off.
    box.setDecimals(0);
    // Half rounds away from zero: 12,5 becomes 13, not the even 12.
    QCOMPARE(box.text(), QStringLiteral("13"));
    // AlignCenter joins horizontal and vertical centring. Only the horizontal part is kept, so the
    // getter does not return what was passed in.
    box.setAlignment(Qt::AlignCenter);
    QCOMPARE(box.alignment(), Qt::AlignHCenter);
}

// The user's regional settings give the decimal key and the separators
// shown; the value read is the same number under every one of them.
void TstNumEdit::regionalSeparators_data()
{
    QTest::addColumn<QLocale>("regional");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("shown");
    QTest::newRow("pt_BR") << QLocale(QLocale::Portuguese, QLocale::Brazil) << "1234,5" << 1234.5
                           << "1.234,50";
    QTest::newRow("en_US") << QLocale(QLocale::English, QLocale::UnitedStates) << "1234.5" << 1234.5
                           << "1,234.50";
    QTest::newRow("C") << QLocale::c() << "1234.5" << 1234.5 << "1,234.50";
    // The minus is typed first, over the selected text, and the digits follow it. The result needs
    // no group separator, so typed and shown text agree.
    QTest::newRow("pt_BR, negative")
        << QLocale(QLocale::Portuguese, QLocale::Brazil) << "-0,25" << -0.25 << "-0,25";
    QTest::newRow("C, negative") << QLocale::c() << "-0.25" << -0.25 << "-0.25";
}

void TstNumEdit::regionalSeparators()
{
    QFETCH(QLocale, regional);
    QFETCH(QString, typed);
    QFETCH(double, value);
    QFETCH(QString, shown);
    QLocale::setDefault(regional);
    // Runs on every way out of the slot. A failed QCOMPARE returns early, and without the guard
    // later tests would inherit this row's locale.
    auto restore =
        qScopeGuard([] { QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil)); });
    // Built only after the locale is set, so the box works under the row's regional settings from
    // the start.
    Window w;
    w.box->setDecimals(2);
    w.box->setShowSeparator(true);
    QVERIFY(w.open());
    w.enterByTab();
    w.box->selectAll();
    QTest::keyClicks(w.box, typed);
    w.leaveByTab();
    QCOMPARE(w.box->value(), value);
    // Compared after leaving, when the display text has its full decimals and separators: 1234,5
    // typed is 1.234,50 shown.
    QCOMPARE(w.box->displayValueText(), shown);
}

QTEST_MAIN(TstNumEdit)
#include "tst_NumEdit.moc"
