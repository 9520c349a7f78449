#include "RowSetSource.h"

#include "platform/data/Decimal.h"
#include "platform/data/Field.h"
#include "platform/data/RowSet.h"

namespace report {

int RowSetSource::fieldCount() const
{
    return m_rows.isOpen() ? m_rows.fieldCount() : 0;
}

QString RowSetSource::fieldName(int field) const
{
    return m_rows.fieldAt(field).name();
}

int RowSetSource::rowCount() const
{
    return m_rows.isOpen() ? m_rows.recordCount() : 0;
}

QVariant RowSetSource::value(int row, int field) const
{
    // Decimals are read as they are stored, without a QVariant of their
    // own; a null one stays null (an empty text, no part of a total).
    if (isDecimalType(m_rows.fieldAt(field).type())) {
        const std::optional<data::Decimal> d = m_rows.decimalValue(row, field);
        if (!d)
            return QVariant();
        if (const std::optional<qint64> whole = d->toInt64())
            return QVariant(qlonglong(*whole));
        return QVariant(d->toDouble());
    }
    return m_rows.value(row, field);
}

} // namespace report
