#pragma once

#include "platform/portable/Int128.h"

#include <QMetaType>
#include <QString>
#include <QStringView>
#include <compare>
#include <limits>
#include <optional>

namespace data {

// An exact decimal number of up to 38 significant digits: Oracle's NUMBER
// without the rounding of a double. The value is mantissa / 10^scale; the
// scale is kept as given, so "1.50" prints as 1.50 and still equals 1.5.
class Decimal
{
public:
    static constexpr int MaxDigits = 38;

    Decimal() = default;
    Decimal(qint64 value) : m_mantissa(value) {}

    // Plain or exponent notation with '.' as the decimal point ("-12.50",
    // "1e-3"). An empty or malformed text, or one that needs more than 38
    // digits, gives nothing; fromString() raises DataError instead.
    static std::optional<Decimal> parse(const QString &text);
    static Decimal fromString(const QString &text);
    // The shortest text that reads back as the same double, so 0.1 becomes
    // exactly 0.1 and not 0.1000000000000000055511151231257827.
    static Decimal fromDouble(double value);

    QString toString() const;
    double toDouble() const;
    // The integral value, when there is no fraction and it fits in 64 bits.
    std::optional<qint64> toInt64() const;

    int scale() const { return m_scale; }
    // The mantissa, when it fits in 64 bits: the value is mantissa / 10^scale.
    std::optional<qint64> mantissa64() const
    {
        if (m_mantissa < std::numeric_limits<qint64>::min() ||
            m_mantissa > std::numeric_limits<qint64>::max())
            return std::nullopt;
        return qint64(m_mantissa);
    }
    static Decimal fromScaled(qint64 mantissa, int scale) { return Decimal(mantissa, scale); }
    int precision() const; // significant digits of the mantissa, at least 1
    bool isZero() const { return m_mantissa == 0; }
    bool isInteger() const;
    // The same value without trailing zeros in the fraction.
    Decimal normalized() const;

    Decimal operator-() const;
    friend Decimal operator+(const Decimal &a, const Decimal &b);
    friend Decimal operator-(const Decimal &a, const Decimal &b);
    friend bool operator==(const Decimal &a, const Decimal &b) { return compare(a, b) == 0; }
    friend std::strong_ordering operator<=>(const Decimal &a, const Decimal &b)
    {
        return compare(a, b) <=> 0;
    }

    // Makes Decimal usable in QVariant conversions (toString, toDouble).
    static void registerMetaType();

private:
    Decimal(portable::int128 mantissa, int scale) : m_mantissa(mantissa), m_scale(scale) {}
    static int compare(const Decimal &a, const Decimal &b);

    portable::int128 m_mantissa = 0;
    int m_scale = 0;
};

} // namespace data

Q_DECLARE_METATYPE(data::Decimal)
