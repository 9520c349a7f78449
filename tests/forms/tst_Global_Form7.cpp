// The base window: Enter moving on like Tab, through the columns of a data
// grid, and the field flag operations.
#include "forms/C_Global_Form7.h"
#include "forms/DBGrid.h"
#include "platform/data/DataError.h"
#include "platform/data/RowSet.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStandardItemModel>
#include <QtTest>

namespace {

// Counts the Return presses that reach the grid. The window handles Enter as well, so the count
// shows that a press arrives once, neither swallowed nor sent twice.
class CountingGrid : public TDBGrid
{
public:
    using TDBGrid::TDBGrid;
    int enters = 0;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        // Counted before the base class handles the key, so the press counts whatever the grid
        // makes of it. The keypad's Enter is a different key and is not counted.
        if (event->key() == Qt::Key_Return)
            ++enters;
        TDBGrid::keyPressEvent(event);
    }
};

// A window with one widget for each case of the Enter rule. They are created in the order first,
// memo, grid, other, last, which is also their tab order and thus the order the tests expect Enter
// to follow.
class Window : public TCF_Global_Form7
{
public:
    Window()
    {
        first = new QLineEdit(this);
        first->setGeometry(10, 50, 100, 21);
        memo = new QPlainTextEdit(this);
        memo->setGeometry(10, 80, 100, 60);
        grid = new CountingGrid(this);
        grid->setGeometry(120, 50, 300, 120);
        // Both tables show the same model, so they differ only in class: Enter walks through the
        // columns of the data grid but leaves the plain table in one step.
        grid->setModel(&model);
        other = new QTableView(this);
        other->setGeometry(120, 180, 300, 80);
        other->setModel(&model);
        last = new QLineEdit(this);
        last->setGeometry(10, 280, 100, 21);
        model.setRowCount(2);
        model.setColumnCount(3);
    }
    QStandardItemModel model;
    QLineEdit *first;
    QPlainTextEdit *memo;
    CountingGrid *grid;
    QTableView *other;
    QLineEdit *last;
};

data::RowSet *rowSet(QObject *parent)
{
    // Three fields and no rows, which is enough for tests of field flags. The names differ in
    // letter case on purpose, so that the tests can tell exact from loose name matching. The
    // parent owns the set.
    auto *rows = new data::RowSet(parent);
    rows->load({{QStringLiteral("ID"), data::FieldType::Int32},
                {QStringLiteral("Codigo"), data::FieldType::Int32},
                {QStringLiteral("NOME"), data::FieldType::String, 0, 0, true}},
               {});
    return rows;
}

using data::ProviderFlag;
using data::ProviderFlags;

} // namespace

class tst_Global_Form7 : public QObject
{
    Q_OBJECT

private slots:
    // Each press starts from a known focus widget, and the widget focused afterwards shows where
    // Enter led.
    void enterMovesOnLikeTab()
    {
        Window w;
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));

        w.first->setFocus();
        QTest::keyClick(w.first, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), w.memo);
        QCOMPARE(w.first->text(), QString());

        QTest::keyClicks(w.memo, QStringLiteral("abc"));
        // A text edit would normally put a line break here. The unchanged \"abc\" shows that the
        // window took the key before the memo could use it.
        QTest::keyClick(w.memo, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), w.grid);
        QCOMPARE(w.memo->toPlainText(), QStringLiteral("abc"));

        w.other->setFocus();
        QTest::keyClick(w.other, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), w.last);

        // Other characters pass untouched.
        QTest::keyClicks(w.last, QStringLiteral("x"));
        QCOMPARE(w.last->text(), QStringLiteral("x"));
    }

    // Only Enter acts: Esc leaves the window open with what was typed, in a
    // modal showing too, and Ctrl+Enter is no Enter.
    void otherKeysDoNotAct()
    {
        // open() makes the dialog modal without blocking. A QDialog normally rejects itself on Esc
        // and emits finished(), so the flag would catch a close that visibility alone might miss.
        Window w;
        bool finished = false;
        connect(&w, &QDialog::finished, this, [&] { finished = true; });
        w.open();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.first->setFocus();
        QTest::keyClicks(w.first, QStringLiteral("12"));
        QTest::keyClick(w.first, Qt::Key_Escape);
        w.memo->setFocus();
        QTest::keyClick(w.memo, Qt::Key_Escape);
        // Esc is sent to the window as well, since the two presses before it could have been used
        // up by the edits.
        QTest::keyClick(&w, Qt::Key_Escape);
        QVERIFY(w.isVisible());
        QVERIFY(!finished);
        QCOMPARE(w.first->text(), QStringLiteral("12"));

        QTest::keyClick(w.memo, Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(QApplication::focusWidget(), w.memo);
    }

    void enterInTheDataGridMovesToTheNextColumn()
    {
        Window w;
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.grid->setFocus();
        // Starts in the second of three columns: one Enter leads to the last column and the next
        // has to wrap round.
        w.grid->setCurrentIndex(w.model.index(1, 1));

        QTest::keyClick(w.grid, Qt::Key_Return);
        QCOMPARE(w.grid->currentIndex(), w.model.index(1, 2));
        QCOMPARE(QApplication::focusWidget(), w.grid);
        QCOMPARE(w.grid->enters, 1);

        QTest::keyClick(w.grid, Qt::Key_Return);
        // From the last column Enter returns to column 0 of the same row. It neither goes down a
        // row nor leaves the grid.
        QCOMPARE(w.grid->currentIndex(), w.model.index(1, 0));
        QCOMPARE(w.grid->enters, 2);
    }

    void setFlagKey_data()
    {
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QList<int>>("flags");
        // SetFlagKey sets the flags of every field, not just the listed ones: a key field gets all
        // three flags, any other is left with InUpdate alone.
        const int update = int(ProviderFlag::InUpdate);
        const int key = int(ProviderFlag::InUpdate | ProviderFlag::InWhere | ProviderFlag::InKey);
        QTest::newRow("no keys: every field leaves the where clause")
            << QStringList{} << QList<int>{update, update, update};
        QTest::newRow("two keys") << QStringList{"ID", "NOME"} << QList<int>{key, update, key};
        // SetFlagKey compares names exactly, so \"codigo\" does not find \"Codigo\". SetFlagField
        // is looser: the next test reaches NOME through \"nome\".
        QTest::newRow("letter case differs: no key")
            << QStringList{"codigo"} << QList<int>{update, update, update};
    }
    void setFlagKey()
    {
        QFETCH(QStringList, keys);
        QFETCH(QList<int>, flags);
        QObject owner;
        data::RowSet *rows = rowSet(&owner);
        TCF_Global_Form7::SetFlagKey(*rows, keys);
        // The expected flags stand in the field order of rowSet(): ID, Codigo, NOME.
        for (int i = 0; i < rows->fieldCount(); ++i)
            QCOMPARE(int(rows->fieldAt(i).providerFlags()), flags.at(i));
    }

    void setFlagFieldStopsAtAnUnknownName()
    {
        QObject owner;
        data::RowSet *rows = rowSet(&owner);
        const ProviderFlags wanted = ProviderFlag::InKey;
        // The names are handled in turn and nothing is rolled back: \"nome\" is already changed
        // when NOPE throws, and ID, which comes after it, still has its default flags.
        QVERIFY_THROWS_EXCEPTION(
            data::DataError, TCF_Global_Form7::SetFlagField(*rows, {"nome", "NOPE", "ID"}, wanted));
        QCOMPARE(rows->field(QStringLiteral("NOME")).providerFlags(), wanted);
        QCOMPARE(rows->field(QStringLiteral("NOME")).required(), false);
        QCOMPARE(rows->field(QStringLiteral("ID")).providerFlags(),
                 ProviderFlags(ProviderFlag::InUpdate | ProviderFlag::InWhere));
    }

    void frame()
    {
        TCF_Global_Form7 w;
        QCOMPARE(w.windowTitle(), QStringLiteral("<Inserir um Título>"));
        QCOMPARE(w.size(), QSize(615, 335));
        // Shown before the bars are measured, since Qt can put off the layout of hidden widgets.
        // Both bars must then span the window's full width of 615.
        w.show();
        QCOMPARE(w.Panel_ToolBar->geometry(), QRect(0, 0, 615, 37));
        QCOMPARE(w.ToolBar1->geometry(), QRect(0, 5, 615, 30));
    }
};

QTEST_MAIN(tst_Global_Form7)
#include "tst_Global_Form7.moc"
