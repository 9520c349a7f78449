/*
 * Holds a result in memory with a cursor and a one-row edit buffer. Opening replaces fields and
 * rows together between aboutToReset and reset, so listeners can let go of the old contents first.
 * An edit copies the current row into the buffer, field access then reads and writes that copy,
 * and post stores it or cancel drops it. Cursor moves post a pending edit before they go anywhere,
 * so a failed post also stops the move.
 */
#include "RowSet.h"
#include "DataError.h"
#include "TypeMapping.h"

namespace data {

RowSet::RowSet(QObject *parent) : QObject(parent) {}

RowSet::~RowSet() = default;

void RowSet::load(const QList<FieldDef> &fields, const QList<QVariantList> &rows)
{
    // Convert before touching anything: a bad value leaves the set as it was.
    RowStore converted(fields);
    converted.reserve(int(rows.size()));
    for (const QVariantList &row : rows)
        converted.appendRow(row);
    loadConverted(fields, std::move(converted));
}

void RowSet::loadConverted(const QList<FieldDef> &fields, RowStore &&rows)
{
    Q_ASSERT(rows.columnCount() == fields.size());
    // Sent while the old fields and rows are still in place. Pointers and references to the old
    // Field objects dangle once m_fields is cleared.
    emit aboutToReset();
    m_fields.clear();
    m_editBuffer.clear();
    for (int i = 0; i < fields.size(); ++i)
        m_fields.push_back(std::unique_ptr<Field>(new Field(this, i, fields.at(i))));
    m_rows = std::move(rows);
    // Raised on open and on close, and never set back, so bookmarks from an earlier opening no
    // longer match.
    ++m_generation;
    m_state = State::Browse;
    m_current = isEmpty() ? -1 : 0;
    m_bof = true;
    m_eof = isEmpty();
    // The state is complete before these signals, so handlers may read the new rows.
    // currentChanged is sent even if the row number is the same as before, because the row behind
    // it is new.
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
    m_rows = RowStore();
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
    // With duplicate names the first column wins; the others can be reached by index only.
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
    // Throws when the set is closed, or when a required field of the pending edit is null. In the
    // second case the set stays in Edit on the same row.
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
    setCurrent(isEmpty() ? -1 : 0);
    m_bof = true;
    m_eof = isEmpty();
}

void RowSet::last()
{
    checkBrowse();
    // An empty set gives -1 here, the same "no row" value that first() uses.
    setCurrent(recordCount() - 1);
    m_eof = true;
    m_bof = isEmpty();
}

void RowSet::next()
{
    checkBrowse();
    // With three rows, a call at row 2 only sets the end marker. An empty set, at -1, also ends
    // here.
    if (m_current + 1 >= recordCount()) {
        m_eof = true;
        return;
    }
    setCurrent(m_current + 1);
    // Arriving on the last row leaves eof() false, so a loop still handles that row before the
    // next call ends it.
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
    if (row < 0 || row >= recordCount())
        throw DataError(
            QStringLiteral("Row %1 is out of range (%2 rows)").arg(row).arg(recordCount()));
    setCurrent(row);
    // Both markers are cleared even for row 0 or the last row; only first(), last() and a step
    // past an end set them on a filled set.
    m_bof = m_eof = false;
}

Bookmark RowSet::bookmark() const
{
    checkOpen();
    return {m_current, m_generation};
}

bool RowSet::isValid(const Bookmark &bookmark) const
{
    // The generation ties the row number to one opening. A bookmark taken on an empty set has row
    // -1 and is never valid.
    return m_state != State::Inactive && bookmark.generation == m_generation && bookmark.row >= 0 &&
           bookmark.row < recordCount();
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
    if (isEmpty())
        throw DataError(QStringLiteral("Cannot edit: the dataset is empty"));
    // Editing works on a copy, so value() keeps returning the stored row until post().
    m_editBuffer = m_rows.row(m_current);
    m_state = State::Edit;
}

void RowSet::post()
{
    checkOpen();
    if (m_state != State::Edit)
        return;
    // All required fields are checked before the first write, so a missing value leaves the stored
    // row untouched and the edit open for correction or cancel().
    for (const auto &field : m_fields) {
        if (field->required() && m_editBuffer.at(field->index()).isNull())
            throw DataError(QStringLiteral("Field '%1' must have a value").arg(field->name()));
    }
    for (int column = 0; column < fieldCount(); ++column)
        m_rows.set(m_current, column, m_editBuffer.at(column));
    m_editBuffer.clear();
    m_state = State::Browse;
    // Sent after the return to Browse, so handlers see the stored values and may start another
    // edit.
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
    // An empty set answers with a null of the column's own type, so callers need no special case.
    if (m_current < 0)
        return QVariant(metaTypeOf(m_fields[size_t(column)]->type()));
    return m_rows.value(m_current, column);
}

void RowSet::setEditValue(int column, const QVariant &value)
{
    // Needs Edit state and a valid column: outside an edit the buffer is empty.
    m_editBuffer[column] = value;
}

void RowSet::checkCell(int row, int column) const
{
    checkOpen();
    if (row < 0 || row >= recordCount() || column < 0 || column >= fieldCount())
        throw DataError(QStringLiteral("Cell (%1, %2) is out of range").arg(row).arg(column));
}

QVariant RowSet::value(int row, int column) const
{
    checkCell(row, column);
    return m_rows.value(row, column);
}

bool RowSet::isNull(int row, int column) const
{
    checkCell(row, column);
    return m_rows.isNull(row, column);
}

std::optional<Decimal> RowSet::decimalValue(int row, int column) const
{
    checkCell(row, column);
    // The type is checked first, so an empty result can only mean null, not a wrong kind of field.
    if (!isDecimalType(m_fields[size_t(column)]->type()))
        throw DataError(QStringLiteral("Field '%1' is not a decimal field")
                            .arg(m_fields[size_t(column)]->name()));
    return m_rows.decimal(row, column);
}

} // namespace data
