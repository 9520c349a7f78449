#pragma once

#include "platform/data/TypeMapping.h"

// The map rules the module's session sets on its connection: large
// decimals with a fraction as doubles, small whole numbers as integers,
// date-times as date-time stamps. A header of its own so that the data
// layer's tests run on the very rules the session uses.
inline data::MapRules sessionMapRules()
{
    using data::FieldType;
    return {
        {FieldType::FmtBCD, {0, 38}, {1, 38}, FieldType::Double},
        {FieldType::BCD, {0, 2}, {0, 0}, FieldType::SByte},
        {FieldType::BCD, {3, 4}, {0, 0}, FieldType::Int16},
        {FieldType::BCD, {5, 8}, {0, 0}, FieldType::Int32},
        {FieldType::DateTime, {}, {}, FieldType::DateTimeStamp},
    };
}
