#pragma once

#include <QAbstractTableModel>
#include <QPointer>

namespace data {

class RowSet;

// A table model over a row set for grids and lookup lists: one column per
// field, headed by the field's name, display text as Field::asString()
// gives it. Follows the row set: reopening it resets the model, a posted
// edit refreshes the row. Editing goes through the row set (edit, set,
// post) and so moves its cursor to the edited row, as a data grid does.
class RowSetModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit RowSetModel(RowSet *rowSet, QObject *parent = nullptr);

    RowSet *rowSet() const { return m_rowSet; }

    // A field shown as a check box (checked when its value reads as a
    // non-zero integer); ticking stores 1, clearing 0. Empty for none.
    void setCheckField(const QString &name) { m_checkField = name; }
    // Whether other fields take typed values (EditRole); off by default.
    void setEditable(bool editable) { m_editable = editable; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

signals:
    // A refused edit (a value that does not fit the field, a read-only
    // field); views cannot take exceptions, so the message comes here.
    void editFailed(const QString &message);

private:
    bool isCheckColumn(int column) const;

    QPointer<RowSet> m_rowSet;
    QString m_checkField;
    bool m_editable = false;
};

} // namespace data
