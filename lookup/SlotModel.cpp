/*
 * Presents a row set's model as a table with a fixed number of columns, whatever fields the result
 * has. Slots are bound to field names, and resolve() turns those names into source columns kept in
 * m_columns, where -1 means nothing to show. Reads, flags and edits go through that table to the
 * same row of the source. It has to be worked out again whenever the source, its result or a
 * binding changes.
 */
#include "lookup/SlotModel.h"

#include "platform/data/RowSet.h"
#include "platform/data/RowSetModel.h"

#include <QColor>

namespace lookup {

void SlotModel::setSource(data::RowSetModel *source)
{
    beginResetModel();
    if (m_source)
        m_source->disconnect(this);
    m_source = source;
    if (source) {
        connect(source, &QAbstractItemModel::modelAboutToBeReset, this,
                &SlotModel::beginResetModel);
        connect(source, &QAbstractItemModel::modelReset, this, [this] {
            // The columns are looked up before the reset ends, because views read the new result
            // as soon as it does.
            resolve();
            endResetModel();
        });
        connect(source, &QAbstractItemModel::dataChanged, this,
                [this](const QModelIndex &from, const QModelIndex &to) {
                    // The whole row is announced, not just the changed column: source columns and
                    // slots differ in position, and a changed flag recolours every slot.
                    emit dataChanged(index(from.row(), 0), index(to.row(), SlotCount - 1));
                });
    }
    resolve();
    endResetModel();
}

void SlotModel::bind(int slot, const QString &fieldName)
{
    // The caption is overwritten too, so setHeader() has an effect only when called after bind().
    m_fields[slot] = fieldName;
    m_headers[slot] = fieldName;
    resolve();
    emit headerDataChanged(Qt::Horizontal, slot, slot);
}

void SlotModel::setHeader(int slot, const QString &text)
{
    m_headers[slot] = text;
    emit headerDataChanged(Qt::Horizontal, slot, slot);
}

void SlotModel::setActiveFilterShown(bool shown)
{
    m_activeFilterShown = shown;
    // Without rows the last index would be invalid.
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1),
                         {Qt::ForegroundRole});
}

int SlotModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_source ? 0 : m_source->rowCount();
}

int SlotModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : SlotCount;
}

QVariant SlotModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !m_source)
        return QVariant();
    // Answered before the column check, so that slots without a field get the row's colour too.
    if (role == Qt::ForegroundRole)
        return textColour(index.row());
    const int column = m_columns[index.column()];
    if (column < 0)
        return QVariant();
    return m_source->data(m_source->index(index.row(), column), role);
}

QVariant SlotModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return QVariant();
    if (role == Qt::DisplayRole)
        return m_headers[section];
    if (role == Qt::TextAlignmentRole)
        return QVariant(Qt::AlignCenter);
    return QVariant();
}

Qt::ItemFlags SlotModel::flags(const QModelIndex &index) const
{
    if (!index.isValid() || !m_source)
        return Qt::NoItemFlags;
    const int column = m_columns[index.column()];
    if (column < 0)
        return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
    Qt::ItemFlags f = m_source->flags(m_source->index(index.row(), column));
    // The source may allow editing or checking in any column; outside the mark slot both are taken
    // away.
    if (index.column() != MarkSlot)
        f &= ~(Qt::ItemIsEditable | Qt::ItemIsUserCheckable);
    return f;
}

bool SlotModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || !m_source || index.column() != MarkSlot ||
        m_columns[index.column()] < 0)
        return false;
    return m_source->setData(m_source->index(index.row(), m_columns[index.column()]), value, role);
}

// Black for an active row, or for every row when there is no active filter;
// red for an inactive row, dark enough to read on the grid's white (4.5:1). The selected row's
// white on dark blue comes from the grid's palette.
QVariant SlotModel::textColour(int row) const
{
    if (!m_activeFilterShown)
        return QColor(Qt::black);
    const int column = m_columns[ActiveSlot];
    const QString flag =
        column < 0 ? QString() : m_source->data(m_source->index(row, column)).toString();
    // Only the exact text "1" counts as active; "0", an empty flag or an unresolved column gives
    // red.
    return flag == QLatin1String("1") ? QColor(Qt::black) : QColor(192, 0, 0);
}

void SlotModel::resolve()
{
    const data::RowSet *rows = m_source ? m_source->rowSet() : nullptr;
    for (int slot = 0; slot < SlotCount; ++slot) {
        const data::Field *field = rows && rows->isOpen() && !m_fields[slot].isEmpty()
                                       ? rows->findField(m_fields[slot])
                                       : nullptr;
        // With fields A, B and ATIVO in slots 1, 2 and 10, those slots get 0, 1 and 2. A name not
        // found keeps its binding and may resolve in a later result.
        m_columns[slot] = field ? field->index() : -1;
    }
}

} // namespace lookup
