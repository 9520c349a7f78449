#include "RowSet.h"
#include "DataError.h"
#include "TypeMapping.h"

namespace data {

RowSet::RowSet(QObject *parent) : QObject(parent) {}

RowSet::~RowSet() = default;

void RowSet::load(const QList<FieldDef> &fields, const QList<QVariantList> &rows)
{
    // Convert before touching anything: a bad value leaves the set as it was.
    QList<QVariantList> converted;
    converted.reserve(rows.size());
    for (const QVariantList &row : rows) {
        if (row.size() != fields.size())
            throw DataError(QStringLiteral("A row has %1 values for %2 fields")
                                .arg(row.size())
                                .arg(fields.size()));
        QVariantList values;
        values.reserve(row.size());
        for (int i = 0; i < row.size(); ++i) {
            try {
                values.append(convertValue(row.at(i), fields.at(i).type));
            } catch (const DataError &e) {
                throw DataError(
                    QStringLiteral("Field '%1': %2").arg(fields.at(i).name, e.message()));
            }
        }
        converted.append(std::move(values));
    }

    emit aboutToReset();
    m_fields.clear();
    m_editBuffer.clear();
    for (int i = 0; i < fields.size(); ++i)
        m_fields.push_back(std::unique_ptr<Field>(new Field(this, i, fields.at(i))));
    m_rows = std::move(converted);
    ++m_generation;
    m_state = State::Browse;
    m_current = m_rows.isEmpty() ? -1 : 0;
    m_bof = true;
    m_eof = m_rows.isEmpty();
    emit reset();
    emit currentChanged(m_current);
    emit afterOpen();
}

void RowSet::close()
{
    if (m_state == State::Inactive)
        return;
    emit aboutToReset();
    m_fields.clear();
    m_rows.clear();
    m_editBuffer.clear();
    ++m_generation;
    m_state = State::Inactive;
    m_current = -1;
    m_bof = m_eof = true;
    emit reset();
}

void RowSet::checkOpen() const
{
    if (m_state == State::Inactive)
        throw DataError(QStringLiteral("Cannot perform this operation on a closed dataset"));
}

Field &RowSet::fieldAt(int index) const
{
    if (index < 0 || index >= fieldCount())
        throw DataError(QStringLiteral("Field index out of range (%1)").arg(index));
    return *m_fields[size_t(index)];
}

Field *RowSet::findField(const QString &name) const
{
    for (const auto &field : m_fields) {
        if (field->name().compare(name, Qt::CaseInsensitive) == 0)
            return field.get();
    }
    return nullptr;
}

Field &RowSet::field(const QString &name) const
{
    if (Field *f = findField(name))
        return *f;
    throw DataError(QStringLiteral("Field '%1' not found").arg(name));
}

QStringList RowSet::fieldNames() const
{
    QStringList names;
    for (const auto &field : m_fields)
        names.append(field->name());
    return names;
}

void RowSet::checkBrowse()
{
    checkOpen();
    if (m_state == State::Edit)
        post();
}

void RowSet::setCurrent(int row)
{
    if (row != m_current) {
        m_current = row;
        emit currentChanged(row);
    }
}

void RowSet::first()
{
    checkBrowse();
    setCurrent(m_rows.isEmpty() ? -1 : 0);
    m_bof = true;
    m_eof = m_rows.isEmpty();
}

void RowSet::last()
{
    checkBrowse();
    setCurrent(int(m_rows.size()) - 1);
    m_eof = true;
    m_bof = m_rows.isEmpty();
}

void RowSet::next()
{
    checkBrowse();
    if (m_current + 1 >= m_rows.size()) {
        m_eof = true;
        return;
    }
    setCurrent(m_current + 1);
    m_bof = m_eof = false;
}

void RowSet::prior()
{
    checkBrowse();
    if (m_current <= 0) {
        m_bof = true;
        return;
    }
    setCurrent(m_current - 1);
    m_bof = m_eof = false;
}

void RowSet::moveTo(int row)
{
    checkBrowse();
    if (row < 0 || row >= m_rows.size())
        throw DataError(
            QStringLiteral("Row %1 is out of range (%2 rows)").arg(row).arg(m_rows.size()));
    setCurrent(row);
    m_bof = m_eof = false;
}

Bookmark RowSet::bookmark() const
{
    checkOpen();
    return {m_current, m_generation};
}

bool RowSet::isValid(const Bookmark &bookmark) const
{
    return m_state != State::Inactive && bookmark.generation == m_generation && bookmark.row >= 0 &&
           bookmark.row < m_rows.size();
}

void RowSet::gotoBookmark(const Bookmark &bookmark)
{
    checkOpen();
    if (!isValid(bookmark))
        throw DataError(QStringLiteral("Record not found"));
    moveTo(bookmark.row);
}

void RowSet::edit()
{
    checkOpen();
    if (m_state == State::Edit)
        return;
    if (m_rows.isEmpty())
        throw DataError(QStringLiteral("Cannot edit: the dataset is empty"));
    m_editBuffer = m_rows.at(m_current);
    m_state = State::Edit;
}

void RowSet::post()
{
    checkOpen();
    if (m_state != State::Edit)
        return;
    for (const auto &field : m_fields) {
        if (field->required() && m_editBuffer.at(field->index()).isNull())
            throw DataError(QStringLiteral("Field '%1' must have a value").arg(field->name()));
    }
    m_rows[m_current] = std::move(m_editBuffer);
    m_editBuffer.clear();
    m_state = State::Browse;
    emit rowChanged(m_current);
}

void RowSet::cancel()
{
    if (m_state != State::Edit)
        return;
    m_editBuffer.clear();
    m_state = State::Browse;
}

QVariant RowSet::currentValue(int column) const
{
    checkOpen();
    if (m_state == State::Edit)
        return m_editBuffer.at(column);
    if (m_current < 0)
        return QVariant(metaTypeOf(m_fields[size_t(column)]->type()));
    return m_rows.at(m_current).at(column);
}

void RowSet::setEditValue(int column, const QVariant &value)
{
    m_editBuffer[column] = value;
}

QVariant RowSet::value(int row, int column) const
{
    checkOpen();
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= fieldCount())
        throw DataError(QStringLiteral("Cell (%1, %2) is out of range").arg(row).arg(column));
    return m_rows.at(row).at(column);
}

} // namespace data
