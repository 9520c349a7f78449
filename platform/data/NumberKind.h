#pragma once

#include <QString>
#include <QVariant>

namespace data {

// What a value is as a number: a whole number, a number with decimals, or no
// number at all. The row set's conversions, the texts of fields, the printed
// page, the spreadsheet and the formatter all decide by it, so a value is a
// number in every one of them or in none. Integers of every width count,
// one-byte ones too (QVariant would print those as characters, or nothing);
// a Decimal is whole when it has no fraction. A Boolean is no number.
enum class NumberKind
{
    None,
    Whole,
    Fraction
};

NumberKind numberKind(const QVariant &value);

inline bool isNumeric(const QVariant &value)
{
    return numberKind(value) != NumberKind::None;
}

// A number's value as a double (a Decimal's nearest).
double numberValue(const QVariant &value);

// A whole number in plain digits, without group separators: every width,
// and a Decimal beyond 64 bits, exactly.
QString wholeDigits(const QVariant &value);

} // namespace data
