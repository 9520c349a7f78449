#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace report {

// The rows a report reads through one pipeline. The engine only reads; row
// counts are asked again whenever a report or sub-report starts, so a source
// that is refilled in place (a row set closed and reopened by a before-print
// handler) is seen with its new rows.
class PipelineSource
{
public:
    virtual ~PipelineSource() = default;

    virtual int fieldCount() const = 0;
    virtual QString fieldName(int field) const = 0;
    virtual int rowCount() const = 0;
    virtual QVariant value(int row, int field) const = 0;

    // Field names are compared without regard to case, as the layouts were
    // written against a database that folds names. -1 when there is none.
    int fieldIndex(const QString &name) const
    {
        for (int i = 0; i < fieldCount(); ++i) {
            if (fieldName(i).compare(name, Qt::CaseInsensitive) == 0)
                return i;
        }
        return -1;
    }
};

// Rows held in memory: for tests, benchmarks and small computed lists.
class MemorySource : public PipelineSource
{
public:
    explicit MemorySource(const QStringList &fields) : m_fields(fields) {}

    void addRow(const QVariantList &row) { m_rows.append(row); }
    void clear() { m_rows.clear(); }

    int fieldCount() const override { return int(m_fields.size()); }
    QString fieldName(int field) const override { return m_fields.value(field); }
    int rowCount() const override { return int(m_rows.size()); }
    QVariant value(int row, int field) const override { return m_rows.value(row).value(field); }

private:
    QStringList m_fields;
    QList<QVariantList> m_rows;
};

} // namespace report
