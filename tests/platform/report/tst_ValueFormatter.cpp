/*
 * Checks the text a ValueFormatter makes of numbers, decimals, dates and plain text, mostly in
 * Brazilian Portuguese, where the dot groups thousands and the comma marks decimals. Two tests run
 * from tables: a function ending in _data fills named rows, and QtTest calls its partner once per
 * row, which fetches the columns by the same names. The other two build their own formatters, for
 * formats used in turn and for moments at midnight. No formatter is shared between tests, so each
 * test can run alone.
 */
#include "platform/data/Decimal.h"
#include "platform/report/ValueFormatter.h"

#include <QtTest>

using report::ValueFormatter;

class TestValueFormatter : public QObject
{
    Q_OBJECT
private slots:
    void formats_data();
    void formats();
    void formatsInTurnKeepTheirOwnSections();
    void printMomentLeavesOutMidnight();
    void printMomentInEveryLocale_data();
    void printMomentInEveryLocale();
};

void TestValueFormatter::formats_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("expected");

    // The section after the semicolon serves negative values and writes its own minus. Zero has no
    // section of its own here and takes the first.
    const QString weight = QStringLiteral("#,0.000;-#,0.000");
    QTest::newRow("negative weight has a leading minus and three decimals")
        << QVariant(-1234.5) << weight << "-1.234,500";
    QTest::newRow("thousands and millions") << QVariant(1234567.25) << weight << "1.234.567,250";
    QTest::newRow("large values keep every digit")
        << QVariant(1.0e12) << weight << "1.000.000.000.000,000";
    // With three decimals 1.0e13 is 1e16 thousandths, more than the 2^53 (about 9e15) up to which
    // a double holds every whole number.
    QTest::newRow("past 9e15 units of the last decimal")
        << QVariant(1.0e13) << weight << "10.000.000.000.000,000";
    // Four required digits pad 12 to 0012, and the grouping counts the padding as well.
    QTest::newRow("required zeros are grouped too") << QVariant(12) << "#,0000"
                                                    << "0.012";
    // Rounding half to even would give 2,000 here.
    QTest::newRow("halves round away from zero") << QVariant(2.0005) << weight << "2,001";
    QTest::newRow("negative half rounds away from zero") << QVariant(-2.0005) << weight << "-2,001";
    QTest::newRow("zero keeps its decimals") << QVariant(0.0) << weight << "0,000";
    // At three decimals -0.0001 is 0,000, so the sign has to be judged after rounding; judged
    // before, it would print -0,000.
    QTest::newRow("negative that rounds to zero has no minus")
        << QVariant(-0.0001) << weight << "0,000";
    QTest::newRow("integer value with a format") << QVariant(12) << weight << "12,000";
    // With no negative section the only one serves both signs, and the minus is added to it.
    QTest::newRow("one section writes its own minus") << QVariant(-5.5) << "0.0"
                                                      << "-5,5";
    QTest::newRow("optional decimals drop trailing zeros") << QVariant(3.1) << "0.##"
                                                           << "3,1";
    // Quoted text is copied without its quotes, and only the part between takes the number.
    QTest::newRow("literal text around the digits") << QVariant(7.0) << "\"R$ \"#,0.00\" kg\""
                                                    << "R$ 7,00 kg";
    QTest::newRow("zero section") << QVariant(0.0) << "0.0;-0.0;\"zero\""
                                  << "zero";
    QTest::newRow("no format: integer stays integer") << QVariant(1234) << ""
                                                      << "1234";
    QTest::newRow("no format: double with decimal comma") << QVariant(12.75) << ""
                                                          << "12,75";
    QTest::newRow("no format: whole double has no decimals") << QVariant(42.0) << ""
                                                             << "42";
    // Every integer width is a number: a one-byte one (a NUMBER(2) column)
    // would otherwise print as a character or nothing.
    QTest::newRow("one-byte integer") << QVariant::fromValue(qint8(-99)) << ""
                                      << "-99";
    QTest::newRow("one-byte integer with a format")
        << QVariant::fromValue(qint8(7)) << weight << "7,000";
    QTest::newRow("unsigned one-byte integer") << QVariant::fromValue(quint8(200)) << ""
                                               << "200";
    QTest::newRow("16-bit integer") << QVariant::fromValue(qint16(-999)) << ""
                                    << "-999";
    // This is 2^64 - 1: as a signed 64-bit integer it would turn negative, and as a double it
    // would round up to end in 616.
    QTest::newRow("unsigned 64-bit integer")
        << QVariant::fromValue(quint64(18446744073709551615ULL)) << ""
        << "18446744073709551615";
    // Neither a 64-bit integer nor a double holds these 24 digits, so the text has to come from
    // the Decimal itself.
    QTest::newRow("whole decimal beyond 64 bits")
        << QVariant::fromValue(
               data::Decimal::fromString(QStringLiteral("123456789012345678901234")))
        << ""
        << "123456789012345678901234";
    QTest::newRow("decimal with a fraction")
        << QVariant::fromValue(data::Decimal::fromString(QStringLiteral("1.50"))) << weight
        << "1,500";
    QTest::newRow("text as it is") << QVariant(QStringLiteral("Fígado")) << ""
                                   << "Fígado";
    // Even with a number format a null stays empty and does not become 0,000.
    QTest::newRow("null prints nothing") << QVariant() << weight << "";
    QTest::newRow("date dd/mm/yyyy") << QVariant(QDate(2024, 3, 7)) << "dd/mm/yyyy"
                                     << "07/03/2024";
    // The same letter has two meanings: the m after d is the month (3), the mm after hh the
    // minutes (05).
    QTest::newRow("minutes after hours are minutes")
        << QVariant(QDateTime(QDate(2024, 3, 7), QTime(9, 5, 2))) << "d/m/yy hh:mm:ss"
        << "7/3/24 09:05:02";
    // 17 less 12 gives 5, with no leading zero for a single h, and the marker keeps the small
    // letters of the format.
    QTest::newRow("am/pm as written, 12-hour clock")
        << QVariant(QDateTime(QDate(2024, 3, 7), QTime(17, 5, 0))) << "h:nn am/pm"
        << "5:05 pm";
    QTest::newRow("A/P, midnight hour is 12")
        << QVariant(QDateTime(QDate(2024, 3, 7), QTime(0, 5, 0))) << "hh:nn A/P"
        << "12:05 A";
    QTest::newRow("date-time without a format: time only when not midnight")
        << QVariant(QDateTime(QDate(2024, 3, 7), QTime(14, 30, 0))) << ""
        << "07/03/2024 14:30:00";
}

void TestValueFormatter::formats()
{
    QFETCH(QVariant, value);
    QFETCH(QString, format);
    QFETCH(QString, expected);
    // The locale is named outright, so the expected texts do not depend on the machine's settings.
    const ValueFormatter formatter(QLocale(QLocale::Portuguese, QLocale::Brazil));
    QCOMPARE(formatter.format(value, format), expected);
}

// A formatter reads each format once and keeps it: formats used in turn
// keep their own sections.
void TestValueFormatter::formatsInTurnKeepTheirOwnSections()
{
    const ValueFormatter formatter(QLocale(QLocale::Portuguese, QLocale::Brazil));
    const QString weight = QStringLiteral("#,0.000;-#,0.000");
    const QString signs = QStringLiteral("0.0\" kg\";\"menos \"0.0;\"nada\"");
    // The second round meets formats the formatter has already read, so sections mixed up between
    // the two would show here.
    for (int round = 0; round < 2; ++round) {
        QCOMPARE(formatter.formatNumber(-1234.5, weight), QStringLiteral("-1.234,500"));
        // This section has no comma, hence no grouping, and its literal word takes the place of
        // the minus.
        QCOMPARE(formatter.formatNumber(-1234.5, signs), QStringLiteral("menos 1234,5"));
        // At one decimal 0.01 rounds to zero, so the third section is used although the value is
        // positive.
        QCOMPARE(formatter.formatNumber(0.01, signs), QStringLiteral("nada"));
        QCOMPARE(formatter.formatNumber(2.25, signs), QStringLiteral("2,3 kg"));
    }
}

void TestValueFormatter::printMomentLeavesOutMidnight()
{
    ValueFormatter formatter(QLocale(QLocale::Portuguese, QLocale::Brazil));
    QCOMPARE(formatter.shortDatePattern(), QStringLiteral("dd/mm/yyyy"));
    // Midnight is dropped only when the whole time is zero: the single second in the next check
    // brings back hours, minutes and seconds.
    QCOMPARE(formatter.dateTimeText(QDateTime(QDate(2024, 12, 31), QTime(0, 0))),
             QStringLiteral("31/12/2024"));
    QCOMPARE(formatter.dateTimeText(QDateTime(QDate(2024, 12, 31), QTime(0, 0, 1))),
             QStringLiteral("31/12/2024 00:00:01"));

    // Separators come from the locale, not from the pattern.
    ValueFormatter german(QLocale(QLocale::German, QLocale::Germany));
    QCOMPARE(german.formatDateTime(QDateTime(QDate(2024, 3, 7), QTime()), "dd/mm/yyyy"),
             QStringLiteral("07.03.2024"));
    QCOMPARE(german.formatNumber(-1234.5, "#,0.000;-#,0.000"), QStringLiteral("-1.234,500"));
    ValueFormatter english(QLocale(QLocale::English, QLocale::UnitedStates));
    // The comma and dot in a format are roles, not characters: the same format gives a grouping
    // comma and a decimal dot here.
    QCOMPARE(english.formatNumber(-1234.5, "#,0.000;-#,0.000"), QStringLiteral("-1,234.500"));
}

void TestValueFormatter::printMomentInEveryLocale_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QTime>("time");
    QTest::addColumn<QString>("expected");
    // Day 15 cannot be a month, so a swapped day and month would show in every row.
    QTest::newRow("pt_BR") << "pt_BR" << QTime(17, 5, 9) << "15/12/2026 17:05:09";
    QTest::newRow("en_US afternoon: 12-hour clock with its marker")
        << "en_US" << QTime(17, 5, 9) << "15/12/2026 5:05:09 PM";
    QTest::newRow("en_US morning") << "en_US" << QTime(8, 30, 5) << "15/12/2026 8:30:05 AM";
    QTest::newRow("en_US noon is 12") << "en_US" << QTime(12, 0, 1) << "15/12/2026 12:00:01 PM";
    QTest::newRow("C: no date separator of its own, so the slash")
        << "C" << QTime(17, 5, 9) << "15/12/2026 17:05:09";
    QTest::newRow("de_DE: its own separator")
        << "de_DE" << QTime(17, 5, 9) << "15.12.2026 17:05:09";
}

// The module's short date pattern with the locale's separator, and the
// locale's long time.
void TestValueFormatter::printMomentInEveryLocale()
{
    QFETCH(QString, locale);
    QFETCH(QTime, time);
    QFETCH(QString, expected);
    // The braces matter: with parentheses this line would declare a function taking a QLocale
    // named locale.
    ValueFormatter formatter{QLocale(locale)};
    formatter.setShortDatePattern(QStringLiteral("dd/mm/yyyy"));
    QCOMPARE(formatter.dateTimeText(QDateTime(QDate(2026, 12, 15), time)), expected);
}

QTEST_GUILESS_MAIN(TestValueFormatter)
#include "tst_ValueFormatter.moc"
