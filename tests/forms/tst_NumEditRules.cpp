/*
 * Runs the number box rules on plain values: writing a double as text, reading text back as a
 * double, and judging one key against a text with its selection. Each _data method fills a table,
 * and Qt Test calls the method of the same name once for each row. The rules get their separators
 * as an argument, so these tables do not depend on the default locale; only the separator test
 * looks at it.
 */
#include "forms/NumEditRules.h"

#include <QLocale>
#include <QTest>
#include <limits>
#include <stdexcept>

using namespace NumEditRules;

// Lets Outcome travel in a test data column and come back through QFETCH. The macro has to stand
// outside any namespace, hence the full name.
Q_DECLARE_METATYPE(NumEditRules::Outcome)

namespace {
const Separators brazil{QLatin1Char(','), QLatin1Char('.')};
const double infinity = std::numeric_limits<double>::infinity();
} // namespace

class TstNumEditRules : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil)); }

    void separatorsComeFromTheRegionalSettings();
    void format_data();
    void format();
    void formatRefusesWhatIsNotANumber();
    void valueFromText_data();
    void valueFromText();
    void keyPress_data();
    void keyPress();
};

void TstNumEditRules::separatorsComeFromTheRegionalSettings()
{
    QCOMPARE(Separators::current().decimal, QLatin1Char(','));
    QCOMPARE(Separators::current().group, QLatin1Char('.'));
    // A second locale shows that current() follows the default at the time of the call and holds
    // no value from an earlier one.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QCOMPARE(Separators::current().decimal, QLatin1Char('.'));
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
}

void TstNumEditRules::format_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<bool>("grouped");
    QTest::addColumn<QString>("text");

    QTest::newRow("display form groups thousands") << 1234567.5 << 2 << true << "1.234.567,50";
    QTest::newRow("edit form has no groups") << 1234567.5 << 2 << false << "1234567,50";
    QTest::newRow("no separator when Decimals is 0") << 5.0 << 0 << false << "5";
    QTest::newRow("a short decimal part is completed") << 5.0 << 2 << false << "5,00";
    QTest::newRow("negative, grouped and rounded") << -1234.5 << 0 << true << "-1.235";
    QTest::newRow("exactly three digits get no group") << 999.0 << 0 << true << "999";
    QTest::newRow("half rounds away from zero") << 0.125 << 2 << false << "0,13";
    // The double nearest to 2.675 lies slightly below it, so rounding the stored value would give
    // 2,67. The digits as written give 2,68.
    QTest::newRow("2,675 rounds as written, not as stored") << 2.675 << 2 << false << "2,68";
    // Grouping has to follow the rounding: 999,995 becomes 1000,00 and only then needs a point.
    QTest::newRow("rounding carries into a new digit") << 999.995 << 2 << true << "1.000,00";
    QTest::newRow("a negative that rounds to zero has no sign") << -0.004 << 2 << false << "0,00";
    QTest::newRow("a negative half rounds away") << -0.005 << 2 << false << "-0,01";
    QTest::newRow("1e20 in fixed notation, not scientific")
        << 1e20 << 2 << false << "100000000000000000000,00";
    // Fifteen significant digits are kept: 123456789012345 followed by 67890 rounds to
    // 123456789012346, and five zeros keep the magnitude.
    QTest::newRow("digits beyond fifteen become zeros")
        << 12345678901234567890.0 << 0 << false << "12345678901234600000";
    // The sum is stored as about 0.30000000000000004; cut to fifteen digits it is 0.3 again,
    // padded with zeros.
    QTest::newRow("binary noise does not reach twenty decimals")
        << 0.1 + 0.2 << 20 << false << "0,30000000000000000000";
}

void TstNumEditRules::format()
{
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(bool, grouped);
    QFETCH(QString, text);

    // The full name is needed, because inside this class a plain format means the test method.
    QCOMPARE(NumEditRules::format(value, decimals, brazil, grouped), text);
    // What is written reads back as the same text.
    const QString edit = NumEditRules::format(value, decimals, brazil, false);
    // Texts are compared, not doubles, since formatting may round: 0.125 gives 0,13, which reads
    // as 0.13 and gives 0,13 again.
    QCOMPARE(NumEditRules::format(NumEditRules::valueFromText(edit, brazil.decimal), decimals,
                                  brazil, false),
             edit);
}

void TstNumEditRules::formatRefusesWhatIsNotANumber()
{
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                             NumEditRules::format(infinity, 2, brazil, true));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                             NumEditRules::format(std::nan(""), 2, brazil, true));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, NumEditRules::format(1.0, 256, brazil, true));
}

void TstNumEditRules::valueFromText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");

    QTest::newRow("empty is 0") << "" << 0.0;
    QTest::newRow("a lone minus is 0") << "-" << 0.0;
    QTest::newRow("a lone separator is 0") << "," << 0.0;
    // Only the decimal separator is handed over, so the point is skipped like a character that has
    // no meaning here.
    QTest::newRow("pasted thousands separators are skipped") << "1.234,56" << 1234.56;
    QTest::newRow("a leading minus negates") << "-12,5" << -12.5;
    QTest::newRow("a minus elsewhere is skipped") << "5-" << 5.0;
    QTest::newRow("a second separator is skipped") << "12,3,4" << 12.34;
    QTest::newRow("letters and spaces are skipped") << "R$ 1 2a3" << 123.0;
    QTest::newRow("beyond a double is an infinity") << QString(400, QLatin1Char('9')) << infinity;
    QTest::newRow("and negative") << "-" + QString(400, QLatin1Char('9')) << -infinity;
    // The text stands for 1e-401, far below the smallest positive double, so it reads as 0.
    QTest::newRow("a long run of decimal zeros is 0")
        << "0," + QString(400, QLatin1Char('0')) + "1" << 0.0;
}

void TstNumEditRules::valueFromText()
{
    QFETCH(QString, text);
    QFETCH(double, value);
    QCOMPARE(NumEditRules::valueFromText(text, brazil.decimal), value);
}

// The window-level tests drive the listed edge cases through real keys; these
// rows cover selections and limits that keys cannot easily set up.
void TstNumEditRules::keyPress_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("selStart");
    QTest::addColumn<int>("selLength");
    QTest::addColumn<QChar>("key");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<NumEditRules::Outcome>("outcome");
    QTest::addColumn<QString>("result");
    QTest::addColumn<int>("caret");

    const auto edited = Outcome::Edited;
    const auto refused = Outcome::Refused;
    const auto passed = Outcome::Passed;
    QTest::newRow("minus in an empty box types a minus")
        << "" << 0 << 0 << QChar('-') << 2 << edited << "-" << 1;
    // The minus acts on the number, not on the selection: 125 stays whole, and the caret moves
    // from 1 to 2 with the character put before it.
    QTest::newRow("minus with part selected toggles and drops the selection")
        << "125" << 1 << 1 << QChar('-') << 0 << edited << "-125" << 2;
    QTest::newRow("minus at the start of -5 removes the sign")
        << "-5" << 0 << 0 << QChar('-') << 0 << edited << "5" << 0;
    QTest::newRow("a digit over a selection from the start of -5 replaces it")
        << "-5" << 0 << 2 << QChar('7') << 0 << edited << "7" << 1;
    // The selected 50 goes first, so the full decimal part has room again for the 9.
    QTest::newRow("a digit replaces a selection inside a full decimal part")
        << "12,50" << 3 << 2 << QChar('9') << 2 << edited << "12,9" << 4;
    QTest::newRow("the comma over all of a text with a comma replaces it")
        << "12,50" << 0 << 5 << QChar(',') << 2 << edited << "," << 1;
    // The selected 23 is not deleted: the comma lands at position 1, and the 234 behind it is cut
    // to two decimals, 23.
    QTest::newRow("the comma with part selected cuts from the caret")
        << "1234" << 1 << 2 << QChar(',') << 2 << edited << "1,23" << 2;
    QTest::newRow("the comma with few digits after the caret is typed")
        << "1234" << 2 << 0 << QChar(',') << 2 << edited << "12,34" << 3;
    QTest::newRow("Backspace is the line edit's work")
        << "12,50" << 5 << 0 << QChar(8) << 2 << passed << "12,50" << 5;
    QTest::newRow("Ctrl+V is the line edit's work, even at a full decimal end")
        << "12,50" << 5 << 0 << QChar(22) << 2 << passed << "12,50" << 5;
    QTest::newRow("Esc is refused") << "12" << 2 << 0 << QChar(27) << 2 << refused << "12" << 2;
    QTest::newRow("a sixteenth significant digit is refused")
        << "123456789012345" << 15 << 0 << QChar('6') << 0 << refused << "123456789012345" << 15;
    // Sixteen digits, but the zeros at the end do not count as significant, so the limit of
    // fifteen is not passed.
    QTest::newRow("zeros beyond fifteen digits stay exact and are typed")
        << "100000000000000" << 15 << 0 << QChar('0') << 0 << edited << "1000000000000000" << 16;
    // Position 99 is brought back to 2, the end of the text, where no selection of 5 is possible.
    QTest::newRow("a caret beyond the text is taken as its end")
        << "12" << 99 << 5 << QChar('3') << 0 << edited << "123" << 3;
}

void TstNumEditRules::keyPress()
{
    QFETCH(QString, text);
    QFETCH(int, selStart);
    QFETCH(int, selLength);
    QFETCH(QChar, key);
    QFETCH(int, decimals);
    QFETCH(NumEditRules::Outcome, outcome);
    QFETCH(QString, result);
    QFETCH(int, caret);

    const KeyResult r = NumEditRules::keyPress({text, selStart, selLength}, key, decimals, brazil);
    QCOMPARE(r.outcome, outcome);
    QCOMPARE(r.text, result);
    if (outcome != Outcome::Refused)
        QCOMPARE(r.caret, caret);
}

QTEST_MAIN(TstNumEditRules)
#include "tst_NumEditRules.moc"
