#pragma once

#include "Field.h"
#include "RowStore.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

namespace data {

// A position in a row set; valid until the row set is closed or reopened.
struct Bookmark
{
    int row = -1;
    quint64 generation = 0;
    bool isNull() const { return row < 0; }
};

// The in-memory copy of a result: fields, rows and a cursor. Edits change
// the copy only; nothing is written back to the database.
//
// The cursor behaves as in the data-access layer the module was written
// for, so that "while not eof: ...; next()" loops read every row once:
// opening and first() set bof(), last() sets eof(), next() on the last row
// sets eof() and stays there, prior() on the first row sets bof(). An empty
// open set has both markers set and recNo() 0. Moving while editing posts
// the edit first.
class RowSet : public QObject
{
    Q_OBJECT
public:
    enum class State
    {
        Inactive,
        Browse,
        Edit
    };

    explicit RowSet(QObject *parent = nullptr);
    ~RowSet() override;

    // Opens with these fields and rows (converted to the fields' types) on
    // the first row; an open set is closed first. Emits afterOpen().
    void load(const QList<FieldDef> &fields, const QList<QVariantList> &rows);
    // The same with rows already converted, taken over without a copy; the
    // store's columns are the fields'.
    void loadConverted(const QList<FieldDef> &fields, RowStore &&rows);
    void close();
    bool isOpen() const { return m_state != State::Inactive; }
    State state() const { return m_state; }

    int fieldCount() const { return int(m_fields.size()); }
    Field &fieldAt(int index) const;
    // Without regard to case; raises DataError "Field 'x' not found".
    Field &field(const QString &name) const;
    Field *findField(const QString &name) const;
    QStringList fieldNames() const;

    int recordCount() const { return m_rows.rowCount(); }
    bool isEmpty() const { return m_rows.rowCount() == 0; }
    void first();
    void last();
    void next();
    void prior();
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    int currentRow() const { return m_current; } // from 0; -1 when empty
    int recNo() const { return m_current + 1; }  // from 1; 0 when empty
    void moveTo(int row);

    Bookmark bookmark() const;
    bool isValid(const Bookmark &bookmark) const;
    void gotoBookmark(const Bookmark &bookmark);

    void edit();
    void post();
    void cancel();

    // The stored value of any row, edits in progress not included.
    QVariant value(int row, int column) const;
    bool isNull(int row, int column) const;
    // The stored value of a BCD or FmtBCD field without a QVariant, for
    // readers that go through many rows; nothing when it is null.
    std::optional<Decimal> decimalValue(int row, int column) const;

signals:
    void aboutToReset(); // before open, close: fields and rows are about to change
    void reset();        // after open and close
    void afterOpen();
    void rowChanged(int row); // a posted edit
    void currentChanged(int row);

private:
    friend class Field;
    QVariant currentValue(int column) const;
    void setEditValue(int column, const QVariant &value);
    void checkOpen() const;
    void checkBrowse();
    void setCurrent(int row);
    void checkCell(int row, int column) const;

    std::vector<std::unique_ptr<Field>> m_fields;
    RowStore m_rows;
    QVariantList m_editBuffer;
    State m_state = State::Inactive;
    int m_current = -1;
    bool m_eof = true;
    bool m_bof = true;
    quint64 m_generation = 0;
};

} // namespace data
