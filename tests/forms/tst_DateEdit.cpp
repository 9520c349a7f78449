// The date box's calendar speaks the window's language whatever the user's
// regional settings, and starts the week where those settings say.
#include "forms/DateEdit.h"

#include <QCalendarWidget>
#include <QLocale>
#include <QToolButton>
#include <QtTest>

class tst_DateEdit : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { QLocale::setDefault(QLocale::system()); }

    void calendarInPortuguese_data()
    {
        QTest::addColumn<QLocale>("regional");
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
        edit.setDate(QDate(2026, 12, 15));
        edit.show();
        edit.dropDown();
        auto *calendar = edit.findChild<QCalendarWidget *>();
        QVERIFY(calendar && calendar->isVisible());
        auto *month = calendar->findChild<QToolButton *>(QStringLiteral("qt_calendar_monthbutton"));
        QVERIFY(month);
        QCOMPARE(month->text(), QStringLiteral("dezembro"));
        QCOMPARE(calendar->firstDayOfWeek(), regional.firstDayOfWeek());
        calendar->hide();
    }
};

QTEST_MAIN(tst_DateEdit)
#include "tst_DateEdit.moc"
