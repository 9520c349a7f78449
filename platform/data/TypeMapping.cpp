/*
 * Decides which field type a column or value has and converts values to and from it.
 * sourceTypeOf() describes a column or a value by type, precision and scale, and mapType() lets
 * the rules replace that type. convertValue() then produces exactly the C++ type that metaTypeOf()
 * names for the field type, or raises DataError rather than lose part of a number. bindableValue()
 * works in the other direction, reducing a converted value to the plain types a driver binds.
 */
#include "TypeMapping.h"
#include "DataError.h"
#include "Decimal.h"
#include "NumberKind.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <QSqlField>
#include <QTimeZone>
#include <cmath>
#include <limits>

namespace data {

namespace {

// Oracle's type codes as its client library reports them.
enum OracleType
{
    OraVarchar2 = 1,
    OraNumber = 2,
    OraLong = 8,
    OraDate = 12,
    OraRaw = 23,
    OraLongRaw = 24,
    OraChar = 96,
    OraBinaryFloat = 100,
    OraBinaryDouble = 101,
    OraClob = 112,
    OraBlob = 113,
    OraTimestamp = 180,
    OraTimestampTz = 181,
    OraTimestampLtz = 231,
    OraTimestampInternal = 187,
    OraTimestampTzInternal = 188,
};

constexpr int NoPrecisionScale = -127; // what OCI reports for NUMBER without precision
// The last precision that is BCD: NUMBER(18,2) becomes BCD and NUMBER(19,2) FmtBCD. metaTypeOf()
// gives both the same Decimal.
constexpr int MaxBcdPrecision = 18;

// The source type of a plain Qt type; length counts characters or bytes.
SourceType fromMetaType(int typeId, int length)
{
    // Small unsigned types go to the next wider signed one so that their whole range fits: UChar
    // reaches 255, too much for SByte, and UShort 65535, too much for Int16.
    switch (typeId) {
    case QMetaType::Bool:
        return {FieldType::Boolean, 0, 0};
    case QMetaType::SChar:
    case QMetaType::Char:
        return {FieldType::SByte, 0, 0};
    case QMetaType::Short:
    case QMetaType::UChar:
        return {FieldType::Int16, 0, 0};
    case QMetaType::Int:
    case QMetaType::UShort:
        return {FieldType::Int32, 0, 0};
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return {FieldType::Int64, 0, 0};
    case QMetaType::Double:
    case QMetaType::Float:
        return {FieldType::Double, 0, 0};
    case QMetaType::QDate:
        return {FieldType::Date, 0, 0};
    case QMetaType::QDateTime:
        return {FieldType::DateTime, 0, 0};
    case QMetaType::QString:
        return {FieldType::String, length, 0};
    case QMetaType::QByteArray:
        return {FieldType::Blob, length, 0};
    default:
        return {FieldType::Unknown, 0, 0};
    }
}

SourceType fromMetaType(const QSqlField &field)
{
    // Decimal is a custom type whose id is assigned at run time, so it cannot be a case label in
    // the switch and is tested first.
    if (field.metaType() == QMetaType::fromType<Decimal>())
        return {FieldType::FmtBCD, Decimal::MaxDigits, 0};
    // A driver reports a negative length when it does not know it; the rules then see 0.
    return fromMetaType(field.metaType().id(), field.length() > 0 ? field.length() : 0);
}

SourceType oracleNumber(int precision, int scale)
{
    // NUMBER without precision may hold any number of decimals, so it gets the widest type and
    // scale 0 says nothing about its values. This test must come before the clamp below, which
    // would turn -127 into an ordinary 0.
    if (scale == NoPrecisionScale)
        return {FieldType::FmtBCD, Decimal::MaxDigits, 0};
    // A negative scale rounds to tens, hundreds...: whole numbers.
    scale = std::max(scale, 0);
    if (precision <= 0)
        return {FieldType::FmtBCD, Decimal::MaxDigits, scale};
    if (precision <= MaxBcdPrecision)
        return {FieldType::BCD, precision, scale};
    return {FieldType::FmtBCD, precision, scale};
}

// Being noreturn, it lets the converters below end with a call to it instead of a return value.
[[noreturn]] void notA(const QVariant &value, FieldType target)
{
    throw DataError(QStringLiteral("'%1' is not a valid %2 value")
                        .arg(value.toString(), fieldTypeName(target)));
}

// An integer of any width, or a Boolean as 1 or 0; a Decimal goes its own way.
bool isIntegral(const QVariant &v)
{
    // Callers read the value with toLongLong(), so a Decimal, even a whole one, is kept out and
    // goes through its own toInt64().
    return v.typeId() == QMetaType::Bool ||
           (v.metaType() != QMetaType::fromType<Decimal>() && numberKind(v) == NumberKind::Whole);
}

bool isText(const QVariant &v)
{
    return v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QByteArray;
}

Decimal toDecimal(const QVariant &v, FieldType target)
{
    if (v.metaType() == QMetaType::fromType<Decimal>())
        return v.value<Decimal>();
    if (isIntegral(v))
        return Decimal(v.toLongLong());
    // An unsigned value above the Int64 maximum does not fit toLongLong(), so its digits travel as
    // text.
    if (v.typeId() == QMetaType::ULongLong)
        return Decimal::fromString(QString::number(v.toULongLong()));
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
        const double d = v.toDouble();
        if (std::isfinite(d)) {
            // The shortest text that reads back as the same double gives the decimal a person
            // would write: 0.1 stays 0.1 instead of the long binary expansion
            // 0.1000000000000000055... NaN and infinity have no decimal form and are refused.
            if (auto dec = Decimal::parse(QString::number(d, 'g', QLocale::FloatingPointShortest)))
                return *dec;
        }
        notA(v, target);
    }
    if (isText(v)) {
        if (auto dec = Decimal::parse(v.toString()))
            return *dec;
    }
    notA(v, target);
}

qint64 toInteger(const QVariant &v, FieldType target)
{
    if (isIntegral(v))
        return v.toLongLong();
    // Doubles, texts and decimals all take the path through Decimal. When toInt64() has no answer
    // the value is refused, not rounded.
    if (auto whole = toDecimal(v, target).toInt64())
        return *whole;
    notA(v, target);
}

QVariant integerOf(const QVariant &v, FieldType target)
{
    // The value is read as 64 bits first and checked before it is narrowed; a bare cast to qint8
    // would quietly turn 300 into 44. outOfRange() throws, so the casts are reached only with a
    // value that fits.
    const qint64 n = toInteger(v, target);
    const auto outOfRange = [&] {
        throw DataError(
            QStringLiteral("%1 is out of range for a %2 value").arg(n).arg(fieldTypeName(target)));
    };
    switch (target) {
    case FieldType::SByte:
        if (n < -128 || n > 127)
            outOfRange();
        return QVariant::fromValue(qint8(n));
    case FieldType::Int16:
        if (n < std::numeric_limits<qint16>::min() || n > std::numeric_limits<qint16>::max())
            outOfRange();
        return QVariant::fromValue(qint16(n));
    case FieldType::Int32:
        if (n < std::numeric_limits<qint32>::min() || n > std::numeric_limits<qint32>::max())
            outOfRange();
        return QVariant::fromValue(qint32(n));
    default:
        return QVariant::fromValue(qint64(n));
    }
}

// A wall-clock date and time as a local QDateTime. Oracle's DATE knows no
// time zone, but the local clock skips an hour where summer time starts (in
// Brazil until 2019, at midnight), and Qt has no value for a time in that
// gap: such a time moves forward by the gap rather than failing the row.
QDateTime localDateTime(const QDate &date, const QTime &time)
{
    QDateTime dt(date, time);
    // The time is added as elapsed milliseconds to the day's real start. Where the day begins at
    // 01:00, 00:30 becomes 01:30; where the clock jumps from 02:00 to 03:00, 02:30 becomes 03:30.
    // An invalid date or time skips this and stays invalid for the caller to refuse.
    if (!dt.isValid() && date.isValid() && time.isValid())
        dt = date.startOfDay().addMSecs(QTime(0, 0).msecsTo(time));
    return dt;
}

QDateTime toDateTime(const QVariant &v, FieldType target)
{
    // A valid date-time passes through as it is, with its own time zone.
    if (v.typeId() == QMetaType::QDateTime) {
        // A driver's date-time in the gap arrives invalid but keeps its fields.
        const QDateTime dt = v.toDateTime();
        const QDateTime local = dt.isValid() ? dt : localDateTime(dt.date(), dt.time());
        if (local.isValid())
            return local;
    }
    if (v.typeId() == QMetaType::QDate && v.toDate().isValid())
        return v.toDate().startOfDay();
    if (isText(v)) {
        // Accepts only ISO order, so no locale has to be guessed: "2024-05-01", "2024-05-01 13:45"
        // and "2024-05-01T13:45:10.5" match, while "01/05/2024" or a fourth fractional digit does
        // not. The shape alone does not prove the date: "2024-02-30" matches but gives an invalid
        // QDate and ends in notA().
        static const QRegularExpression shape(QStringLiteral(
            "^(\\d{4}-\\d{2}-\\d{2})(?:[ T](\\d{2}:\\d{2}(?::\\d{2}(?:\\.\\d{1,3})?)?))?$"));
        const auto m = shape.match(v.toString().trimmed());
        if (m.hasMatch()) {
            const QDate date = QDate::fromString(m.captured(1), Qt::ISODate);
            const QTime time = m.hasCaptured(2)
                                   ? QTime::fromString(m.captured(2), Qt::ISODateWithMs)
                                   : QTime(0, 0);
            const QDateTime dt = localDateTime(date, time);
            if (dt.isValid())
                return dt;
        }
    }
    notA(v, target);
}

} // namespace

FieldType mapType(const MapRules &rules, const SourceType &source)
{
    // The first matching rule wins, so a narrow rule must stand before a broader one. Type,
    // precision and scale must all match; for texts and bytes the precision compared is the
    // length.
    for (const MapRule &rule : rules) {
        if (rule.source == source.type && rule.precision.contains(source.precision) &&
            rule.scale.contains(source.scale))
            return rule.target;
    }
    return source.type;
}

SourceType sourceTypeOf(const QSqlField &field, bool oracleMetadata)
{
    // Type codes belong to the driver that reports them, so without Oracle metadata only the Qt
    // type can be trusted to mean the same thing.
    if (!oracleMetadata)
        return fromMetaType(field);
    const int length = std::max(field.length(), 0);
    switch (field.typeID()) {
    case OraNumber:
        // For a NUMBER, the field's length holds the precision and its precision holds the scale:
        // NUMBER(10,2) arrives here as (10, 2) and becomes BCD.
        return oracleNumber(field.length(), field.precision());
    case OraVarchar2:
    case OraChar:
    case OraLong:
    case OraClob:
        return {FieldType::String, length, 0};
    // An Oracle DATE carries a time of day as well, so mapping it to Date would drop the hours.
    case OraDate:
        return {FieldType::DateTime, 0, 0};
    case OraTimestamp:
    case OraTimestampTz:
    case OraTimestampLtz:
    case OraTimestampInternal:
    case OraTimestampTzInternal:
        return {FieldType::DateTimeStamp, 0, 0};
    case OraBlob:
    case OraRaw:
    case OraLongRaw:
        return {FieldType::Blob, length, 0};
    case OraBinaryFloat:
    case OraBinaryDouble:
        return {FieldType::Double, 0, 0};
    default:
        return fromMetaType(field);
    }
}

QMetaType metaTypeOf(FieldType type)
{
    switch (type) {
    case FieldType::Boolean:
        return QMetaType::fromType<bool>();
    case FieldType::SByte:
        return QMetaType::fromType<qint8>();
    case FieldType::Int16:
        return QMetaType::fromType<qint16>();
    case FieldType::Int32:
        return QMetaType::fromType<qint32>();
    case FieldType::Int64:
        return QMetaType::fromType<qint64>();
    case FieldType::BCD:
    case FieldType::FmtBCD:
        // Registered before the type is handed out, so that a caller building a QVariant from it
        // finds Decimal ready. convertValue() does the same before it wraps one.
        Decimal::registerMetaType();
        return QMetaType::fromType<Decimal>();
    case FieldType::Double:
        return QMetaType::fromType<double>();
    case FieldType::Date:
        return QMetaType::fromType<QDate>();
    case FieldType::DateTime:
    case FieldType::DateTimeStamp:
        return QMetaType::fromType<QDateTime>();
    case FieldType::String:
        return QMetaType::fromType<QString>();
    case FieldType::Blob:
        return QMetaType::fromType<QByteArray>();
    case FieldType::Unknown:
        break;
    }
    return QMetaType();
}

QVariant convertValue(const QVariant &value, FieldType target)
{
    // Nulls are settled before any conversion, which would otherwise read them as 0 or an empty
    // text. The result is still null but has the target's type: a null for Int32 is a null qint32.
    if (value.isNull())
        return target == FieldType::Unknown ? QVariant() : QVariant(metaTypeOf(target));
    switch (target) {
    case FieldType::SByte:
    case FieldType::Int16:
    case FieldType::Int32:
    case FieldType::Int64:
        return integerOf(value, target);
    case FieldType::BCD:
    case FieldType::FmtBCD:
        Decimal::registerMetaType();
        return QVariant::fromValue(toDecimal(value, target));
    case FieldType::Double: {
        if (value.typeId() == QMetaType::Double)
            return value;
        if (isIntegral(value))
            return QVariant(double(value.toLongLong()));
        if (value.metaType() == QMetaType::fromType<Decimal>())
            return QVariant(value.value<Decimal>().toDouble());
        if (value.typeId() == QMetaType::Float || value.typeId() == QMetaType::ULongLong)
            return QVariant(value.toDouble());
        if (isText(value)) {
            bool ok = false;
            const double d = value.toString().trimmed().toDouble(&ok);
            if (ok)
                return QVariant(d);
        }
        notA(value, target);
    }
    case FieldType::Date:
        // The time of day is cut off, not rounded: 2024-05-01 23:59 gives 2024-05-01.
        return QVariant(toDateTime(value, target).date());
    case FieldType::DateTime:
    case FieldType::DateTimeStamp:
        return QVariant(toDateTime(value, target));
    case FieldType::String:
        if (value.typeId() == QMetaType::QString)
            return value;
        // The same shortest form as in toDecimal(), so a double reads alike as text and as a
        // decimal.
        if (value.typeId() == QMetaType::Double)
            return QVariant(QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest));
        if (value.metaType() == QMetaType::fromType<Decimal>())
            return QVariant(value.value<Decimal>().toString());
        return QVariant(value.toString());
    case FieldType::Blob:
        if (value.typeId() == QMetaType::QByteArray)
            return value;
        // Text is stored as its UTF-8 bytes; numbers and dates are refused, as they have no single
        // byte form.
        if (value.typeId() == QMetaType::QString)
            return QVariant(value.toString().toUtf8());
        notA(value, target);
    case FieldType::Boolean:
        if (value.typeId() == QMetaType::Bool)
            return value;
        // The words are matched without regard to case or surrounding spaces. Other values must
        // convert to an integer, and any non-zero one is true: "0" gives false, "2" true.
        if (isText(value)) {
            const QString text = value.toString().trimmed().toLower();
            if (text == u"true" || text == u"false")
                return QVariant(text == u"true");
        }
        return QVariant(toInteger(value, target) != 0);
    case FieldType::Unknown:
        break;
    }
    return value;
}

SourceType sourceTypeOf(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<Decimal>()) {
        const Decimal d = value.value<Decimal>();
        // A number with three decimals needs at least three digits, so the precision is raised to
        // the scale: precision 1 with scale 3 is described as (3, 3).
        const int precision = std::max(d.precision(), d.scale());
        return {precision <= MaxBcdPrecision ? FieldType::BCD : FieldType::FmtBCD, precision,
                d.scale()};
    }
    // Texts report their length in UTF-16 units and byte arrays in bytes, so the rules can select
    // by size as they do for columns.
    switch (value.typeId()) {
    case QMetaType::QString:
        return fromMetaType(value.typeId(), int(value.toString().size()));
    case QMetaType::QByteArray:
        return fromMetaType(value.typeId(), int(value.toByteArray().size()));
    default:
        return fromMetaType(value.typeId(), 0);
    }
}

namespace {

// A date as a driver must see it: midnight on the wall clock. Qt's drivers
// turn a QDate into a QDateTime at its local start of day, which is 01:00
// where summer time starts at midnight (and the day's rows are missed). A
// fixed offset keeps 00:00: the local one wherever midnight exists, the one
// just before the gap where it does not.
QDateTime midnightOf(const QDate &date)
{
    const QDateTime start = date.startOfDay();
    // On a day that starts at 01:00 with offset -02:00, one second earlier is 23:59:59 at -03:00,
    // so the result is 00:00 at -03:00: the same instant, shown as midnight.
    const QDateTime before = start.time() == QTime(0, 0) ? start : start.addSecs(-1);
    return QDateTime(date, QTime(0, 0), QTimeZone(before.offsetFromUtc()));
}

} // namespace

// Expects a value already converted to this type, so that a decimal field really holds a Decimal.
QVariant bindableValue(const QVariant &value, FieldType type)
{
    // A null is bound with a type too, and here Decimal and the narrow integers are replaced by
    // double and int, just as their values are below. Other nulls keep the type they have, and an
    // untyped one takes the field's.
    if (value.isNull()) {
        switch (type) {
        case FieldType::BCD:
        case FieldType::FmtBCD:
            return QVariant(QMetaType::fromType<double>());
        case FieldType::SByte:
        case FieldType::Int16:
        case FieldType::Boolean:
            return QVariant(QMetaType::fromType<int>());
        default:
            return value.metaType().isValid() ? value : QVariant(metaTypeOf(type));
        }
    }
    switch (type) {
    // The narrow integers widen to int, and true is bound as 1.
    case FieldType::Boolean:
    case FieldType::SByte:
    case FieldType::Int16:
    case FieldType::Int32:
        return QVariant(value.toInt());
    case FieldType::Date:
        return value.toDate().isValid() ? QVariant(midnightOf(value.toDate())) : value;
    case FieldType::BCD:
    case FieldType::FmtBCD: {
        const Decimal d = value.value<Decimal>();
        if (auto whole = d.toInt64())
            return QVariant(qlonglong(*whole));
        // A double carries it when it reads back as the same decimal;
        // otherwise only the text keeps every digit.
        const double asDouble = d.toDouble();
        // 12.34 comes back as 12.34 and is bound as a double; a decimal with 25 significant digits
        // does not, since a double keeps about 17, and is bound as text. A parse that fails gives
        // an empty optional, which never equals d, so that case also ends as text.
        if (Decimal::parse(QString::number(asDouble, 'g', QLocale::FloatingPointShortest)) == d)
            return QVariant(asDouble);
        return QVariant(d.toString());
    }
    default:
        return value;
    }
}

} // namespace data
