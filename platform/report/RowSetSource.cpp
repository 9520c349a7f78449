#include "RowSetSource.h"

#include "platform/data/Decimal.h"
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
    const QVariant v = m_rows.value(row, field);
    if (v.metaType() == QMetaType::fromType<data::Decimal>()) {
        const data::Decimal d = v.value<data::Decimal>();
        if (const std::optional<qint64> whole = d.toInt64())
            return QVariant(qlonglong(*whole));
        return QVariant(d.toDouble());
    }
    return v;
}

} // namespace report
