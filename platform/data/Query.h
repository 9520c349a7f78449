#pragma once

#include "RowSet.h"
#include "Statement.h"

namespace data {

class Connection;

// A statement whose whole result is copied into a row set when it opens.
// The row set belongs to the query and stays the same object across
// openings, so a model or a report can hold on to it.
class Query : public Statement
{
public:
    explicit Query(Connection &connection);
    ~Query();
    Query(const Query &) = delete;
    Query &operator=(const Query &) = delete;

    // Runs the statement with the values bound now and loads every row,
    // typed by the connection's map rules. An open query runs again. On
    // failure the row set is left closed and DataError carries the
    // database's message.
    void open();
    void close();
    bool isOpen() const { return m_rowSet.isOpen(); }

    RowSet &rowSet() { return m_rowSet; }
    const RowSet &rowSet() const { return m_rowSet; }
    // Shorthand for rowSet().field(name).
    Field &field(const QString &name) const { return m_rowSet.field(name); }
    Connection &connection() const { return m_connection; }

private:
    Connection &m_connection;
    RowSet m_rowSet;
};

} // namespace data
