/*
 * Sorts variants into whole numbers, fractions and non-numbers, and gives the numbers as doubles
 * or digits. Ask numberKind() first: the other two turn a text such as "abc" into 0, which looks
 * like a real value.
 */
#include "NumberKind.h"
#include "Decimal.h"

namespace data {

NumberKind numberKind(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return NumberKind::Whole;
    case QMetaType::Double:
    case QMetaType::Float:
        return NumberKind::Fraction;
    default:
        break;
    }
    // Judged without trailing zeros: 5.00 is Whole, while 5.25 keeps scale 2 and is Fraction.
    if (value.metaType() == QMetaType::fromType<Decimal>())
        return value.value<Decimal>().normalized().scale() > 0 ? NumberKind::Fraction
                                                               : NumberKind::Whole;
    return NumberKind::None;
}

double numberValue(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<Decimal>())
        return value.value<Decimal>().toDouble();
    return value.toDouble();
}

QString wholeDigits(const QVariant &value)
{
    // Unsigned values are read as unsigned: 18446744073709551615 does not fit a signed 64-bit
    // number and would come out negative.
    switch (value.typeId()) {
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        return QString::number(value.toULongLong());
    default:
        break;
    }
    if (value.metaType() == QMetaType::fromType<Decimal>())
        return value.value<Decimal>().normalized().toString();
    return QString::number(value.toLongLong());
}

} // namespace data
