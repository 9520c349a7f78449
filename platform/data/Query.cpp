#include "Query.h"
#include "Connection.h"
#include "DataError.h"

#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

namespace data {

Query::Query(Connection &connection) : m_connection(connection) {}

Query::~Query() = default;

void Query::open()
{
    m_rowSet.close();
    const QList<Bind> values = binds(m_connection.mapRules());
    const QString sql = text();
    QList<FieldDef> fields;
    RowStore rows;
    m_connection.run([&] {
        fields.clear();
        QSqlQuery query(m_connection.database());
        m_connection.execute(query, sql, values);
        if (!query.isSelect())
            throw DataError(QStringLiteral("The statement returns no rows to open"));
        const QSqlRecord record = query.record();
        const bool oracle = m_connection.hasOracleMetadata();
        for (int i = 0; i < record.count(); ++i) {
            const QSqlField f = record.field(i);
            const SourceType source = sourceTypeOf(f, oracle);
            FieldDef def;
            def.name = f.name();
            def.type = mapType(m_connection.mapRules(), source);
            def.precision = source.precision;
            def.scale = source.scale;
            def.required = f.requiredStatus() == QSqlField::Required;
            fields.append(def);
        }
        // Each value is converted to its field's type as it is read, exactly,
        // and a value that does not fit names its field; the driver may let
        // go of every row once it has been read (forward only).
        rows = RowStore(fields);
        if (const int size = query.size(); size > 0)
            rows.reserve(size);
        const int columns = int(fields.size());
        while (query.next()) {
            for (int i = 0; i < columns; ++i)
                rows.append(i, query.value(i));
        }
        if (query.lastError().isValid())
            throw Connection::errorOf(query.lastError(), QStringLiteral("Reading the rows failed"));
    });
    m_rowSet.loadConverted(fields, std::move(rows));
}

void Query::close()
{
    m_rowSet.close();
}

} // namespace data
