/*
 * Does decimal arithmetic on a sign, a 128-bit coefficient and a power of ten, and moves such
 * numbers in and out of SQLite values. Input arrives through fromValue, which picks a reader by
 * storage class; results leave through setResult, which tries an integer, then a double, then the
 * blob encoding. Sums, products, quotients and long texts are worked out in the 256-bit Wide and
 * pass through make, which rounds to 38 digits and checks the range. The private constructor then
 * strips trailing zeros, and toInt64 and rounded rely on that single form.
 */
#include "Number.h"

#include "OraError.h"
#include "Session.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <sqlite3.h>

namespace oradev {

using u64 = std::uint64_t;
using u128 = portable::uint128;

namespace {

constexpr std::array<u128, 40> powersOfTen = [] {
    std::array<u128, 40> p{};
    u128 v = 1;
    for (size_t i = 0; i < p.size() - 1; ++i, v *= 10)
        p[i] = v;
    p.back() = 0; // 10^39 does not fit; never used
    return p;
}();

// Does no bounds check of its own: n must lie between 0 and 38, which is why digitCount stops at
// 39 before it would ask for a higher power.
u128 pow10(int n)
{
    return powersOfTen[size_t(n)];
}

const u128 Limit = pow10(Number::Digits); // coefficients stay below this

// Decimal digits of a value below 2^128 (39 at most).
int digitCount(u128 v)
{
    int n = 1;
    while (n < 39 && v >= pow10(n))
        ++n;
    return n;
}

// Oracle's NUMBER: magnitudes from 1E-130 to below 1E+126.
constexpr int MaxAdjusted = 125;
// Both bounds apply to the adjusted exponent, the power of ten of the first significant digit:
// 12345 * 10^-2 has five digits, so its adjusted exponent is -2 + 5 - 1 = 2.
constexpr int MinAdjusted = -130;

[[noreturn]] void overflow()
{
    throw OraError(1426, QStringLiteral("numeric overflow"));
}

} // namespace

// An unsigned value of up to 256 bits (77 decimal digits): the exact sum or
// product of two coefficients before it is rounded to 38 digits.
struct Wide
{
    u64 limb[4] = {0, 0, 0, 0}; // least significant first

    Wide() = default;
    explicit Wide(u128 v) : limb{u64(v), u64(v >> 64), 0, 0} {}

    bool fits128() const { return limb[2] == 0 && limb[3] == 0; }
    u128 low128() const { return u128(limb[0]) | (u128(limb[1]) << 64); }
    bool isZero() const { return !(limb[0] | limb[1] | limb[2] | limb[3]); }

    // Schoolbook multiplication on 64-bit halves. Each column adds at most four terms below 2^64,
    // so the 128-bit sums cannot overflow and their upper halves carry into the next limb.
    static Wide product(u128 a, u128 b)
    {
        const u64 a0 = u64(a), a1 = u64(a >> 64), b0 = u64(b), b1 = u64(b >> 64);
        Wide w;
        const u128 p00 = u128(a0) * b0, p01 = u128(a0) * b1, p10 = u128(a1) * b0,
                   p11 = u128(a1) * b1;
        w.limb[0] = u64(p00);
        u128 mid = (p00 >> 64) + u64(p01) + u64(p10);
        w.limb[1] = u64(mid);
        u128 high = (mid >> 64) + (p01 >> 64) + (p10 >> 64) + u64(p11);
        w.limb[2] = u64(high);
        w.limb[3] = u64((high >> 64) + (p11 >> 64));
        return w;
    }

    // The factor is limited to 64 bits so that limb * m + carry still fits 128 bits. A carry out
    // of the top limb is dropped, so the caller must know that the product stays below 2^256.
    void multiply(u64 m)
    {
        u128 carry = 0;
        for (u64 &l : limb) {
            const u128 t = u128(l) * m + carry;
            l = u64(t);
            carry = t >> 64;
        }
    }

    // Divides in place; returns the remainder.
    u64 divide(u64 d)
    {
        u128 rest = 0;
        for (int i = 3; i >= 0; --i) {
            // rest is below d from the step before, so this quotient fits one limb. d must not be
            // zero.
            const u128 cur = (rest << 64) | limb[i];
            limb[i] = u64(cur / d);
            rest = cur % d;
        }
        return u64(rest);
    }

    void add(const Wide &o)
    {
        u128 carry = 0;
        for (int i = 0; i < 4; ++i) {
            const u128 t = u128(limb[i]) + o.limb[i] + carry;
            limb[i] = u64(t);
            carry = t >> 64;
        }
    }

    void subtract(const Wide &o) // o <= *this
    {
        u64 borrow = 0;
        for (int i = 0; i < 4; ++i) {
            const u128 t = u128(limb[i]) - o.limb[i] - borrow;
            limb[i] = u64(t);
            // A limb difference below zero wraps around in 128 bits and sets the upper half; one
            // that is not negative leaves it zero. That half therefore tells whether to borrow.
            borrow = (t >> 64) ? 1 : 0;
        }
    }

    friend bool operator<(const Wide &a, const Wide &b)
    {
        for (int i = 3; i >= 0; --i) {
            if (a.limb[i] != b.limb[i])
                return a.limb[i] < b.limb[i];
        }
        return false;
    }

    // Multiplies by 10^n, n up to 39 when the result fits.
    void scale(int n)
    {
        while (n > 0) {
            // 10^19 is the largest power of ten that fits the 64-bit factor of multiply, so larger
            // shifts go in several steps.
            const int step = std::min(n, 19);
            multiply(u64(pow10(step)));
            n -= step;
        }
    }

    int digits() const
    {
        Wide w = *this;
        int n = 0;
        // Each division by 10^19 takes off exactly 19 digits until the table of 128-bit powers can
        // count the rest: a 50-digit value is divided once, leaving 31 digits, and 19 + 31 gives
        // 50.
        while (!w.fits128()) {
            w.divide(10'000'000'000'000'000'000ull);
            n += 19;
        }
        return n + digitCount(w.low128());
    }
};

Number::Number(bool negative, Coefficient coefficient, int exponent)
    : m_coefficient(coefficient), m_exponent(exponent), m_negative(negative)
{
    // Zero has to return here: it is divisible by 10 forever, so the loop below would not end.
    // Clearing the sign and exponent also keeps zero to one form, with no negative zero.
    if (m_coefficient == 0) {
        m_exponent = 0;
        m_negative = false;
        return;
    }
    // Moves trailing zeros into the exponent, so 1200 * 10^0 becomes 12 * 10^2.
    while (m_coefficient % 10 == 0) {
        m_coefficient /= 10;
        ++m_exponent;
    }
}

// Rounds on the magnitude alone, which is what makes halves go away from zero for either sign. A
// result too large for the range throws, while one too small becomes zero.
Number Number::make(bool negative, const Wide &value, int exponent)
{
    if (value.isZero())
        return Number();
    Wide w = value;
    const int digits = w.digits();
    if (digits > Digits) {
        // Half away from zero needs only the first digit dropped.
        int drop = digits - Digits;
        exponent += drop;
        // Drops all but one of the surplus digits, so that the division by 10 after the loop
        // leaves the first dropped digit as its remainder. With 40 digits, one goes here and the
        // next one decides the rounding.
        while (drop > 1) {
            const int step = std::min(drop - 1, 19);
            w.divide(u64(pow10(step)));
            drop -= step;
        }
        if (w.divide(10) >= 5)
            w.add(Wide(1));
    }
    u128 c = w.low128();
    if (c >= Limit) { // 99...9 rounded up
        c /= 10;
        ++exponent;
    }
    // Checked after rounding, because a carry such as 99...9 to 10^38 can raise the adjusted
    // exponent by one.
    const int adjusted = exponent + digitCount(c) - 1;
    if (adjusted > MaxAdjusted)
        overflow();
    if (adjusted < MinAdjusted)
        return Number();
    return Number(negative, c, exponent);
}

Number Number::fromInt(std::int64_t value)
{
    const bool negative = value < 0;
    // Negating value + 1 instead of value avoids signed overflow for the smallest 64-bit integer,
    // whose magnitude does not fit in int64_t. For -5 this gives 4 + 1.
    const u128 magnitude = negative ? u128(-(value + 1)) + 1 : u128(value);
    return Number(negative, magnitude, 0);
}

// Scans once from left to right and must end exactly at the end of the trimmed text; anything left
// over, such as a second decimal character, makes the result empty. Throws only when a well-formed
// number is past the range.
std::optional<Number> Number::parse(std::string_view text, char decimal)
{
    size_t i = 0, n = text.size();
    while (i < n && text[i] == ' ')
        ++i;
    while (n > i && text[n - 1] == ' ')
        --n;
    bool negative = false;
    if (i < n && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    Wide coefficient;
    u64 small = 0;          // the coefficient while it has 19 digits or fewer
    int kept = 0;           // significant digits taken
    long long exponent = 0; // of the last digit taken
    bool anyDigit = false, afterPoint = false;
    int dropped = 0; // first digit past 77, for rounding
    bool droppedSeen = false;
    for (; i < n; ++i) {
        const char ch = text[i];
        if (ch == decimal && !afterPoint) {
            afterPoint = true;
            continue;
        }
        if (ch < '0' || ch > '9')
            break;
        anyDigit = true;
        // Leading zeros use up none of the kept digits, but after the point they still move the
        // exponent: "0.05" ends with coefficient 5 and exponent -2.
        if (kept == 0 && ch == '0') {
            if (afterPoint)
                --exponent;
            continue;
        }
        if (kept < 19) {
            // Most numbers have 19 digits or fewer: gather them in 64 bits.
            small = small * 10 + u64(ch - '0');
            ++kept;
            if (afterPoint)
                --exponent;
        } else if (kept < 76) {
            // The 20th digit no longer surely fits 64 bits, so the digits gathered so far move
            // into the wide coefficient once, and later digits are added there.
            if (kept == 19)
                coefficient = Wide(small);
            coefficient.multiply(10);
            coefficient.add(Wide(u128(ch - '0')));
            ++kept;
            if (afterPoint)
                --exponent;
        } else {
            if (!droppedSeen) {
                dropped = ch - '0';
                droppedSeen = true;
            }
            // A digit of the integer part that is not kept still counts as a place, so the
            // exponent grows instead. After the point it changes nothing but the rounding.
            if (!afterPoint)
                ++exponent;
        }
    }
    if (!anyDigit)
        return std::nullopt;
    // With 19 digits or fewer the loop never filled the wide coefficient, so it is set here.
    if (kept <= 19)
        coefficient = Wide(small);
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool expNegative = false;
        if (i < n && (text[i] == '-' || text[i] == '+'))
            expNegative = text[i++] == '-';
        if (i == n || text[i] < '0' || text[i] > '9')
            return std::nullopt;
        long long e = 0;
        // The cap stops a long run of exponent digits from overflowing e, while staying far beyond
        // the limits tested below.
        for (; i < n && text[i] >= '0' && text[i] <= '9'; ++i)
            e = std::min(e * 10 + (text[i] - '0'), 100000LL);
        exponent += expNegative ? -e : e;
    }
    if (i != n)
        return std::nullopt;
    if (dropped >= 5)
        coefficient.add(Wide(1));
    // Comes before the exponent tests so that "0e5000" is zero and not an overflow.
    if (coefficient.isZero())
        return Number();
    // The coefficient has at most 77 digits, so an exponent beyond 1000 either way is certainly
    // out of range. Settling it here also lets the exponent narrow to int for make.
    if (exponent > 1000)
        overflow();
    if (exponent < -1000)
        return Number();
    return make(negative, coefficient, int(exponent));
}

namespace {
// Powers of ten that a double holds exactly.
constexpr std::array<double, 23> exactPowers = [] {
    std::array<double, 23> p{};
    double v = 1;
    // Repeated multiplication gathers no error here, because 5^22 is below 2^53 and so each power
    // up to 10^22 is exact.
    for (double &x : p) {
        x = v;
        v *= 10;
    }
    return p;
}();
} // namespace

std::optional<Number> Number::fromDouble(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    if (value == 0)
        return Number();
    // Stored weights and prices are short decimals: the fewest places whose
    // decimal gives the same double back is the shortest text, without
    // writing it. Below 10^15 at most one such decimal exists at each count
    // of places, so it is the one the text would name.
    const double magnitude = std::fabs(value);
    if (magnitude < 1e15) {
        // For 3.6, zero places gives 4, which is not the same double; one place gives 36, and 36 /
        // 10 is, so the result is 36 * 10^-1. For 0.001, whole stays 0 until three places give 1.
        for (size_t places = 0; places < 16; ++places) {
            const double scaled = magnitude * exactPowers[places];
            if (scaled >= 1e15)
                break;
            const double whole = std::nearbyint(scaled);
            if (whole >= 1 && whole / exactPowers[places] == magnitude)
                return Number(value < 0, u128(u64(whole)), -int(places));
        }
    }
    // Large values and those needing more digits take the shortest round-trip text instead. It
    // uses '.', the default decimal of parse, which also applies the range: 1e200 throws and
    // 1e-200 becomes zero.
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return parse(std::string_view(buffer, size_t(end - buffer)));
}

namespace {
constexpr char BlobPrefix[] = {'\0', 'N', 'U', 'M'};
constexpr int BlobSize = 4 + 1 + 2 + 16;
} // namespace

// The bytes are written most significant first, since a byte-by-byte comparison only follows the
// numeric order that way. The class byte 0, 1 or 2 puts negatives before zero and zero before
// positives.
QByteArray Number::toBlob() const
{
    // Sign class, then the adjusted exponent and the coefficient padded to 38
    // digits, both growing with the magnitude; a negative number's bytes are
    // inverted so that a larger magnitude sorts first.
    QByteArray b(BlobSize, '\0');
    std::memcpy(b.data(), BlobPrefix, 4);
    auto *out = reinterpret_cast<unsigned char *>(b.data()) + 4;
    if (isZero()) {
        out[0] = 1;
        return b;
    }
    out[0] = m_negative ? 0 : 2;
    const int digits = digitCount(m_coefficient);
    // The bias makes negative exponents sort below positive ones as unsigned bytes: an adjusted
    // exponent of 0 is stored as 0x80 0x00.
    const unsigned biased = unsigned(m_exponent + digits - 1 + 32768);
    const u128 padded = m_coefficient * pow10(Digits - digits);
    unsigned char body[18];
    body[0] = u64(biased) >> 8;
    body[1] = biased & 0xff;
    for (int k = 0; k < 16; ++k)
        body[2 + k] = u64(padded >> (8 * (15 - k))) & 0xff;
    for (int k = 0; k < 18; ++k)
        out[1 + k] = m_negative ? ~body[k] : body[k];
    return b;
}

std::optional<Number> Number::fromBlob(const void *data, int size)
{
    // The size is tested first, so the prefix comparison never reads past a shorter blob.
    if (size != BlobSize || std::memcmp(data, BlobPrefix, 4) != 0)
        return std::nullopt;
    const auto *in = static_cast<const unsigned char *>(data) + 4;
    if (in[0] == 1)
        return Number();
    if (in[0] != 0 && in[0] != 2)
        return std::nullopt;
    const bool negative = in[0] == 0;
    unsigned char body[18];
    for (int k = 0; k < 18; ++k)
        body[k] = negative ? ~in[1 + k] : in[1 + k];
    const int adjusted = ((body[0] << 8) | body[1]) - 32768;
    u128 padded = 0;
    for (int k = 0; k < 16; ++k)
        padded = (padded << 8) | body[2 + k];
    // toBlob writes exactly 38 digits, so a coefficient outside 10^37 to 10^38 - 1, or an exponent
    // out of range, marks bytes it did not produce.
    if (padded < pow10(Digits - 1) || padded >= Limit || adjusted > MaxAdjusted ||
        adjusted < MinAdjusted)
        return std::nullopt;
    // The padded coefficient counts from its 38th digit, hence the 37. The constructor removes the
    // padding again: 3.6 is read as 36 followed by 36 zeros with exponent -37 and becomes 36 *
    // 10^-1.
    return Number(negative, padded, adjusted - (Digits - 1));
}

std::optional<Number> Number::fromValue(sqlite3_value *v, const TextRules &rules)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
        return std::nullopt;
    case SQLITE_INTEGER:
        return fromInt(sqlite3_value_int64(v));
    case SQLITE_FLOAT:
        if (auto n = fromDouble(sqlite3_value_double(v)))
            return n;
        throw OraError(1426, QStringLiteral("numeric overflow"));
    case SQLITE_BLOB:
        if (auto n = fromBlob(sqlite3_value_blob(v), sqlite3_value_bytes(v)))
            return n;
        throw OraError(932, QStringLiteral("inconsistent datatypes: expected NUMBER got BINARY"));
    default: {
        // The text is fetched before its length, because sqlite3_value_text may convert the value
        // and the byte count must describe the converted form.
        const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(v));
        // parse compares single bytes, so a decimal character outside ASCII cannot be matched and
        // '.' is used in its place.
        const char decimal = rules.decimal.unicode() < 128 ? char(rules.decimal.unicode()) : '.';
        if (auto n = parse(std::string_view(text, size_t(sqlite3_value_bytes(v))), decimal))
            return n;
        throw OraError(1722, QStringLiteral("invalid number"));
    }
    }
}

std::optional<std::int64_t> Number::toInt64() const
{
    // With no trailing zeros in the coefficient, a negative exponent means a fraction. An exponent
    // above 18 means at least 10^19, which is past 64 bits.
    if (m_exponent < 0 || m_exponent > 18)
        return std::nullopt;
    const u128 magnitude = m_coefficient * pow10(m_exponent);
    const u128 max = u128(std::numeric_limits<std::int64_t>::max());
    // The product above may have wrapped for a long coefficient, so its size is tested as well;
    // below 10^19 the product stays under 10^37 and is exact. Negative numbers may reach one
    // further, to the smallest int64_t.
    if (m_coefficient >= pow10(19) || magnitude > max + (m_negative ? 1 : 0))
        return std::nullopt;
    // Takes one off before negating and again after, so that a magnitude of 2^63 does not pass
    // through a positive value int64_t cannot hold.
    return m_negative ? std::int64_t(-(magnitude - 1)) - 1 : std::int64_t(magnitude);
}

std::string Number::plainText() const
{
    std::string digits;
    for (u128 c = m_coefficient; c > 0 || digits.empty(); c /= 10)
        digits.insert(digits.begin(), char('0' + int(c % 10)));
    std::string out = m_negative ? "-" : "";
    const int adjusted = m_exponent + int(digits.size()) - 1;
    // Plain digits are used while the adjusted exponent is from -40 to 39, otherwise the exponent
    // form: 15 * 10^50 gives "1.5E+51".
    if (m_exponent >= 0 && adjusted < 40) {
        out += digits + std::string(size_t(m_exponent), '0');
    } else if (m_exponent < 0 && adjusted >= -40) {
        // 12345 * 10^-2 has point 3 and gives "123.45"; 5 * 10^-3 has point -2 and gives "0.005".
        const int point = int(digits.size()) + m_exponent; // digits before the point
        if (point > 0)
            out += digits.substr(0, size_t(point)) + '.' + digits.substr(size_t(point));
        else
            out += "0." + std::string(size_t(-point), '0') + digits;
    } else {
        out += digits.substr(0, 1);
        if (digits.size() > 1)
            out += '.' + digits.substr(1);
        out += (adjusted < 0 ? "E-" : "E+") + std::to_string(std::abs(adjusted));
    }
    return out;
}

double Number::toDouble() const
{
    // A coefficient and a power of ten that are both exact doubles give the
    // correctly rounded quotient or product in one operation.
    if (m_coefficient < (u128(1) << 53) && m_exponent >= -22 && m_exponent <= 22) {
        const double c = double(u64(m_coefficient));
        const double d = m_exponent < 0 ? c / exactPowers[size_t(-m_exponent)]
                                        : c * exactPowers[size_t(m_exponent)];
        return m_negative ? -d : d;
    }
    // Outside the exact case, scaling in floating point could round twice; from_chars rounds the
    // decimal text once.
    const std::string t = plainText();
    double d = 0;
    std::from_chars(t.data(), t.data() + t.size(), d);
    return d;
}

QString Number::text(QChar decimal) const
{
    // The leading zero is removed while the point is still '.', because the prefixes are matched
    // with it. Plain "0" has no point and stays.
    QString t = QString::fromLatin1(plainText());
    if (t.startsWith(QLatin1String("0.")))
        t.remove(0, 1);
    else if (t.startsWith(QLatin1String("-0.")))
        t.remove(1, 1);
    t.replace(QLatin1Char('.'), decimal);
    return t;
}

// Has to make the same tests as setResult, or its answer would differ from the form stored.
bool Number::isNative() const
{
    if (toInt64())
        return true;
    const auto back = fromDouble(toDouble());
    return back && *back == *this;
}

void Number::setResult(sqlite3_context *ctx) const
{
    // The integer goes first so that a whole number within 64 bits never becomes a REAL. The
    // double is used only if it reads back as the same number.
    if (const auto i = toInt64()) {
        sqlite3_result_int64(ctx, *i);
        return;
    }
    const double d = toDouble();
    if (const auto back = fromDouble(d); back && *back == *this) {
        sqlite3_result_double(ctx, d);
        return;
    }
    const QByteArray b = toBlob();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because b ends with this
    // function.
    sqlite3_result_blob(ctx, b.constData(), int(b.size()), SQLITE_TRANSIENT);
}

Number Number::operator-() const
{
    return Number(!m_negative, m_coefficient, m_exponent);
}

Number operator+(const Number &a, const Number &b)
{
    if (a.isZero())
        return b;
    if (b.isZero())
        return a;
    // hi has the larger exponent, lo the smaller; both meet at lo's.
    const Number &hi = a.m_exponent >= b.m_exponent ? a : b;
    const Number &lo = a.m_exponent >= b.m_exponent ? b : a;
    // 1.5 + 0.25 has hi = 15 * 10^-1 and lo = 25 * 10^-2, so shift is 1; 150 + 25 = 175 at
    // exponent -2 is 1.75. Past the check below, the scaled value has at most 77 digits and fits
    // Wide.
    const int shift = hi.m_exponent - lo.m_exponent;
    if (digitCount(hi.m_coefficient) + shift > 77)
        return hi; // lo is below a tenth of hi's last digit
    Wide big(hi.m_coefficient);
    big.scale(shift);
    const Wide small(lo.m_coefficient);
    if (hi.m_negative == lo.m_negative) {
        big.add(small);
        return Number::make(hi.m_negative, big, lo.m_exponent);
    }
    // Opposite signs subtract the smaller magnitude from the larger, as Wide::subtract requires,
    // and the result takes the sign of the larger. Equal magnitudes leave zero, which make returns
    // without a sign.
    if (big < small) {
        Wide r = small;
        r.subtract(big);
        return Number::make(lo.m_negative, r, lo.m_exponent);
    }
    big.subtract(small);
    return Number::make(hi.m_negative, big, lo.m_exponent);
}

Number operator*(const Number &a, const Number &b)
{
    if (a.isZero() || b.isZero())
        return Number();
    // Two coefficients of 38 digits give at most 76, so the product is exact before make rounds it
    // once.
    return Number::make(a.m_negative != b.m_negative,
                        Wide::product(a.m_coefficient, b.m_coefficient),
                        a.m_exponent + b.m_exponent);
}

Number operator/(const Number &a, const Number &b)
{
    if (b.isZero())
        throw OraError(1476, QStringLiteral("divisor is equal to zero"));
    if (a.isZero())
        return Number();
    const u128 divisor = b.m_coefficient;
    u128 q = a.m_coefficient / divisor;
    u128 r = a.m_coefficient % divisor;
    int exponent = a.m_exponent - b.m_exponent;
    // Long division until 38 digits or no remainder; then the remainder
    // rounds the last digit.
    const u128 full = pow10(Number::Digits - 1);
    // 20 / 12 starts as 2 * 10^1 over 12 with q = 0 and r = 2. Two steps of 19 digits give
    // 1666...6 with 38 digits, exponent -37 and remainder 8; as 8 >= 12 - 8, the last digit rounds
    // up to 7.
    while (r != 0 && q < full) {
        const int room = Number::Digits - digitCount(q); // digits still wanted
        if (divisor >> 64 == 0) {
            // A remainder below 2^64 takes up to 19 digits in one step.
            const int step = std::min(room, 19);
            const u128 wide = r * pow10(step);
            q = q * pow10(step) + wide / divisor;
            r = wide % divisor;
            exponent -= step;
        } else {
            // r * 10 may pass 2^128: it is carried as hi:lo, and the digit
            // is how often the divisor goes into it (nine times at most).
            const u128 eight = r << 3;
            u128 lo = eight + (r << 1);
            // The top three bits of r are those the shift by 3 pushed out, and a sum smaller than
            // its first term shows a carry. r << 1 loses nothing, as r is below 10^38 and so below
            // 2^127.
            u128 hi = (r >> 125) + (lo < eight ? 1 : 0);
            u128 digit = 0;
            while (hi != 0 || lo >= divisor) {
                // When lo is too small, the subtraction borrows from hi and the wrapped lo is the
                // correct low half.
                if (lo < divisor)
                    --hi;
                lo -= divisor;
                ++digit;
            }
            r = lo;
            q = q * 10 + digit;
            exponent -= 1;
        }
    }
    Wide w(q);
    if (r != 0 && (r >= divisor - r))
        w.add(Wide(1));
    return Number::make(a.m_negative != b.m_negative, w, exponent);
}

// Drops one digit fewer than needed, so that the last one left decides the rounding: 1250 is 125 *
// 10^1, and to -2 places drop is 1, the 5 rounds 12 up to 13, and the result is 1300.
Number Number::rounded(int places) const
{
    if (isZero() || -m_exponent <= places)
        return *this;
    const int drop = -places - m_exponent; // digits of the coefficient to drop
    const int digits = digitCount(m_coefficient);
    // With more places to drop than digits, the value is below a tenth of the rounding unit. When
    // the two are equal, the first digit can still round up: 0.06 to one place gives 0.1.
    if (drop > digits)
        return Number();
    u128 c = m_coefficient;
    if (drop > 1)
        c /= pow10(drop - 1);
    const bool up = c % 10 >= 5;
    c = c / 10 + (up ? 1 : 0);
    Wide w(c);
    return make(m_negative, w, m_exponent + drop);
}

int Number::integerDigits() const
{
    // 123.45 has adjusted exponent 2 and so three integer digits; 0.05 has -2 and gives 0.
    const int adjusted = m_exponent + digitCount(m_coefficient) - 1;
    return isZero() || adjusted < 0 ? 0 : adjusted + 1;
}

int Number::compare(const Number &a, const Number &b)
{
    const int sa = a.isZero() ? 0 : (a.m_negative ? -1 : 1);
    const int sb = b.isZero() ? 0 : (b.m_negative ? -1 : 1);
    if (sa != sb)
        return sa < sb ? -1 : 1;
    if (sa == 0)
        return 0;
    const int da = digitCount(a.m_coefficient), db = digitCount(b.m_coefficient);
    const int ea = a.m_exponent + da - 1, eb = b.m_exponent + db - 1;
    int magnitude;
    if (ea != eb) {
        magnitude = ea < eb ? -1 : 1;
    } else {
        // With equal adjusted exponents, padding both to 38 digits lines up their first digits:
        // 3.6 and 3.55 compare as 360... and 355....
        const u128 ca = a.m_coefficient * pow10(Digits - da);
        const u128 cb = b.m_coefficient * pow10(Digits - db);
        magnitude = ca == cb ? 0 : (ca < cb ? -1 : 1);
    }
    // Among negatives the larger magnitude is the smaller number, so the sign flips the outcome.
    return sa * magnitude;
}

} // namespace oradev
