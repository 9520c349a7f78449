// The exact decimal that carries Oracle NUMBERs without a double's rounding.
#include "platform/data/DataError.h"
#include "platform/data/Decimal.h"

#include <QtTest>
#include <bit>

using data::DataError;
using data::Decimal;

// Qt Test runs each slot ending in _data first and then calls the slot of the same name once per
// row, where QFETCH picks values by column name. A column's name and type must therefore match in
// both halves. The tests share no state, so rows and slots can be added or reordered freely.
class tst_Decimal : public QObject
{
    Q_OBJECT

private slots:
    void parsesAndPrints_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("printed");
        QTest::addColumn<int>("scale");
        QTest::newRow("integer") << "123456789"
                                 << "123456789" << 0;
        QTest::newRow("trailing zeros keep the scale") << "1.50"
                                                       << "1.50" << 2;
        // The whole part is zero here, so the sign cannot be carried by it and has to survive on
        // its own.
        QTest::newRow("negative fraction below one") << "-0.05"
                                                     << "-0.05" << 2;
        QTest::newRow("leading zeros and plus sign") << "+007.2"
                                                     << "7.2" << 1;
        // The digits 125 with two decimals and exponent 3 would give scale -1. The scale stops at
        // 0 instead, and a zero is appended to the digits: 1250.
        QTest::newRow("exponent") << "1.25e3"
                                  << "1250" << 0;
        QTest::newRow("negative exponent") << "5e-3"
                                           << "0.005" << 3;
        QTest::newRow("38 digits") << "12345678901234567890123456789012345678"
                                   << "12345678901234567890123456789012345678" << 0;
        // The zero before the point does not count towards the 38 digits, so all of them may be
        // decimals.
        QTest::newRow("38 digit fraction") << "0.12345678901234567890123456789012345678"
                                           << "0.12345678901234567890123456789012345678" << 38;
        // One whole digit leaves room for 37 decimals. Only zeros are cut off, so the value stays
        // exact; a nonzero digit there could not be dropped.
        QTest::newRow("zeros beyond 38 digits are dropped")
            << "1.0000000000000000000000000000000000000000"
            << "1.0000000000000000000000000000000000000" << 37;
        QTest::newRow("blanks around") << "  42 "
                                       << "42" << 0;
        QTest::newRow("whole zeros from an exponent") << "-2.5e5"
                                                      << "-250000" << 0;
        // Zero has no sign, so the minus disappears, while the three decimals remain.
        QTest::newRow("zero keeps its scale") << "-0.000"
                                              << "0.000" << 3;
        QTest::newRow("38 digits after leading zeros")
            << "00012345678901234567890123456789012345678"
            << "12345678901234567890123456789012345678" << 0;
    }
    void parsesAndPrints()
    {
        QFETCH(QString, text);
        QFETCH(QString, printed);
        QFETCH(int, scale);
        const Decimal d = Decimal::fromString(text);
        // The text and the scale are checked separately because the scale is part of what a
        // Decimal keeps, even where the value would be the same without it.
        QCOMPARE(d.toString(), printed);
        QCOMPARE(d.scale(), scale);
    }

    void refusesWhatItCannotHoldExactly_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << "";
        QTest::newRow("sign only") << "-";
        QTest::newRow("decimal comma") << "1,5";
        QTest::newRow("letters") << "12a";
        QTest::newRow("39 digits") << "123456789012345678901234567890123456789";
        // There is just one significant digit, but it stands after the 38th decimal place. The
        // limit applies to the scale as well as to the number of digits.
        QTest::newRow("fraction beyond 38 places") << "0.000000000000000000000000000000000000001";
        // Written out, this is a 1 with 40 zeros, which makes 41 digits.
        QTest::newRow("exponent too large") << "1e40";
        QTest::newRow("exponent without digits") << "1e";
    }
    void refusesWhatItCannotHoldExactly()
    {
        QFETCH(QString, text);
        // The same text goes through both entry points: parse() reports failure in its result,
        // while fromString() throws.
        QVERIFY(!Decimal::parse(text));
        try {
            Decimal::fromString(text);
            QFAIL("no error");
        } catch (const DataError &e) {
            // The message must quote the refused text, so that even an empty input shows up in it,
            // as ''.
            QVERIFY2(e.message().contains(QLatin1Char('\'') + text + QLatin1Char('\'')),
                     qPrintable(e.message()));
        }
    }

    void fromDoubleTakesTheShortestText_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("printed");
        // The double nearest to 0.1 is really 0.1000000000000000055..., and the Decimal must not
        // take over that tail. It takes the shortest text that reads back as the same double.
        QTest::newRow("0.1") << 0.1 << "0.1";
        QTest::newRow("weight") << 123456789012345.25 << "123456789012345.25";
        QTest::newRow("negative") << -2.5 << "-2.5";
        // Shortest texts of very large or small doubles may come in exponent form, so this row and
        // the next also check that they are printed in full. 1.5e-7 becomes the digits 15 at scale
        // 8.
        QTest::newRow("large whole") << 1e20 << "100000000000000000000";
        QTest::newRow("small") << 1.5e-7 << "0.00000015";
    }
    void fromDoubleTakesTheShortestText()
    {
        QFETCH(double, value);
        QFETCH(QString, printed);
        const Decimal d = Decimal::fromDouble(value);
        QCOMPARE(d.toString(), printed);
        QCOMPARE(d.toDouble(), value);
    }

    void fromDoubleRefusesNonNumbers()
    {
        // Neither NaN nor infinity has a decimal form, so they raise an error and do not turn into
        // zero or null.
        QVERIFY_THROWS_EXCEPTION(DataError, Decimal::fromDouble(qQNaN()));
        QVERIFY_THROWS_EXCEPTION(DataError, Decimal::fromDouble(qInf()));
    }

    void comparesByValue_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("order");
        QTest::newRow("same value, other scale") << "1.5"
                                                 << "1.500" << 0;
        // The stored digits alone would mislead: 205 at scale 2 against 25 at scale 1. Brought to
        // one scale they are 205 and 250, so the first is smaller.
        QTest::newRow("fraction decides") << "2.05"
                                          << "2.5" << -1;
        QTest::newRow("negative below positive") << "-0.1"
                                                 << "0.01" << -1;
        // Below zero the larger magnitude is the smaller number: 3.25 is less than 3.3, hence
        // -3.25 is greater than -3.3.
        QTest::newRow("negatives by magnitude") << "-3.25"
                                                << "-3.3" << 1;
        // Scaling 38 digits up to the other's scale would overflow 128 bits.
        QTest::newRow("wide integer against deep fraction")
            << "99999999999999999999999999999999999999"
            << "0.00000000000000000000000000000000000001" << 1;
    }
    void comparesByValue()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, order);
        const auto cmp = Decimal::fromString(a) <=> Decimal::fromString(b);
        // The comparison result is an ordering object, so it is turned into -1, 0 or 1 to match
        // the column.
        QCOMPARE(cmp < 0 ? -1 : (cmp > 0 ? 1 : 0), order);
        // Equality is checked apart from the ordering, because the two operators must agree: 1.5
        // and 1.500 are equal in both.
        QCOMPARE(Decimal::fromString(a) == Decimal::fromString(b), order == 0);
    }

    void addsAndSubtractsExactly()
    {
        // With doubles this sum would print as 0.30000000000000004.
        QCOMPARE((Decimal::fromString("0.1") + Decimal::fromString("0.2")).toString(), "0.3");
        // The operands are brought to the larger scale first: 1000 - 25 = 975 at scale 2, which is
        // 9.75.
        QCOMPARE((Decimal::fromString("10") - Decimal::fromString("0.25")).toString(), "9.75");
        QCOMPARE((Decimal::fromString("-1.5") + Decimal(2)).toString(), "0.5");
        // The sum lands exactly on the largest 38-digit number, the last one that must still
        // succeed.
        QCOMPARE(
            (Decimal::fromString("99999999999999999999999999999999999998") + Decimal(1)).toString(),
            "99999999999999999999999999999999999999");
    }

    void overflowIsAnErrorNotAWrongSum()
    {
        const Decimal max = Decimal::fromString("99999999999999999999999999999999999999");
        // The sum is 10^38, which has 39 digits but would still fit a signed 128-bit integer. The
        // digit limit has to be checked by itself; integer overflow would not reveal it.
        QVERIFY_THROWS_EXCEPTION(DataError, max + Decimal(1));
        QVERIFY_THROWS_EXCEPTION(DataError, -max - Decimal(1));
        // 38 whole digits leave no room for a fraction.
        QVERIFY_THROWS_EXCEPTION(DataError, max + Decimal::fromString("0.5"));
    }

    void integralValue()
    {
        // Decimals that are all zero do not stop a value from being whole.
        QCOMPARE(Decimal::fromString("123456789.00").toInt64(), std::optional<qint64>(123456789));
        // A real fraction gives no value at all; it is neither rounded nor cut off.
        QCOMPARE(Decimal::fromString("1.5").toInt64(), std::nullopt);
        // This is 2^63, one more than a qint64 can hold. Its negative, checked next, is exactly
        // the minimum and must be accepted, so the range test cannot treat both signs alike.
        QCOMPARE(Decimal::fromString("9223372036854775808").toInt64(), std::nullopt);
        QCOMPARE(Decimal::fromString("-9223372036854775808").toInt64(),
                 std::optional<qint64>(std::numeric_limits<qint64>::min()));
    }

    // Exact doubles take a shortcut; the result must be the correctly
    // rounded one that reading the text gives.
    void toDoubleRoundsAsReadingTheText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("tenth") << "0.1";
        QTest::newRow("negative weight") << "-1234.567";
        // This is 2^53, up to which a double holds every whole number exactly.
        QTest::newRow("largest exact mantissa") << "9007199254740992";
        // 2^53 + 1 lies halfway between two doubles and rounds to the even one, 9007199254740992.
        QTest::newRow("mantissa beyond 2^53") << "9007199254740993";
        // 10^22 is the largest power of ten that a double holds exactly, so dividing by it rounds
        // only once. With 23 decimals, in the next row, the divisor itself would already be
        // rounded.
        QTest::newRow("22 decimals") << "0.0000000000000000000001";
        QTest::newRow("23 decimals") << "0.00000000000000000000001";
        // Without the point the digits are 12345678901234525, which is above 2^53 although the
        // value itself fits a double exactly.
        QTest::newRow("wide fraction") << "123456789012345.25";
        QTest::newRow("38 digits") << "1234567890123456789.0123456789012345678";
    }
    void toDoubleRoundsAsReadingTheText()
    {
        QFETCH(QString, text);
        // Bit for bit: QCOMPARE would allow a last-digit difference.
        QCOMPARE(std::bit_cast<quint64>(Decimal::fromString(text).toDouble()),
                 std::bit_cast<quint64>(text.toDouble()));
    }

    void travelsInQVariant()
    {
        const QVariant v = QVariant::fromValue(Decimal::fromString("1234.50"));
        // The variant's text keeps the scale, so the last zero is still there.
        QCOMPARE(v.toString(), "1234.50");
        QCOMPARE(v.toDouble(), 1234.5);
        QCOMPARE(v.value<Decimal>(), Decimal::fromString("1234.5"));
        // Variants compare their Decimals by value, so 1234.50 equals 1234.500 here too.
        QVERIFY(v == QVariant::fromValue(Decimal::fromString("1234.500")));
    }
};

QTEST_APPLESS_MAIN(tst_Decimal)
#include "tst_decimal.moc"
