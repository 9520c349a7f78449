#pragma once

#include "PipelineSource.h"

namespace data {
class RowSet;
}

namespace report {

// A pipeline over a connection-layer row set. The row set is read in place:
// closing and reopening it (as a before-print handler does to rerun its
// statement) is seen by the next report or sub-report that starts on it.
class RowSetSource : public PipelineSource
{
public:
    explicit RowSetSource(const data::RowSet &rows) : m_rows(rows) {}

    int fieldCount() const override;
    QString fieldName(int field) const override;
    int rowCount() const override;
    // Exact decimals come as integers when whole, otherwise as doubles: the
    // report formats and sums them, it does not keep them. A null stays null.
    QVariant value(int row, int field) const override;

private:
    const data::RowSet &m_rows;
};

} // namespace report
