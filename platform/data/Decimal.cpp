/*
 * Does exact decimal arithmetic on a 128-bit mantissa and a decimal scale. Text enters through
 * parse, and doubles take the same path by way of their shortest text, so the digit limit is
 * enforced in one place for both. Addition and comparison first bring both operands to a common
 * scale; subtraction is addition of the negated operand. A result that does not fit raises
 * DataError or gives an empty optional, and is never rounded to fit.
 */
#include "Decimal.h"
#include "DataError.h"

#include <QLocale>
#include <QVarLengthArray>
#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>

namespace data {

namespace {

using int128 = portable::int128;

// n must not exceed 38: 10^38 still fits in a signed 128-bit integer, 10^39 does not.
constexpr int128 pow10(int n)
{
    int128 r = 1;
    while (n-- > 0)
        r *= 10;
    return r;
}

const int128 Limit = pow10(Decimal::MaxDigits); // mantissas stay below this

int128 abs128(int128 v)
{
    return v < 0 ? -v : v;
}

// m * 10^n, or nothing when that needs more than 38 digits.
std::optional<int128> shifted(int128 m, int n)
{
    if (n > Decimal::MaxDigits)
        return m == 0 ? std::optional<int128>(0) : std::nullopt;
    // Dividing the limit, rather than multiplying the mantissa, keeps the test itself from
    // overflowing. For n = 36 the quotient is 100, so 99 passes and 100 is refused.
    if (abs128(m) >= Limit / pow10(n))
        return std::nullopt;
    return m * pow10(n);
}

// Expects a value that is not negative, as the loop yields no digits below zero; toString passes
// the absolute value and adds the sign itself.
QString digitsOf(int128 v)
{
    if (v == 0)
        return QStringLiteral("0");
    QString s;
    while (v > 0) {
        s.prepend(QChar(u'0' + int(v % 10)));
        v /= 10;
    }
    return s;
}

} // namespace

std::optional<Decimal> Decimal::parse(const QString &input)
{
    // Rows bring numbers as text by the hundred thousand: the digits are
    // gathered in a local buffer, not a QString.
    const QStringView text = QStringView(input).trimmed();
    qsizetype i = 0;
    const qsizetype n = text.size();
    const auto isDigit = [&](qsizetype at) {
        return at < n && text[at].unicode() >= '0' && text[at].unicode() <= '9';
    };
    bool negative = false;
    if (i < n && (text[i] == u'-' || text[i] == u'+'))
        negative = text[i++] == u'-';

    QVarLengthArray<char, 64> digits;
    qsizetype fractionDigits = 0;
    for (; isDigit(i); ++i)
        digits.append(char(text[i].unicode()));
    if (i < n && text[i] == u'.') {
        for (++i; isDigit(i); ++i, ++fractionDigits)
            digits.append(char(text[i].unicode()));
    }
    // ".5" and "5." are both accepted, but a lone sign or point has no digit and is refused.
    if (digits.isEmpty())
        return std::nullopt;

    qint64 exponent = 0;
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        bool expNegative = false;
        if (i < n && (text[i] == u'-' || text[i] == u'+'))
            expNegative = text[i++] == u'-';
        if (!isDigit(i))
            return std::nullopt;
        for (; isDigit(i); ++i) {
            // Checked before each further digit, so a long run of exponent digits cannot overflow
            // the integer.
            if (exponent > 100000)
                return std::nullopt;
            exponent = exponent * 10 + (text[i].unicode() - '0');
        }
        if (expNegative)
            exponent = -exponent;
    }
    if (i != n)
        return std::nullopt;

    qsizetype first = 0; // leading zeros are no digits
    while (first < digits.size() && digits[first] == '0')
        ++first;
    qsizetype count = digits.size() - first;
    // The exponent moves the decimal point: "1.5e3" has digits 15, one fraction digit and exponent
    // 3, so the scale is -2. The negative scale then becomes two zeros after the digits, giving
    // mantissa 1500 and scale 0.
    qint64 scale = fractionDigits - exponent;
    if (count == 0)
        return Decimal(0, int(std::clamp<qint64>(scale, 0, MaxDigits)));
    qint64 zerosAfter = 0; // whole zeros an exponent adds
    if (scale < 0) {
        // Count and added zeros together are the final length: "1e37" needs 38 digits and passes,
        // "1e38" needs 39 and is refused.
        if (count - scale > MaxDigits)
            return std::nullopt;
        zerosAfter = -scale;
        scale = 0;
    }
    // Trailing fraction zeros keep the scale the text was written with, as
    // far as 38 digits allow.
    while (scale > 0 && (count > MaxDigits || scale > MaxDigits) &&
           digits[first + count - 1] == '0') {
        --count;
        --scale;
    }
    // Only zeros were dropped above. If the number is still too long, a digit that matters would
    // be lost, so "1e-39" gives nothing instead of 0.
    if (count + zerosAfter > MaxDigits || scale > MaxDigits)
        return std::nullopt;
    int128 mantissa = 0;
    for (qsizetype k = first; k < first + count; ++k)
        mantissa = mantissa * 10 + (digits[k] - '0');
    mantissa *= pow10(int(zerosAfter));
    return Decimal(negative ? -mantissa : mantissa, int(scale));
}

Decimal Decimal::fromString(const QString &text)
{
    if (auto d = parse(text))
        return *d;
    throw DataError(QStringLiteral("'%1' is not a valid decimal number of up to %2 digits")
                        .arg(text)
                        .arg(MaxDigits));
}

Decimal Decimal::fromDouble(double value)
{
    if (!std::isfinite(value))
        throw DataError(QStringLiteral("%1 is not a decimal number").arg(value));
    return fromString(QString::number(value, 'g', QLocale::FloatingPointShortest));
}

QString Decimal::toString() const
{
    QString digits = digitsOf(abs128(m_mantissa));
    if (m_scale > 0) {
        // Pads so that one zero stands before the point: mantissa 5 with scale 3 becomes "0005",
        // then "0.005".
        if (digits.size() <= m_scale)
            digits.prepend(QString(m_scale - digits.size() + 1, u'0'));
        digits.insert(digits.size() - m_scale, u'.');
    }
    if (m_mantissa < 0)
        digits.prepend(u'-');
    return digits;
}

double Decimal::toDouble() const
{
    // A mantissa and a power of ten that doubles hold exactly give the
    // correctly rounded quotient in one division; the rest goes through
    // Qt's reader, which rounds correctly and ignores the process locale.
    constexpr int128 exactMantissa = int128(1) << 53;
    if (abs128(m_mantissa) <= exactMantissa && m_scale <= 22) {
        static constexpr double powers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                            1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                            1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
        return double(m_mantissa) / powers[m_scale];
    }
    return toString().toDouble();
}

std::optional<qint64> Decimal::toInt64() const
{
    if (!isInteger())
        return std::nullopt;
    const int128 whole = m_mantissa / pow10(m_scale);
    if (whole > std::numeric_limits<qint64>::max() || whole < std::numeric_limits<qint64>::min())
        return std::nullopt;
    return qint64(whole);
}

int Decimal::precision() const
{
    int n = 1;
    for (int128 v = abs128(m_mantissa) / 10; v > 0; v /= 10)
        ++n;
    return n;
}

bool Decimal::isInteger() const
{
    return m_mantissa % pow10(m_scale) == 0;
}

Decimal Decimal::normalized() const
{
    // Only fraction zeros go: 1.50 becomes 1.5, while 100 with scale 0 stays as it is.
    Decimal d = *this;
    while (d.m_scale > 0 && d.m_mantissa % 10 == 0) {
        d.m_mantissa /= 10;
        --d.m_scale;
    }
    return d;
}

Decimal Decimal::operator-() const
{
    return Decimal(-m_mantissa, m_scale);
}

Decimal operator+(const Decimal &a, const Decimal &b)
{
    // The operand with the larger scale sheds its trailing zeros first, so they do not force the
    // other mantissa up towards the limit: 1.50 + 2 gives 3.5. When the other operand is zero the
    // scale is kept, so 1.50 + 0 still prints as 1.50.
    const Decimal x = a.m_scale > b.m_scale && b.m_mantissa != 0 ? a.normalized() : a;
    const Decimal y = b.m_scale > a.m_scale && a.m_mantissa != 0 ? b.normalized() : b;
    const int scale = std::max(x.m_scale, y.m_scale);
    const auto mx = shifted(x.m_mantissa, scale - x.m_scale);
    const auto my = shifted(y.m_mantissa, scale - y.m_scale);
    if (mx && my) {
        const int128 sum = *mx + *my;
        if (abs128(sum) < Limit)
            return Decimal(sum, scale);
    }
    throw DataError(QStringLiteral("Decimal overflow: %1 + %2 needs more than %3 digits")
                        .arg(a.toString(), b.toString())
                        .arg(Decimal::MaxDigits));
}

Decimal operator-(const Decimal &a, const Decimal &b)
{
    return a + (-b);
}

int Decimal::compare(const Decimal &a, const Decimal &b)
{
    // Whole parts first, then the fractions on a common scale: scaling a
    // whole mantissa up could overflow 128 bits.
    const int128 wa = a.m_mantissa / pow10(a.m_scale);
    const int128 wb = b.m_mantissa / pow10(b.m_scale);
    if (wa != wb)
        return wa < wb ? -1 : 1;
    // For 1.50 and 1.5 the whole parts are both 1 and the fractions become 50 and 50, hence equal.
    // The remainder keeps the sign of the mantissa, so -0.5 and 0.5, whose whole parts are both 0,
    // still order correctly.
    const int scale = std::max(a.m_scale, b.m_scale);
    const int128 fa = (a.m_mantissa % pow10(a.m_scale)) * pow10(scale - a.m_scale);
    const int128 fb = (b.m_mantissa % pow10(b.m_scale)) * pow10(scale - b.m_scale);
    return fa == fb ? 0 : (fa < fb ? -1 : 1);
}

void Decimal::registerMetaType()
{
    // Both the library's own start-up and outside callers may get here; the converters are
    // registered once.
    static std::once_flag once;
    std::call_once(once, [] {
        qRegisterMetaType<Decimal>();
        QMetaType::registerConverter<Decimal, QString>(&Decimal::toString);
        QMetaType::registerConverter<Decimal, double>(&Decimal::toDouble);
    });
}

namespace {
// Decimal values can reach QVariant code that never touched this file's
// functions (a row copied into a model); register when the library loads.
const bool decimalRegistered = (Decimal::registerMetaType(), true);
} // namespace

} // namespace data
