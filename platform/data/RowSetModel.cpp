/*
 * Shows a row set to Qt views without owning it. The row set's signals drive resets and row
 * refreshes, and a closed or destroyed set counts as having no rows or columns, which is what
 * keeps the other methods from reaching into it. Reads take stored values directly and leave the
 * cursor alone, while writes go through the cursor and the edit cycle.
 */
#include "RowSetModel.h"
#include "DataError.h"
#include "FieldText.h"
#include "RowSet.h"

namespace data {

RowSetModel::RowSetModel(RowSet *rowSet, QObject *parent)
    : QAbstractTableModel(parent), m_rowSet(rowSet)
{
    // These two signals must stay paired, as Qt requires each beginResetModel() to be matched by
    // an endResetModel().
    connect(rowSet, &RowSet::aboutToReset, this, &RowSetModel::beginResetModel);
    connect(rowSet, &RowSet::reset, this, &RowSetModel::endResetModel);
    // The whole row is refreshed, since a post writes every column.
    connect(rowSet, &RowSet::rowChanged, this,
            [this](int row) { emit dataChanged(index(row, 0), index(row, columnCount() - 1)); });
    // The row set's own members are gone by the time destroyed() fires: let
    // nothing read them during the reset.
    connect(rowSet, &QObject::destroyed, this, [this] {
        beginResetModel();
        m_rowSet = nullptr;
        endResetModel();
    });
}

int RowSetModel::rowCount(const QModelIndex &parent) const
{
    // A table has no children, so any valid parent gives 0.
    if (parent.isValid() || !m_rowSet || !m_rowSet->isOpen())
        return 0;
    return m_rowSet->recordCount();
}

int RowSetModel::columnCount(const QModelIndex &parent) const
{
    if (parent.isValid() || !m_rowSet || !m_rowSet->isOpen())
        return 0;
    return m_rowSet->fieldCount();
}

bool RowSetModel::isCheckColumn(int column) const
{
    // Needs a live row set and a column in range; callers test columnCount() first, which covers
    // both.
    return !m_checkField.isEmpty() &&
           m_rowSet->fieldAt(column).name().compare(m_checkField, Qt::CaseInsensitive) == 0;
}

QVariant RowSetModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return QVariant();
    const Field &field = m_rowSet->fieldAt(index.column());
    // An edit still in progress is not shown; the cell changes once it is posted.
    const QVariant value = m_rowSet->value(index.row(), index.column());
    switch (role) {
    case Qt::DisplayRole:
        // The check box stands in for the text, so a 1 or 0 is not drawn beside it.
        if (isCheckColumn(index.column()))
            return QVariant();
        return fieldText(value, field.type());
    case Qt::EditRole:
        return value;
    case Qt::CheckStateRole:
        if (!isCheckColumn(index.column()))
            return QVariant();
        // Null reads as 0 and shows unchecked.
        return value.toDouble() != 0 ? Qt::Checked : Qt::Unchecked;
    case Qt::TextAlignmentRole:
        switch (field.type()) {
        case FieldType::SByte:
        case FieldType::Int16:
        case FieldType::Int32:
        case FieldType::Int64:
        case FieldType::BCD:
        case FieldType::FmtBCD:
        case FieldType::Double:
            return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        default:
            return QVariant(Qt::AlignLeft | Qt::AlignVCenter);
        }
    default:
        return QVariant();
    }
}

QVariant RowSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Vertical)
        return section + 1;
    if (section < 0 || section >= columnCount())
        return QVariant();
    return m_rowSet->fieldAt(section).name();
}

Qt::ItemFlags RowSetModel::flags(const QModelIndex &index) const
{
    if (!index.isValid() || index.column() >= columnCount())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
    // Comes before both flags, so a read-only check field cannot be ticked either.
    if (m_rowSet->fieldAt(index.column()).readOnly())
        return f;
    if (isCheckColumn(index.column()))
        f |= Qt::ItemIsUserCheckable;
    else if (m_editable)
        f |= Qt::ItemIsEditable;
    return f;
}

bool RowSetModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return false;
    // The check field accepts only check states and other fields only typed values. A partly
    // checked state is stored as 0.
    const bool check = isCheckColumn(index.column());
    QVariant stored;
    if (check && role == Qt::CheckStateRole)
        stored = value.toInt() == Qt::Checked ? 1 : 0;
    else if (!check && m_editable && role == Qt::EditRole)
        stored = value;
    else
        return false;
    try {
        // Comes before edit(), which always works on the current row. If another row is being
        // edited, this posts that edit first.
        m_rowSet->moveTo(index.row());
        m_rowSet->edit();
        m_rowSet->fieldAt(index.column()).setValue(stored);
        m_rowSet->post();
    } catch (const DataError &e) {
        // A failed post() leaves the set in Edit, and without this the refused value would be
        // posted again by the next cursor move.
        m_rowSet->cancel();
        emit editFailed(e.message());
        return false;
    }
    return true;
}

} // namespace data
