#pragma once

#include "lookup/SlotPlan.h"

#include <QAbstractTableModel>
#include <QPointer>
#include <QString>
#include <array>

namespace data {
class RowSetModel;
}

namespace lookup {

// The grid's fixed column slots over the row set's model: each slot shows
// the field bound to it by name (or nothing), and every cell's text colour
// follows the row's active flag in ActiveSlot. Only MarkSlot can be edited.
class SlotModel : public QAbstractTableModel
{
public:
    explicit SlotModel(QObject *parent) : QAbstractTableModel(parent) {}

    // Null lets go of the row set's model, which must happen before it goes.
    void setSource(data::RowSetModel *source);

    // A binding stays until the slot is bound again; a name the result lacks
    // shows nothing.
    void bind(int slot, const QString &fieldName);
    void setHeader(int slot, const QString &text);
    void setActiveFilterShown(bool shown);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;

private:
    QVariant textColour(int row) const;
    void resolve();

    QPointer<data::RowSetModel> m_source;
    std::array<QString, SlotCount> m_fields;
    std::array<QString, SlotCount> m_headers;
    std::array<int, SlotCount> m_columns{};
    bool m_activeFilterShown = false;
};

} // namespace lookup
