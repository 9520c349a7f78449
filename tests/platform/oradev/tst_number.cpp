/*
 * Checks oradev::Number's conversions between doubles, decimal text and its own value. Fixed rows
 * compare fromDouble() with hand-written decimals, and a random run compares it with a second
 * route, std::to_chars followed by Number::parse(). Further rows feed parse() directly with
 * coefficients around the widths of 64-bit integers and 38 decimal digits. Qt Test runs a _data()
 * slot first and then the slot of the same name once per row.
 */
#include "platform/oradev/Number.h"

#include <QTest>
#include <charconv>
#include <cmath>
#include <cstring>
#include <random>

using oradev::Number;

// The double's shortest text, read as a decimal: what a stored REAL means.
static Number throughText(double d)
{
    // The longest shortest form, such as -2.2250738585072014e-308, has 24 characters. to_chars
    // writes no terminating NUL, so the view's length comes from the returned end pointer.
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, d).ptr;
    return *Number::parse(std::string_view(buffer, size_t(end - buffer)));
}

class tst_number : public QObject
{
    Q_OBJECT

private slots:
    void doublesAreTheirShortestText_data();
    void doublesAreTheirShortestText();
    void manyDoublesAgreeWithTheirText();
    void parseKeepsLongCoefficients_data();
    void parseKeepsLongCoefficients();
};

void tst_number::doublesAreTheirShortestText_data()
{
    // Streamed values must have exactly the column's type: 250.0 fits here, an int 250 would not.
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("tenth") << 0.1 << "0.1";
    QTest::newRow("weight") << 3.6 << "3.6";
    QTest::newRow("negative") << -12.345 << "-12.345";
    QTest::newRow("sum of tenths") << 0.1 + 0.2 << "0.30000000000000004";
    QTest::newRow("whole") << 250.0 << "250";
    QTest::newRow("fifteen digits") << 123456789012.345 << "123456789012.345";
    QTest::newRow("past the quick way") << 1e15 + 0.5 << "1000000000000000.5";
    QTest::newRow("large") << 1e20 << "100000000000000000000";
    QTest::newRow("small") << 1e-20 << "0.00000000000000000001";
    QTest::newRow("seventeen digits") << 2.0 / 3.0 << "0.6666666666666666";
    QTest::newRow("zero") << 0.0 << "0";
    QTest::newRow("negative zero") << -0.0 << "0";
    QTest::newRow("below NUMBER's range") << 1e-200 << "0";
}

void tst_number::doublesAreTheirShortestText()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    const auto n = Number::fromDouble(value);
    QVERIFY(n);
    QCOMPARE(QString::fromStdString(n->plainText()), text);
    // 1e-200 becomes zero and cannot return to its double, so zero results skip the way back.
    if (!n->isZero())
        QCOMPARE(n->toDouble(), value);
}

// The quick conversions against the text route on values like a plant's
// (weights with a few places, their sums) and on arbitrary bit patterns.
void tst_number::manyDoublesAgreeWithTheirText()
{
    // The fixed seed repeats the same generator sequence on each run, so a failure can be
    // reproduced.
    std::mt19937_64 random(20261218);
    std::uniform_int_distribution<int> places(0, 6);
    std::uniform_int_distribution<long long> mantissa(1, 99'999'999'999LL);
    for (int i = 0; i < 200'000; ++i) {
        double d;
        // Odd rounds build decimals of up to six places; every third of them adds a multiple of
        // 0.1, so i = 9 adds 0.1 * 2.
        if (i % 2) {
            d = double(mantissa(random)) / std::pow(10.0, places(random));
            if (i % 3 == 0)
                d += 0.1 * double(i % 7); // inexact sums
        } else {
            const std::uint64_t bits = random();
            std::memcpy(&d, &bits, sizeof d);
            // Drops NaN, infinities and magnitudes outside 1e-120 to 1e120, zero included, which
            // keeps the rest inside NUMBER's range.
            if (!std::isfinite(d) || std::fabs(d) > 1e120 || std::fabs(d) < 1e-120)
                continue;
        }
        const Number quick = *Number::fromDouble(d);
        const Number text = throughText(d);
        if (!(quick == text))
            QFAIL(qPrintable(QStringLiteral("%1: %2 against %3")
                                 .arg(d, 0, 'g', 17)
                                 .arg(QString::fromStdString(quick.plainText()),
                                      QString::fromStdString(text.plainText()))));
        // QCOMPARE tolerates a tiny relative difference between doubles; the exact decimal is held
        // by the == above.
        QCOMPARE(quick.toDouble(), d);
    }
}

void tst_number::parseKeepsLongCoefficients_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("plain");
    QTest::newRow("nineteen digits") << "1234567890123456789"
                                     << "1234567890123456789";
    // Too large for a signed 64-bit integer, but still within an unsigned one.
    QTest::newRow("twenty digits") << "12345678901234567891"
                                   << "12345678901234567891";
    QTest::newRow("38 digits") << "1.2345678901234567890123456789012345678"
                               << "1.2345678901234567890123456789012345678";
    // The 39th digit, 5, takes the ending 78 up to 79; rounding half to even would leave 78.
    QTest::newRow("39 digits rounds") << "1.23456789012345678901234567890123456785"
                                      << "1.2345678901234567890123456789012345679";
    QTest::newRow("leading zeros") << "-000.000120"
                                   << "-0.00012";
    QTest::newRow("exponent") << "12.5E+3"
                              << "12500";
}

void tst_number::parseKeepsLongCoefficients()
{
    QFETCH(QString, text);
    QFETCH(QString, plain);
    const auto n = Number::parse(text.toStdString());
    QVERIFY(n);
    QCOMPARE(QString::fromStdString(n->plainText()), plain);
}

QTEST_APPLESS_MAIN(tst_number)
#include "tst_number.moc"
