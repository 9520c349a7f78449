/*
 * Gives typed access to one column of a row set. The getters fetch the value from the row set by
 * column index at every call, so a Field holds no data and follows the current row. Writing goes
 * the other way: setValue checks state and permission, converts to the field's type and hands the
 * result to the row set.
 */
#include "Field.h"
#include "DataError.h"
#include "Decimal.h"
#include "FieldText.h"
#include "NumberKind.h"
#include "RowSet.h"
#include "TypeMapping.h"

#include <QLocale>
#include <cmath>
#include <limits>

namespace data {

namespace {

[[noreturn]] void cannotConvert(const Field &field, const QVariant &value, const char *to)
{
    throw DataError(QStringLiteral("Field '%1': '%2' is not a valid %3 value")
                        .arg(field.name(), value.toString(), QLatin1String(to)));
}

// A Boolean converts as 1 or 0, though it prints as no number.
bool isNumber(const QVariant &v)
{
    return isNumeric(v) || v.typeId() == QMetaType::Bool;
}

} // namespace

Field::Field(RowSet *rowSet, int index, const FieldDef &def)
    : m_rowSet(rowSet), m_index(index), m_def(def)
{
}

QVariant Field::value() const
{
    return m_rowSet->currentValue(m_index);
}

bool Field::isNull() const
{
    return value().isNull();
}

QString Field::asString() const
{
    return fieldText(value(), m_def.type);
}

qint64 Field::asLargeInt() const
{
    const QVariant v = value();
    if (v.isNull())
        return 0;
    // A whole Decimal within 64 bits is returned exactly. One with a fraction, or too large, falls
    // through to the rounding by way of double below.
    if (v.metaType() == QMetaType::fromType<Decimal>()) {
        if (auto whole = v.value<Decimal>().toInt64())
            return *whole;
    } else if (v.typeId() != QMetaType::Double && v.typeId() != QMetaType::Float && isNumber(v)) {
        return v.toLongLong();
    }
    if (isNumber(v)) {
        // The layer the module was written for rounds half to even.
        const double rounded = std::nearbyint(numberValue(v));
        // The bound lies just under 2^63, about 9.22e18, so the cast stays in range; NaN fails the
        // comparison too and raises the error. With the default rounding mode 2.5 gives 2 and 3.5
        // gives 4.
        if (std::fabs(rounded) < 9.2e18)
            return qint64(rounded);
        cannotConvert(*this, v, "integer");
    }
    if (v.typeId() == QMetaType::QString) {
        bool ok = false;
        // Text must be a whole number here: "12" converts, while "12.5" raises DataError although
        // asFloat accepts it.
        const qint64 n = v.toString().trimmed().toLongLong(&ok);
        if (ok)
            return n;
    }
    cannotConvert(*this, v, "integer");
}

qint32 Field::asInteger() const
{
    const qint64 n = asLargeInt();
    if (n < std::numeric_limits<qint32>::min() || n > std::numeric_limits<qint32>::max())
        cannotConvert(*this, value(), "32-bit integer");
    return qint32(n);
}

double Field::asFloat() const
{
    const QVariant v = value();
    if (v.isNull())
        return 0;
    if (isNumber(v))
        return numberValue(v);
    if (v.typeId() == QMetaType::QString) {
        const QString text = v.toString().trimmed();
        bool ok = false;
        // The point is tried as the decimal sign before the user's locale, so "1.5" means the same
        // everywhere, and "1,5" is read where the locale writes a comma.
        double d = text.toDouble(&ok);
        if (!ok)
            d = QLocale().toDouble(text, &ok);
        if (ok)
            return d;
    }
    cannotConvert(*this, v, "floating point");
}

QDateTime Field::asDateTime() const
{
    const QVariant v = value();
    if (v.isNull())
        return QDateTime();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime();
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().startOfDay();
    if (v.typeId() == QMetaType::QString) {
        try {
            return convertValue(v, FieldType::DateTime).toDateTime();
        } catch (const DataError &) {
            // Text that the general conversion refuses is tried in the formats fieldText displays,
            // first with a time and then as a date alone, which gives the start of that day.
            const QString text = v.toString().trimmed();
            QDateTime dt = QDateTime::fromString(text, shortDateFormat() + QLatin1Char(' ') +
                                                           longTimeFormat());
            if (!dt.isValid())
                dt = QDate::fromString(text, shortDateFormat()).startOfDay();
            if (dt.isValid())
                return dt;
        }
    }
    cannotConvert(*this, v, "date-time");
}

void Field::setValue(const QVariant &value)
{
    if (m_rowSet->state() != RowSet::State::Edit)
        throw DataError(QStringLiteral("Dataset not in edit or insert mode"));
    if (m_def.readOnly)
        throw DataError(QStringLiteral("Field '%1' cannot be modified").arg(m_def.name));
    QVariant converted;
    // Conversion finishes before the row set is touched, so a refused value leaves the edited row
    // unchanged. The error is raised again with the field's name in front.
    try {
        converted = convertValue(value, m_def.type);
    } catch (const DataError &e) {
        throw DataError(QStringLiteral("Field '%1': %2").arg(m_def.name, e.message()));
    }
    m_rowSet->setEditValue(m_index, converted);
}

} // namespace data
