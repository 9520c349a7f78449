#include "Command.h"
#include "Connection.h"

namespace data {

Command::Command(Connection &connection) : m_connection(connection) {}

Command::~Command()
{
    if (m_query)
        m_query->finish();
}

void Command::execute()
{
    const QList<Bind> values = binds(m_connection.mapRules());
    const QString sql = text();
    m_rowsAffected = -1;
    m_connection.run([&] {
        m_query.reset();
        m_query.emplace(m_connection.database());
        m_connection.execute(*m_query, sql, values);
        m_rowsAffected = m_query->numRowsAffected();
        // Nothing is read from it; a pending cursor would only hold locks.
        m_query->finish();
    });
}

} // namespace data
