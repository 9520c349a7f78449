#pragma once

#include "platform/data/Field.h"
#include "platform/data/RowSet.h"

#include <QList>
#include <QStringList>
#include <QVariantMap>
#include <stdexcept>

// The columns of the report statement's rows that the layout reads, typed as
// the session's map rules deliver them: for fixtures that fill cds_Relatorio
// directly.
inline QList<data::FieldDef> reportRowFields()
{
    using data::FieldType;
    return {
        {"SIF", FieldType::String},
        {"CODIGO_RASTREABILIDADE", FieldType::String},
        {"QUANTIDADE", FieldType::Int32},
        {"VOLUME", FieldType::Int32},
        {"PESO", FieldType::Double},
        {"CODIGO_PRODUTO", FieldType::Int32},
        {"DESCRICAO_PRODUTO", FieldType::String},
        {"CONSERVACAO", FieldType::String},
        {"DESTINO", FieldType::String},
        {"CLASSIFICACAO", FieldType::String},
        {"LINHA_PRODUCAO", FieldType::String},
        {"ID_LINHA_PRODUCAO", FieldType::Int32},
        {"DATA_ABATE", FieldType::DateTimeStamp},
        {"USUARIO", FieldType::String},
    };
}

// One report row by column name.
using ReportRow = QVariantMap;

// Rows of the report statement's shape, each given by column name, so that a
// new column touches only the fixtures that care about it: a column a row
// leaves out is NULL. A name that is no column is an error, not a column
// silently left NULL. Each row is laid out as it is added: a fixture of many
// rows holds no more than the row set will.
class ReportRows
{
public:
    // The row set without the columns named: a statement that lacks them.
    explicit ReportRows(const QStringList &without = {})
    {
        for (const data::FieldDef &field : reportRowFields()) {
            if (!without.contains(field.name, Qt::CaseInsensitive))
                m_fields.append(field);
        }
        m_left = without;
    }

    ReportRows &add(const ReportRow &row)
    {
        QVariantList values(m_fields.size());
        for (auto it = row.begin(); it != row.end(); ++it) {
            const qsizetype column = columnOf(it.key());
            if (column >= 0)
                values[column] = it.value();
            else if (!m_left.contains(it.key(), Qt::CaseInsensitive))
                throw std::invalid_argument("no report column " + it.key().toStdString());
        }
        m_rows.append(std::move(values));
        return *this;
    }

    void reserve(qsizetype count) { m_rows.reserve(count); }
    void loadInto(data::RowSet &rows) const { rows.load(m_fields, m_rows); }

private:
    qsizetype columnOf(const QString &name) const
    {
        for (qsizetype i = 0; i < m_fields.size(); ++i) {
            if (m_fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
                return i;
        }
        return -1;
    }

    QList<data::FieldDef> m_fields;
    QStringList m_left;
    QList<QVariantList> m_rows;
};
