#pragma once

#include "Decimal.h"
#include "Field.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

namespace data {

// The rows of a row set, one typed array per field: a number or a date-time
// takes eight bytes instead of a QVariant and, for decimals, a heap copy of
// its own, and the texts that repeat down a column (the same line, user or
// destination on every row) share one string. Values are converted to the
// field's type once, as they are appended.
class RowStore
{
public:
    RowStore();
    explicit RowStore(const QList<FieldDef> &fields);
    ~RowStore();
    RowStore(RowStore &&) noexcept;
    RowStore &operator=(RowStore &&) noexcept;

    int columnCount() const { return int(m_columns.size()); }
    int rowCount() const { return m_rows; }
    void reserve(int rows);

    // Rows are appended a value at a time, column 0 to the last; a row
    // counts once its last column is in. The value is converted to the
    // field's type exactly (see convertValue); DataError "Field 'x': ..."
    // when it does not fit, after which the store is incomplete and only
    // fit to be thrown away.
    void append(int column, const QVariant &value);
    void appendRow(const QVariantList &row);

    // A value of the field's type; a null is a typed null.
    QVariant value(int row, int column) const;
    QVariantList row(int row) const;
    bool isNull(int row, int column) const;
    // The value of a decimal field, without a QVariant; nothing when null.
    std::optional<Decimal> decimal(int row, int column) const;
    // Replaces a value already converted to the field's type.
    void set(int row, int column, const QVariant &converted);

private:
    struct Column;

    std::vector<std::unique_ptr<Column>> m_columns;
    int m_rows = 0;
};

} // namespace data
