#pragma once

#include "FieldType.h"

#include <QList>
#include <QVariant>
#include <climits>

class QSqlField;

namespace data {

// A type as the driver describes it, before the map rules.
struct SourceType
{
    FieldType type = FieldType::Unknown;
    int precision = 0;
    int scale = 0;
};

struct IntRange
{
    int min = INT_MIN;
    int max = INT_MAX;
    bool contains(int v) const { return v >= min && v <= max; }
};

// One data-type map rule: a source type whose precision and scale lie in the
// given inclusive ranges becomes the target type. A default range is "any".
struct MapRule
{
    FieldType source = FieldType::Unknown;
    IntRange precision;
    IntRange scale;
    FieldType target = FieldType::Unknown;
};

using MapRules = QList<MapRule>;

// First matching rule decides; no match keeps the driver's type.
FieldType mapType(const MapRules &rules, const SourceType &source);

// The source type of a result column. oracleMetadata: the driver reports
// Oracle's type codes in typeID(), the precision in length() and the scale
// in precision() (Qt's Oracle driver and the development driver do);
// otherwise the field's Qt type is all there is.
//
// NUMBER up to 18 digits is BCD; wider, or without a declared precision (as
// computed columns like SUM(x) are), it is FmtBCD. An unconstrained NUMBER
// gets precision 38 and scale 0: the scale says nothing about the values
// there, so no fraction rule may turn it into a double, and its values stay
// exact decimals that keep whatever fraction they carry.
SourceType sourceTypeOf(const QSqlField &field, bool oracleMetadata);

// The QVariant type a value of this field type is held in.
QMetaType metaTypeOf(FieldType type);

// A value from the driver (qlonglong, double, decimal text, QDateTime or
// date text, ...) as a value of the target type, exactly: integers and
// decimals never pass through a double. Raises DataError when the value
// does not fit the type (text that is no number, 40000 for Int16, 1.5 for an
// integer type). A null becomes a typed null.
QVariant convertValue(const QVariant &value, FieldType target);

// The field type of a value bound by the caller (int → Int32, double →
// Double, QDate → Date, Decimal → BCD/FmtBCD by its digits, ...).
SourceType sourceTypeOf(const QVariant &value);

// A value converted for binding: the Qt types every driver understands (no
// Decimal, no 8- or 16-bit integers).
QVariant bindableValue(const QVariant &value, FieldType type);

} // namespace data
