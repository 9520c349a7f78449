// The module's short date pattern under the locales the module meets: the
// user's own, an English desktop and the C locale of scheduled jobs.
#include "session/ShortDate.h"

#include <QLocale>
#include <QtTest>

// Sets a default locale, hands ShortDate one pattern and checks the resulting Qt format, then a
// date read from text and written back. The locale is in place before setPattern(), so the result
// holds whether it is consulted there or later.
class tst_ShortDate : public QObject
{
    Q_OBJECT

private slots:
    // The default locale is shared by the whole process, so it is reset after each row.
    void cleanup() { QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil)); }

    void patternInEveryLocale_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("qtFormat");
        QTest::addColumn<QString>("typed");
        QTest::newRow("pt_BR") << "pt_BR"
                               << "dd/MM/yyyy"
                               << "14/12/2026";
        QTest::newRow("en_US: the day still comes first") << "en_US"
                                                          << "dd/MM/yyyy"
                                                          << "14/12/2026";
        QTest::newRow("C: no separator of its own, so the slash") << "C"
                                                                  << "dd/MM/yyyy"
                                                                  << "14/12/2026";
        // The slashes of the pattern give way to the locale's dots, while the order of the fields
        // stays.
        QTest::newRow("de_DE: its own separator") << "de_DE"
                                                  << "dd.MM.yyyy"
                                                  << "14.12.2026";
    }
    void patternInEveryLocale()
    {
        QFETCH(QString, locale);
        QFETCH(QString, qtFormat);
        QFETCH(QString, typed);
        QLocale::setDefault(QLocale(locale));
        // The pattern's mm means the month, but in a Qt format mm means minutes, so it must become
        // MM.
        ShortDate::setPattern(QStringLiteral("dd/mm/yyyy"));
        QCOMPARE(ShortDate::qtFormat(), qtFormat);
        // Day 14 cannot be a month, so swapped fields would not pass unnoticed.
        QCOMPARE(ShortDate::fromText(typed), QDate(2026, 12, 14));
        QCOMPARE(ShortDate::toText(QDate(2026, 12, 14)), typed);
        QCOMPARE(ShortDate::fromText(QStringLiteral("31/02/2026")), QDate());
    }
};

QTEST_GUILESS_MAIN(tst_ShortDate)
#include "tst_ShortDate.moc"
