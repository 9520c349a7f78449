#pragma once

#include <QString>

namespace data {

// The field types of the data-access layer the module was written against.
// Date and Boolean are there for parameters and non-Oracle drivers; Oracle's
// DATE always carries a time and arrives as DateTime.
enum class FieldType
{
    Unknown,
    Boolean,
    SByte,
    Int16,
    Int32,
    Int64,
    BCD,    // exact decimal, precision up to 18
    FmtBCD, // large exact decimal, precision up to 38
    Double,
    Date,
    DateTime,
    DateTimeStamp,
    String,
    Blob,
};

QString fieldTypeName(FieldType type);

inline bool isDecimalType(FieldType t)
{
    return t == FieldType::BCD || t == FieldType::FmtBCD;
}

} // namespace data
