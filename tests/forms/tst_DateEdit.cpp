// The date box's calendar speaks the window's language whatever the user's
// regional settings, and starts the week where those settings say.
#include "forms/DateEdit.h"
#include "platform/ui/FeedbackRecorder.h"
#include "session/ShortDate.h"

#include <QCalendarWidget>
#include <QLineEdit>
#include <QLocale>
#include <QToolButton>
#include <QtTest>

// The `_data` slots feed the tests of the same name row by row. Where a locale matters it becomes
// the default before the box is constructed, so the box is built under it.
class tst_DateEdit : public QObject
{
    Q_OBJECT

private slots:
    // The default locale belongs to the whole process. Qt Test calls this after each data row, so
    // a row's locale does not leak into calendarFromTheKeyboard, which sets none itself.
    void cleanup() { QLocale::setDefault(QLocale::system()); }

    void calendarInPortuguese_data()
    {
        QTest::addColumn<QLocale>("regional");
        // The expected first day of the week comes from the row's own QLocale instead of being
        // written down, so the rows hold whatever day Qt's locale data gives.
        QTest::newRow("C") << QLocale::c();
        QTest::newRow("en_US") << QLocale(QLocale::English, QLocale::UnitedStates);
        QTest::newRow("pt_BR") << QLocale(QLocale::Portuguese, QLocale::Brazil);
        QTest::newRow("pt_PT") << QLocale(QLocale::Portuguese, QLocale::Portugal);
    }
    void calendarInPortuguese()
    {
        QFETCH(QLocale, regional);
        QLocale::setDefault(regional);
        TcxDateEdit edit;
        // December tells the languages apart: an English calendar would show "December", not
        // "dezembro".
        edit.setDate(QDate(2026, 12, 15));
        edit.show();
        edit.dropDown();
        auto *calendar = edit.findChild<QCalendarWidget *>();
        QVERIFY(calendar && calendar->isVisible());
        // QCalendarWidget has no accessor for its month button; this is the object name Qt gives
        // it internally.
        auto *month = calendar->findChild<QToolButton *>(QStringLiteral("qt_calendar_monthbutton"));
        QVERIFY(month);
        QCOMPARE(month->text(), QStringLiteral("dezembro"));
        QCOMPARE(calendar->firstDayOfWeek(), regional.firstDayOfWeek());
        calendar->hide();
    }

    void calendarFromTheKeyboard_data()
    {
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<bool>("open");
        // From the 15th, Right gives the 16th and Down a week later, the 23rd; Return then takes
        // it over.
        QTest::newRow("arrows move, Enter picks")
            << QList<int>{Qt::Key_Right, Qt::Key_Down, Qt::Key_Return} << QDate(2026, 12, 23)
            << false;
        QTest::newRow("keypad Enter picks")
            << QList<int>{Qt::Key_Left, Qt::Key_Enter} << QDate(2026, 12, 14) << false;
        QTest::newRow("Esc closes without change")
            << QList<int>{Qt::Key_Right, Qt::Key_Escape} << QDate(2026, 12, 15) << false;
        // Up marks the 8th in the calendar, but without Enter the box keeps the 15th and the
        // calendar stays open.
        QTest::newRow("arrows alone change nothing yet")
            << QList<int>{Qt::Key_Up} << QDate(2026, 12, 15) << true;
    }
    // The dropped-down calendar answers the keyboard: Alt+Down opens it.
    void calendarFromTheKeyboard()
    {
        QFETCH(QList<int>, keys);
        TcxDateEdit edit;
        edit.setDate(QDate(2026, 12, 15));
        edit.show();
        QVERIFY(QTest::qWaitForWindowExposed(&edit));
        // Keys must go to the widget that really takes the typing, which may be a focus proxy or
        // an inner line edit.
        QWidget *box = edit.focusProxy() ? edit.focusProxy() : edit.findChild<QLineEdit *>();
        QVERIFY(box);
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Down, Qt::AltModifier);
        auto *calendar = edit.findChild<QCalendarWidget *>();
        QVERIFY(calendar && calendar->isVisible());
        for (const int key : keys) {
            // The focus is looked up again for every key, because opening the calendar or an
            // earlier key may have moved it.
            QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : calendar;
            QTest::keyClick(target, Qt::Key(key));
        }
        QTEST(edit.date(), "date");
        QTEST(calendar->isVisible(), "open");
        // The row without Enter or Esc ends with the calendar still open.
        calendar->hide();
    }

    // The user types the day's digits: day first under every locale, with
    // the locale's separator in between.
    void typedDay_data()
    {
        QTest::addColumn<QLocale>("regional");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("errors");
        const QLocale c = QLocale::c();
        const QLocale en(QLocale::English, QLocale::UnitedStates);
        const QLocale pt(QLocale::Portuguese, QLocale::Brazil);
        // Read day first, 09122026 is 9 December; read month first it would be 12 September, so a
        // wrong order shows in the date.
        QTest::newRow("C") << c << "09122026" << QDate(2026, 12, 9) << "09/12/2026" << 0;
        QTest::newRow("en_US") << en << "09122026" << QDate(2026, 12, 9) << "09/12/2026" << 0;
        QTest::newRow("pt_BR") << pt << "09122026" << QDate(2026, 12, 9) << "09/12/2026" << 0;
        // The pattern set in typedDay has slashes, yet dots are expected here: the slash stands
        // for the locale's separator.
        QTest::newRow("de_DE: its own separator")
            << QLocale(QLocale::German, QLocale::Germany) << "09122026" << QDate(2026, 12, 9)
            << "09.12.2026" << 0;
        // Month first is no date: the box goes back to the day it held.
        QTest::newRow("C, month first")
            << c << "12312026" << QDate(2026, 12, 15) << "15/12/2026" << 1;
        QTest::newRow("en_US, month first")
            << en << "12312026" << QDate(2026, 12, 15) << "15/12/2026" << 1;
        QTest::newRow("pt_BR, month first")
            << pt << "12312026" << QDate(2026, 12, 15) << "15/12/2026" << 1;
    }
    void typedDay()
    {
        QFETCH(QLocale, regional);
        QFETCH(QString, typed);
        QFETCH(QDate, day);
        QFETCH(QString, shown);
        QFETCH(int, errors);
        ui::FeedbackRecorder feedback;
        QLocale::setDefault(regional);
        ShortDate::setPattern(QStringLiteral("dd/mm/yyyy"));
        QWidget window;
        auto *edit = new TcxDateEdit(&window);
        // Gives Tab a widget to move to, so that the box has lost the focus before its date is
        // read.
        auto *next = new QLineEdit(&window);
        next->move(0, 40);
        edit->setDate(QDate(2026, 12, 15));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        edit->setFocus();
        // With the old date selected, the typed digits replace it instead of being inserted into
        // it.
        edit->editor()->selectAll();
        QTest::keyClicks(edit->editor(), typed);
        QTest::keyClick(edit->editor(), Qt::Key_Tab);
        QCOMPARE(edit->date(), day);
        QCOMPARE(edit->editor()->text(), shown);
        QCOMPARE(feedback.errors.size(), errors);
    }
};

// The class is declared in a .cpp file, so its moc output has to be included after it.
QTEST_MAIN(tst_DateEdit)
#include "tst_DateEdit.moc"
