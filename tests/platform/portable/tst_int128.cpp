// The portable 128-bit integers against the compiler's own, where it has
// them: every operation the decimals use, on edge values and on many random
// ones. The Windows build computes its decimals with the portable ones.
#include "platform/portable/Int128.h"

#include <QRandomGenerator>
#include <QtTest>

using portable::Int128;
using portable::UInt128;

#ifdef __SIZEOF_INT128__
namespace {

using native = unsigned __int128;
using nativeSigned = __int128;

// The cast widens the high half before the shift, since shifting a 64-bit value by 64 is
// undefined.
native toNative(const UInt128 &v)
{
    return (native(v.high()) << 64) | v.low();
}
UInt128 fromNative(native v)
{
    return UInt128::fromParts(std::uint64_t(v >> 64), std::uint64_t(v));
}
// Goes through the unsigned bits, so a negative value keeps its two's complement pattern.
Int128 fromNativeSigned(nativeSigned v)
{
    return Int128(fromNative(native(v)));
}
nativeSigned toNativeSigned(const Int128 &v)
{
    return nativeSigned(toNative(v.bits()));
}
// Digits come out lowest first, hence the prepend. The loop body runs once even for zero, which
// gives "0" rather than an empty text.
QByteArray text(native v)
{
    QByteArray digits;
    do {
        digits.prepend(char('0' + int(v % 10)));
        v /= 10;
    } while (v);
    return digits;
}

} // namespace
#endif

class TestInt128 : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test finds the rows through the _data suffix, so both names must change together.
    void operationsAsTheCompilersOwn_data();
    void operationsAsTheCompilersOwn();
    void conversions();
    void constantExpressions();
};

void TestInt128::operationsAsTheCompilersOwn_data()
{
    // Operands travel as 64-bit halves, so the table also builds where the compiler has no 128-bit
    // type.
    QTest::addColumn<quint64>("aHigh");
    QTest::addColumn<quint64>("aLow");
    QTest::addColumn<quint64>("bHigh");
    QTest::addColumn<quint64>("bLow");
    const quint64 ones = ~quint64(0);
    const quint64 top = quint64(1) << 63;
    // 10^38 - 1, the largest mantissa of a decimal.
    const quint64 maxHigh = 0x4b3b4ca85a86c47aULL, maxLow = 0x098a223fffffffffULL;
    QTest::newRow("small") << quint64(0) << quint64(1234) << quint64(0) << quint64(56);
    QTest::newRow("a divisor of 32 bits")
        << quint64(12345) << quint64(678) << quint64(0) << quint64(0xfffffffbu);
    QTest::newRow("a divisor past 32 bits") << ones << ones << quint64(0) << (quint64(1) << 40);
    QTest::newRow("both wide") << maxHigh << maxLow << quint64(3) << quint64(7);
    QTest::newRow("the dividend below the divisor")
        << quint64(1) << quint64(0) << quint64(2) << quint64(0);
    QTest::newRow("equal") << maxHigh << maxLow << maxHigh << maxLow;
    // The same bits are 2^127 unsigned and -2^127 signed, so the two divisions by ten must differ.
    QTest::newRow("the sign bit") << top << quint64(0) << quint64(0) << quint64(10);
    QTest::newRow("minus one by minus one") << ones << ones << ones << ones;
    QTest::newRow("minus one by ten") << ones << ones << quint64(0) << quint64(10);
    QTest::newRow("a carry into the high word") << quint64(0) << ones << quint64(0) << quint64(1);
    // The divisor exceeds 2^63, so it sets the top bit of its low word; the quotient is 10^18 with
    // no remainder.
    QTest::newRow("ten to the 37 by ten to the 19")
        << quint64(0x0785ee10d5da46d9ULL) << quint64(0x00f436a000000000ULL) << quint64(0)
        << quint64(10000000000000000000ULL);
    // A fixed seed gives the same rows on every run, so a failing "random 17" can be repeated.
    QRandomGenerator random(20270105);
    for (int i = 0; i < 2000; ++i) {
        // Random widths: full words, and values of fewer bits.
        const auto word = [&](int shift) { return random.generate64() >> shift; };
        const int wa = int(random.bounded(64)), wb = int(random.bounded(64));
        // Every third row has a zero high half in a and every fourth in b; row 12 has both.
        // Setting the lowest bit of b keeps the divisor from being zero.
        QTest::addRow("random %d", i)
            << (i % 3 ? word(wa) : 0) << word(0) << (i % 4 ? word(wb) : 0) << (word(i % 60) | 1);
    }
}

void TestInt128::operationsAsTheCompilersOwn()
{
#ifndef __SIZEOF_INT128__
    QSKIP("this compiler has no 128-bit integer to compare with");
#else
    QFETCH(quint64, aHigh);
    QFETCH(quint64, aLow);
    QFETCH(quint64, bHigh);
    QFETCH(quint64, bLow);
    const UInt128 a = UInt128::fromParts(aHigh, aLow), b = UInt128::fromParts(bHigh, bLow);
    const native na = toNative(a), nb = toNative(b);
    // A failed check returns from the lambda only, so the remaining operations of the row are
    // still compared.
    const auto same = [](const UInt128 &got, native want, const char *what) {
        QVERIFY2(toNative(got) == want,
                 qPrintable(QStringLiteral("%1: %2, not %3")
                                .arg(QLatin1String(what), QLatin1String(text(toNative(got))),
                                     QLatin1String(text(want)))));
    };
    same(a + b, na + nb, "+");
    same(a - b, na - nb, "-");
    same(a * b, na * nb, "*");
    same(-a, -na, "negation");
    same(a & b, na & nb, "&");
    same(a | b, na | nb, "|");
    // The counts surround the word boundary at 64 and stop at 127, because a native shift by 128
    // is undefined.
    for (const int n : {0, 1, 3, 63, 64, 65, 125, 127}) {
        same(a << n, na << n, "<<");
        same(a >> n, na >> n, ">>");
    }
    QCOMPARE(a < b, na < nb);
    QCOMPARE(a == b, na == nb);
    if (nb != 0) {
        same(a / b, na / nb, "/");
        same(a % b, na % nb, "%");
    }
    // Signed, as two's complement.
    const Int128 sa(a), sb(b);
    const nativeSigned ta = nativeSigned(na), tb = nativeSigned(nb);
    // Wrapping is defined for the unsigned type only.
    QCOMPARE(toNativeSigned(sa + sb) == nativeSigned(na + nb), true);
    QCOMPARE(toNativeSigned(sa * sb) == nativeSigned(na * nb), true);
    QCOMPARE(sa < sb, ta < tb);
    // The most negative value is its own negation here: -(2^127) wraps to 2^127 in 128 bits.
    QCOMPARE(toNativeSigned(-sa) == nativeSigned(-na), true);
    // Signed division overflows only for the most negative value by -1.
    const bool overflow = ta == nativeSigned(native(1) << 127) && tb == -1;
    // Quotients truncate towards zero and remainders take the dividend's sign: -1 by 10 gives 0
    // and -1.
    if (tb != 0 && !overflow) {
        QVERIFY(toNativeSigned(sa / sb) == ta / tb);
        QVERIFY(toNativeSigned(sa % sb) == ta % tb);
    }
    // QCOMPARE allows doubles a small relative difference, so the last bit of rounding is not
    // compared.
    QCOMPARE(double(sa), double(ta));
    QCOMPARE(double(a), double(na));
    // Wider values keep their low 64 bits; -2^127 becomes 0.
    QCOMPARE(std::int64_t(sa), std::int64_t(ta));
    QVERIFY(fromNativeSigned(ta) == sa);
#endif
}

void TestInt128::conversions()
{
    // A negative argument is sign-extended, filling both halves with ones.
    QCOMPARE(UInt128(-1).high(), ~quint64(0));
    QCOMPARE(UInt128(-1).low(), ~quint64(0));
    QCOMPARE(Int128(-7).negative(), true);
    // Truncation gives -3 and -1, and -3 * 2 - 1 = -7; rounding down would give -4 and 1.
    QCOMPARE(std::int64_t(Int128(-7) / Int128(2)), std::int64_t(-3));
    QCOMPARE(std::int64_t(Int128(-7) % Int128(2)), std::int64_t(-1));
    // -2^53 is exactly representable as a double.
    QCOMPARE(double(Int128(-(std::int64_t(1) << 53))), -9007199254740992.0);
}

void TestInt128::constantExpressions()
{
    // constexpr makes the compiler run the multiplications itself. 10^38 is below 2^127, so
    // nothing wraps.
    constexpr UInt128 power = [] {
        UInt128 p = 1;
        for (int i = 0; i < 38; ++i)
            p *= 10;
        return p;
    }();
    static_assert(power / UInt128(10) * UInt128(10) == power);
    // 10 leaves 3 modulo 7 and 3^6 leaves 1, so 10^38 leaves 3^2 = 9, that is 2.
    static_assert(power % UInt128(7) == UInt128(2)); // 10^38 = 7 * k + 2
    QCOMPARE(power.high(), quint64(0x4b3b4ca85a86c47aULL));
    // One above the largest mantissa in the table: the trailing ones carry, turning 3fffffffff
    // into 4000000000.
    QCOMPARE(power.low(), quint64(0x098a224000000000ULL));
}

QTEST_APPLESS_MAIN(TestInt128)
#include "tst_int128.moc"
