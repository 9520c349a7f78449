/*
 * Builds 128-bit arithmetic from pairs of 64-bit words, usable in constant expressions except for
 * the conversion to double. The unsigned class does the real work: carries, borrows, partial
 * products and long division. The signed class wraps one unsigned value and reuses its arithmetic
 * on the raw bits; only order, division and conversion to double look at the sign. The aliases at
 * the end choose between the compiler's types and these classes, which are defined in either case,
 * so code written against the aliases must keep to operations that both offer.
 */
#pragma once

// moc needs none of this, and GCC 12's <compare> is beyond its parser.
#ifndef Q_MOC_RUN

#include <compare>
#include <cstdint>
#include <type_traits>

// 128-bit integers where the compiler has none (32-bit targets, the Windows
// build among them): Oracle's NUMBER needs 38 digits, beyond 64 bits. Where
// the compiler has __int128 the types are the compiler's own; the portable
// classes give the same results (tested against __int128 where both exist).
namespace portable {

// Unsigned, modulo 2^128, as unsigned __int128 is.
class UInt128
{
public:
    constexpr UInt128() = default;
    // From any integer, as the conversion to unsigned __int128 goes: a
    // negative value wraps around.
    template <typename T, std::enable_if_t<std::is_integral_v<T>, int> = 0>
    constexpr UInt128(T value)
        : m_low(std::uint64_t(value)),
          m_high(std::is_signed_v<T> && value < 0 ? ~std::uint64_t(0) : 0)
    {
    }
    // The high word comes first here, though the members are declared low word first.
    static constexpr UInt128 fromParts(std::uint64_t high, std::uint64_t low)
    {
        UInt128 v;
        v.m_high = high;
        v.m_low = low;
        return v;
    }

    constexpr std::uint64_t low() const { return m_low; }
    constexpr std::uint64_t high() const { return m_high; }

    // To a narrower integer: its low bits, as a cast of __int128 gives.
    template <typename T,
              std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>, int> = 0>
    explicit constexpr operator T() const
    {
        return T(m_low);
    }
    explicit constexpr operator bool() const { return (m_low | m_high) != 0; }
    explicit operator double() const
    {
        // The factor is 2^64. Beyond 53 significant bits the result is rounded.
        return double(m_high) * 18446744073709551616.0 + double(m_low);
    }

    friend constexpr bool operator==(const UInt128 &a, const UInt128 &b) = default;
    // Written out because a defaulted comparison would follow declaration order and compare the
    // low words first.
    friend constexpr std::strong_ordering operator<=>(const UInt128 &a, const UInt128 &b)
    {
        if (a.m_high != b.m_high)
            return a.m_high <=> b.m_high;
        return a.m_low <=> b.m_low;
    }

    friend constexpr UInt128 operator+(const UInt128 &a, const UInt128 &b)
    {
        // An unsigned sum that wrapped is smaller than either operand, which is how the carry is
        // found: 2^64-1 plus 1 gives low 0, below a's low word, so 1 goes into the high word.
        const std::uint64_t low = a.m_low + b.m_low;
        return fromParts(a.m_high + b.m_high + (low < a.m_low ? 1 : 0), low);
    }
    friend constexpr UInt128 operator-(const UInt128 &a, const UInt128 &b)
    {
        // The borrow is taken when a's low word is the smaller: 0 - 1 leaves all ones in both
        // words.
        return fromParts(a.m_high - b.m_high - (a.m_low < b.m_low ? 1 : 0), a.m_low - b.m_low);
    }
    constexpr UInt128 operator-() const { return UInt128() - *this; }
    constexpr UInt128 operator~() const { return fromParts(~m_high, ~m_low); }
    friend constexpr UInt128 operator*(const UInt128 &a, const UInt128 &b)
    {
        // The low 128 bits of the product, from 32-bit pieces of the low
        // words and the low words times the high ones.
        const std::uint64_t a0 = a.m_low & 0xffffffffu, a1 = a.m_low >> 32;
        const std::uint64_t b0 = b.m_low & 0xffffffffu, b1 = b.m_low >> 32;
        const std::uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
        // Three terms below 2^32 cannot overflow 64 bits; what lies above bit 31 of the sum is the
        // carry that the high word adds below.
        const std::uint64_t middle = (p00 >> 32) + (p01 & 0xffffffffu) + (p10 & 0xffffffffu);
        const std::uint64_t low = (middle << 32) | (p00 & 0xffffffffu);
        // High word times high word is left out, being a multiple of 2^128. For 2^32 * 2^32, a1
        // and b1 are 1, so p11 alone gives high 1, low 0, which is 2^64.
        const std::uint64_t high = p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32) +
                                   a.m_low * b.m_high + a.m_high * b.m_low;
        return fromParts(high, low);
    }
    friend constexpr UInt128 operator&(const UInt128 &a, const UInt128 &b)
    {
        return fromParts(a.m_high & b.m_high, a.m_low & b.m_low);
    }
    friend constexpr UInt128 operator|(const UInt128 &a, const UInt128 &b)
    {
        return fromParts(a.m_high | b.m_high, a.m_low | b.m_low);
    }
    friend constexpr UInt128 operator^(const UInt128 &a, const UInt128 &b)
    {
        return fromParts(a.m_high ^ b.m_high, a.m_low ^ b.m_low);
    }
    friend constexpr UInt128 operator<<(const UInt128 &a, int n)
    {
        // Counts are taken modulo 128, so a shift by 128 returns the value unchanged rather than
        // 0.
        n &= 127;
        // Zero must leave early: the last line would otherwise shift a 64-bit word by 64, which is
        // undefined.
        if (n == 0)
            return a;
        if (n >= 64)
            return fromParts(a.m_low << (n - 64), 0);
        return fromParts((a.m_high << n) | (a.m_low >> (64 - n)), a.m_low << n);
    }
    friend constexpr UInt128 operator>>(const UInt128 &a, int n)
    {
        n &= 127;
        if (n == 0)
            return a;
        if (n >= 64)
            return fromParts(0, a.m_high >> (n - 64));
        return fromParts(a.m_high >> n, (a.m_low >> n) | (a.m_high << (64 - n)));
    }
    // Quotient and remainder; a divisor of 0 is undefined, as for integers.
    static constexpr void divide(const UInt128 &a, const UInt128 &b, UInt128 &quotient,
                                 UInt128 &remainder)
    {
        if (a.m_high == 0 && b.m_high == 0) {
            // The quotient is written while the operands are still needed, so the outputs must not
            // be the same objects as a or b; the operators below pass fresh locals.
            quotient = UInt128(a.m_low / b.m_low);
            remainder = UInt128(a.m_low % b.m_low);
            return;
        }
        // With the divisor below 2^32 the running remainder is too, so remainder and next digit
        // fit in 64 bits and each quotient digit in 32. For 2^64 / 10 the digits 0, 1, 0, 0 become
        // 0, 0, 429496729, 2576980377 with remainder 6.
        if (b.m_high == 0 && b.m_low <= 0xffffffffu) {
            // Four 32-bit digits, each step within 64 bits.
            const std::uint64_t d = b.m_low;
            std::uint64_t rest = 0;
            std::uint64_t digits[4] = {a.m_high >> 32, a.m_high & 0xffffffffu, a.m_low >> 32,
                                       a.m_low & 0xffffffffu};
            for (std::uint64_t &digit : digits) {
                const std::uint64_t current = (rest << 32) | digit;
                digit = current / d;
                rest = current % d;
            }
            quotient = fromParts((digits[0] << 32) | digits[1], (digits[2] << 32) | digits[3]);
            remainder = UInt128(rest);
            return;
        }
        quotient = UInt128();
        remainder = UInt128();
        if (a < b) {
            remainder = a;
            return;
        }
        // Binary long division from the dividend's highest bit.
        int bits = 128;
        // Ends with the count of significant bits in the dividend, which is not zero here since a
        // >= b and b is above 32 bits.
        while (bits > 0 && !bool((a >> (bits - 1)) & UInt128(1u)))
            --bits;
        for (int i = bits - 1; i >= 0; --i) {
            // The remainder is below b before each step, so after bringing down one bit a single
            // subtraction is enough. For 2^65 / 2^64 it reaches b at bit 1, which sets quotient 2
            // and leaves 0.
            remainder = (remainder << 1) | ((a >> i) & UInt128(1u));
            if (remainder >= b) {
                remainder = remainder - b;
                quotient = quotient | (UInt128(1u) << i);
            }
        }
    }
    friend constexpr UInt128 operator/(const UInt128 &a, const UInt128 &b)
    {
        UInt128 q, r;
        divide(a, b, q, r);
        return q;
    }
    friend constexpr UInt128 operator%(const UInt128 &a, const UInt128 &b)
    {
        UInt128 q, r;
        divide(a, b, q, r);
        return r;
    }

    constexpr UInt128 &operator+=(const UInt128 &b) { return *this = *this + b; }
    constexpr UInt128 &operator-=(const UInt128 &b) { return *this = *this - b; }
    constexpr UInt128 &operator*=(const UInt128 &b) { return *this = *this * b; }
    constexpr UInt128 &operator/=(const UInt128 &b) { return *this = *this / b; }
    constexpr UInt128 &operator%=(const UInt128 &b) { return *this = *this % b; }
    constexpr UInt128 &operator|=(const UInt128 &b) { return *this = *this | b; }
    constexpr UInt128 &operator&=(const UInt128 &b) { return *this = *this & b; }
    constexpr UInt128 &operator<<=(int n) { return *this = *this << n; }
    constexpr UInt128 &operator>>=(int n) { return *this = *this >> n; }
    constexpr UInt128 &operator++() { return *this += UInt128(1u); }
    constexpr UInt128 &operator--() { return *this -= UInt128(1u); }

private:
    std::uint64_t m_low = 0;
    std::uint64_t m_high = 0;
};

// Signed, two's complement, as __int128 is; overflow is undefined as for
// any signed integer (the callers keep below 10^38).
class Int128
{
public:
    constexpr Int128() = default;
    template <typename T, std::enable_if_t<std::is_integral_v<T>, int> = 0>
    constexpr Int128(T value) : m_bits(value)
    {
    }
    // Takes the bits as they are, without a range check: 2^127 and above become negative.
    // Explicit, so that an unsigned value never changes meaning silently.
    explicit constexpr Int128(const UInt128 &bits) : m_bits(bits) {}

    constexpr bool negative() const { return (m_bits.high() >> 63) != 0; }
    constexpr UInt128 bits() const { return m_bits; }
    // The magnitude, as unsigned.
    constexpr UInt128 magnitude() const { return negative() ? -m_bits : m_bits; }

    template <typename T,
              std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>, int> = 0>
    explicit constexpr operator T() const
    {
        return T(m_bits.low());
    }
    explicit constexpr operator bool() const { return bool(m_bits); }
    // Goes through the magnitude, as the raw bits of a small negative number would read as nearly
    // 2^128.
    explicit operator double() const { return negative() ? -double(magnitude()) : double(m_bits); }

    friend constexpr bool operator==(const Int128 &a, const Int128 &b) = default;
    friend constexpr std::strong_ordering operator<=>(const Int128 &a, const Int128 &b)
    {
        // Signs are settled first because negative numbers have the larger bit patterns. Between
        // equal signs the unsigned order is right: -2 ends in ...fe, -1 in ...ff.
        if (a.negative() != b.negative())
            return a.negative() ? std::strong_ordering::less : std::strong_ordering::greater;
        return a.m_bits <=> b.m_bits;
    }

    constexpr Int128 operator-() const { return Int128(-m_bits); }
    friend constexpr Int128 operator+(const Int128 &a, const Int128 &b)
    {
        return Int128(a.m_bits + b.m_bits);
    }
    friend constexpr Int128 operator-(const Int128 &a, const Int128 &b)
    {
        return Int128(a.m_bits - b.m_bits);
    }
    friend constexpr Int128 operator*(const Int128 &a, const Int128 &b)
    {
        // The low 128 bits of a product are the same for signed and unsigned operands, so no sign
        // handling is needed.
        return Int128(a.m_bits * b.m_bits);
    }
    // Truncating towards zero, the remainder with the dividend's sign.
    friend constexpr Int128 operator/(const Int128 &a, const Int128 &b)
    {
        // Dividing magnitudes gives the truncation: -7 / 2 is 7 / 2 = 3, negated to -3.
        const Int128 q(a.magnitude() / b.magnitude());
        return a.negative() != b.negative() ? -q : q;
    }
    friend constexpr Int128 operator%(const Int128 &a, const Int128 &b)
    {
        // Only the dividend's sign counts: -7 % 2 gives -1, so that quotient times divisor plus
        // remainder is again -7.
        const Int128 r(a.magnitude() % b.magnitude());
        return a.negative() ? -r : r;
    }
    friend constexpr Int128 operator<<(const Int128 &a, int n) { return Int128(a.m_bits << n); }

    constexpr Int128 &operator+=(const Int128 &b) { return *this = *this + b; }
    constexpr Int128 &operator-=(const Int128 &b) { return *this = *this - b; }
    constexpr Int128 &operator*=(const Int128 &b) { return *this = *this * b; }
    constexpr Int128 &operator/=(const Int128 &b) { return *this = *this / b; }
    constexpr Int128 &operator%=(const Int128 &b) { return *this = *this % b; }

private:
    UInt128 m_bits;
};

#if defined(__SIZEOF_INT128__) && !defined(MODULE_PORTABLE_INT128)
using int128 = __int128;
using uint128 = unsigned __int128;
#else
using int128 = Int128;
using uint128 = UInt128;
#endif

} // namespace portable

#endif // Q_MOC_RUN
