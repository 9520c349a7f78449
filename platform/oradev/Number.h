#pragma once

#include "platform/portable/Int128.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>
#include <string_view>

struct sqlite3_context;
struct sqlite3_value;

namespace oradev {

struct TextRules;
struct Wide;

// Oracle's NUMBER as the server computes it: a decimal of up to 38
// significant digits, every result rounded there, half away from zero.
//
// In SQLite a number is held in the cheapest form that keeps it exact, and
// each value has only one: an INTEGER when whole and within 64 bits, else a
// REAL when the double's shortest text is the number (3.6, 0.001), else a
// BLOB of this class's encoding (the quotient 20/12). So equal numbers are
// equal values, and DISTINCT, GROUP BY and = merge what Oracle merges.
class Number
{
public:
    static constexpr int Digits = 38;

    Number() = default;
    static Number fromInt(std::int64_t value);
    // The double's shortest text; nothing for an infinity or NaN.
    static std::optional<Number> fromDouble(double value);
    // Oracle's implicit conversion of a text: blanks around, a sign, digits
    // with the given decimal character, an exponent. Nothing when it is no
    // number (ORA-01722 for the caller).
    static std::optional<Number> parse(std::string_view text, char decimal = '.');
    // The encoding of toBlob(); nothing for any other bytes.
    static std::optional<Number> fromBlob(const void *data, int size);
    // A value of a NUMBER operand: NULL gives nothing; a text is read by the
    // rules' decimal character. Throws OraError for a value that is no number.
    static std::optional<Number> fromValue(sqlite3_value *value, const TextRules &rules);

    bool isZero() const { return m_coefficient == 0; }
    bool isNegative() const { return m_negative; }
    std::optional<std::int64_t> toInt64() const;
    double toDouble() const;
    // Digits with '.' and an exponent where it needs one: "-1.5", "12", "1E+130".
    std::string plainText() const;
    // As Oracle writes a number implicitly: no leading zero before the
    // decimal character (".5"), exponent form past 40 characters.
    QString text(QChar decimal) const;
    // Sorts as the numbers do when compared byte by byte, and carries a
    // prefix no other value the driver stores begins with.
    QByteArray toBlob() const;
    // Whether SQLite holds it as an INTEGER or a REAL (see above), not a BLOB.
    bool isNative() const;
    // Sets the function's result in the cheapest exact form (see above).
    void setResult(sqlite3_context *ctx) const;

    Number operator-() const;
    // Throw OraError: ORA-01426 past NUMBER's range, ORA-01476 for a zero divisor.
    friend Number operator+(const Number &a, const Number &b);
    friend Number operator-(const Number &a, const Number &b) { return a + -b; }
    friend Number operator*(const Number &a, const Number &b);
    friend Number operator/(const Number &a, const Number &b);
    // ROUND(n, places): half away from zero; places may be negative.
    Number rounded(int places) const;
    // Digits left of the decimal point (0 for a value below 1).
    int integerDigits() const;

    static int compare(const Number &a, const Number &b);
    friend bool operator==(const Number &a, const Number &b) { return compare(a, b) == 0; }

private:
    using Coefficient = portable::uint128;
    Number(bool negative, Coefficient coefficient, int exponent);
    // Rounds a coefficient of up to 77 digits to 38 and checks the range.
    static Number make(bool negative, const Wide &coefficient, int exponent);

    // value = (-1 if negative) * coefficient * 10^exponent; the coefficient
    // has no trailing zeros, and zero is +0 * 10^0, so a value has one form.
    Coefficient m_coefficient = 0;
    int m_exponent = 0;
    bool m_negative = false;
};

} // namespace oradev
