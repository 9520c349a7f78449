#pragma once

#include <QMetaType>
#include <QVariant>

namespace report {

// What a field value is to a report: a whole number, a number with
// decimals, or no number at all. The printed page, the spreadsheet and the
// formatter all decide by it, so a value is a number in every one of them or
// in none.
enum class NumberKind
{
    None,
    Whole,
    Fraction
};

inline NumberKind numberKind(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        return NumberKind::Whole;
    case QMetaType::Double:
    case QMetaType::Float:
        return NumberKind::Fraction;
    default:
        return NumberKind::None;
    }
}

inline bool isNumeric(const QVariant &value)
{
    return numberKind(value) != NumberKind::None;
}

} // namespace report
