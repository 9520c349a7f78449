#pragma once

#include "Statement.h"

#include <QSqlQuery>
#include <optional>

namespace data {

class Connection;

// A statement that returns no rows, run once. Create it for one call and
// let the scope release it: the driver's statement is freed in the
// destructor, also after a failure.
class Command : public Statement
{
public:
    explicit Command(Connection &connection);
    ~Command();
    Command(const Command &) = delete;
    Command &operator=(const Command &) = delete;

    // Runs the text with the bound parameters; raises DataError with the
    // database's message. A lost link reconnects and runs it once more.
    void execute();
    // Rows the last execute changed, -1 when the driver cannot tell.
    int rowsAffected() const { return m_rowsAffected; }

    Connection &connection() const { return m_connection; }

private:
    Connection &m_connection;
    std::optional<QSqlQuery> m_query;
    int m_rowsAffected = -1;
};

} // namespace data
