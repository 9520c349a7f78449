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
    QList<QVariantList> rows;
    m_connection.run([&] {
        fields.clear();
        rows.clear();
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
        while (query.next()) {
            QVariantList row;
            row.reserve(record.count());
            for (int i = 0; i < record.count(); ++i)
                row.append(query.value(i));
            rows.append(std::move(row));
        }
        if (query.lastError().isValid())
            throw Connection::errorOf(query.lastError(), QStringLiteral("Reading the rows failed"));
    });
    // The row set converts every value to its field's type, exactly, and
    // names the field whose value does not fit.
    m_rowSet.load(fields, rows);
}

void Query::close()
{
    m_rowSet.close();
}

} // namespace data
