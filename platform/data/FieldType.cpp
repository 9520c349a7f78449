/*
 * Maps each field type to a fixed English name that equals its enumerator's spelling, without
 * translation.
 */
#include "FieldType.h"

namespace data {

QString fieldTypeName(FieldType type)
{
    // There is no default case, so a compiler that checks enum switches can warn when a new type
    // is added without a name.
    switch (type) {
    case FieldType::Unknown:
        return QStringLiteral("Unknown");
    case FieldType::Boolean:
        return QStringLiteral("Boolean");
    case FieldType::SByte:
        return QStringLiteral("SByte");
    case FieldType::Int16:
        return QStringLiteral("Int16");
    case FieldType::Int32:
        return QStringLiteral("Int32");
    case FieldType::Int64:
        return QStringLiteral("Int64");
    case FieldType::BCD:
        return QStringLiteral("BCD");
    case FieldType::FmtBCD:
        return QStringLiteral("FmtBCD");
    case FieldType::Double:
        return QStringLiteral("Double");
    case FieldType::Date:
        return QStringLiteral("Date");
    case FieldType::DateTime:
        return QStringLiteral("DateTime");
    case FieldType::DateTimeStamp:
        return QStringLiteral("DateTimeStamp");
    case FieldType::String:
        return QStringLiteral("String");
    case FieldType::Blob:
        return QStringLiteral("Blob");
    }
    // Reached only by a number cast to FieldType that matches no enumerator.
    return QStringLiteral("Unknown");
}

} // namespace data
