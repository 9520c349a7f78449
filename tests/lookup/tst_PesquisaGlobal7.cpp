// The single-selection lookup dialog against a small development database:
// opening, the search bar, title sorts, the keys and menus that pick or
// cancel, and what stays from one opening to the next.
#include "../devdb/HandFixture.h"
#include "lookup/C_PesquisaGlobal7.h"
#include "platform/data/DataError.h"
#include "platform/data/Query.h"
#include "platform/data/RowSet.h"
#include "platform/ui/FeedbackRecorder.h"
#include "session/ModuleSettings.h"
#include "session/U_Global_Library.h"

#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <utility>

namespace {

// ID, NOME, "Descrição", PESO. Row 3 has no description, row 5 no name.
const QString Miudos = QStringLiteral("SELECT * FROM VELKO_VEN.MIUDO");

// The arguments of one call to Open, with defaults that show the whole table, so a test sets just
// what it is about. Field and operator positions count from 1: result field 1 gives back ID, and
// default field 2 preselects NOME.
struct Opening
{
    QString sql = Miudos;
    int resultField = 1;
    int defaultField = 2;
    int defaultOperator = 1;
    pgStyle style = pgWordSearch;
    QString orderField = QStringLiteral("ID");
};

// One dialog serves every test, as it does in the module, so what one test leaves in the search
// bar is still there for the next. It exists from initTestCase to cleanupTestCase.
TF_PesquisaGlobal7 &dialog()
{
    return *F_PesquisaGlobal7;
}

// The first column of every row the grid shows, in order.
QString shownIds()
{
    // Asks the grid for its model on every call and reads column 0 of it, hidden or not. No rows
    // give an empty string.
    const QAbstractItemModel *model = dialog().DBGrid1->model();
    QStringList ids;
    for (int r = 0; r < model->rowCount(); ++r)
        ids.append(model->index(r, 0).data().toString());
    return ids.join(QLatin1Char(','));
}

void choose(QComboBox *box, const QString &text)
{
    // findText gives -1 for a text that is not in the list, and that index clears the selection.
    box->setCurrentIndex(box->findText(text));
}

// Fills the search bar and presses Enter in the search box.
void searchFor(const QString &column, const QString &op, const char *mode, const QString &value)
{
    TF_PesquisaGlobal7 &d = dialog();
    choose(d.ComboBox1, column);
    choose(d.ComboBox2, op);
    // The mode is the object name of a radio button. It has to exist, as the pointer found is used
    // at once.
    d.findChild<QRadioButton *>(QLatin1String(mode))->setChecked(true);
    d.Word_Search->setText(value);
    // A search that leaves one row picks it and closes the dialog within this call, so a caller
    // that goes on must first see whether the dialog is still visible.
    QTest::keyClick(d.Word_Search, Qt::Key_Return);
}

void clickTitle(int column)
{
    QHeaderView *titles = dialog().DBGrid1->horizontalHeader();
    // Mouse events of a header go to its viewport. The position allows for scrolling, and the 4
    // pixels move the click off the border between two titles.
    QTest::mouseClick(titles->viewport(), Qt::LeftButton, {},
                      QPoint(titles->sectionViewportPosition(column) + 4, titles->height() / 2));
}

QWidget *focused()
{
    // Null while no window of the application is active, which is why openWith waits for the
    // activation before it runs a test's steps.
    return QApplication::focusWidget();
}

// Opens the dialog and runs during() once it is up; whatever during() leaves
// open is cancelled, so a failed check cannot hang the test.
QVariant openWith(const Opening &o, const std::function<void()> &during)
{
    TF_PesquisaGlobal7 &d = dialog();
    // Open does not return until the dialog closes, so the steps have to be scheduled beforehand
    // and run inside its event loop. When Open throws before that, the timer is destroyed on the
    // way out and the steps do not run.
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (QTest::qWaitForWindowActive(&d))
            during();
        else
            QTest::qFail("the dialog did not come up", __FILE__, __LINE__);
        // A failed QVERIFY or QCOMPARE in during() returns from that lambda alone, so control
        // still gets here. A dialog that the steps have closed is left as it is and keeps its
        // result.
        if (d.isVisible())
            d.reject();
    });
    timer.start(0);
    // Gives the picked value, or a null variant after a cancel. A DataError passes through to the
    // test.
    return d.Open(o.sql, o.resultField, o.defaultField, o.defaultOperator, o.style, o.orderField);
}

} // namespace

// All tests share one session and one dialog. The tests that depend on a search value or letter
// case set it themselves, because both outlive an opening.
class tst_PesquisaGlobal7 : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    // The session reads this file, and some tests change it at the same time through a catalog of
    // their own.
    QString m_file;

private slots:
    void initTestCase()
    {
        // Comes before the dialog and the session, so that no text they format depends on the
        // machine's settings.
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        QVERIFY(m_dir.isValid());
        m_file = m_dir.filePath(QStringLiteral("pesquisa.db"));
        // Makes the base database first; the block below adds its two tables to that file.
        handFixture::build(m_file);
        {
            // The block ends the catalog's hold on the file before the session opens it.
            oradev::Catalog c(m_file);
            const QString columns = QStringLiteral(
                "ID NUMBER(8) PRIMARY KEY, NOME VARCHAR2(40), \"Descrição\" VARCHAR2(60), "
                "PESO NUMBER(6,2)");
            c.createTable(QStringLiteral("VELKO_VEN.MIUDO"), columns);
            // A twin with the same rows, for the tests that rename the table under an open dialog.
            // The other tests keep a table nobody moves.
            c.createTable(QStringLiteral("VELKO_VEN.MIUDO_RENOMEAVEL"), columns);
            // By weight the rows run 6, 3, 5, 1, 2, 4 (3, 4.25, 7, 9.5, 12, 20), so a sort by PESO
            // cannot be mistaken for the order of ID. Rows 1 and 6 differ in the case of the first
            // letter of the description, which the letter-case tests need.
            for (const char *table : {"VELKO_VEN.MIUDO", "VELKO_VEN.MIUDO_RENOMEAVEL"})
                c.execute(QStringLiteral(R"(INSERT INTO "%1" VALUES
  (1, 'FÍGADO', 'Fígado bovino', 9.5),
  (2, 'CORAÇÃO', 'Coração de boi', 12),
  (3, 'RIM', NULL, 4.25),
  (4, 'RABO', 'Rabo d''água', 20),
  (5, NULL, 'Sem nome', 7),
  (6, 'FÍGADO SUÍNO', 'fígado de porco', 3))")
                              .arg(QLatin1String(table)));
        }

        const QString settings = m_dir.filePath(QStringLiteral("modulo.ini"));
        QFile ini(settings);
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[database]\nrole_password=" + handFixture::RolePassword.toUtf8() + "\n");
        // Closed before use, so that the line is on disk when the session reads the settings.
        ini.close();
        QVERIFY(ini.setPermissions(QFile::ReadOwner | QFile::WriteOwner));
        // Set before the library and its connection are made, so that the settings they look up
        // come from this file.
        qputenv(ModuleSettings::EnvironmentVariable, settings.toLocal8Bit());

        // The order matters: Open refuses to work without this object, and the dialog's statements
        // run on the connection opened below.
        Global_Library = new TGlobal_Library;
        data::Connection &c = Global_Library->DBXConnection;
        c.setParam(QStringLiteral("Database"), m_file);
        c.setParam(QStringLiteral("User_Name"), QStringLiteral("ANA"));
        c.setParam(QStringLiteral("Password"), handFixture::AnaPassword);
        c.setParam(QStringLiteral("DEFAULT COMPANY"), QStringLiteral("1"));
        c.open();
        // Without a parent widget the dialog belongs to the test, which deletes it in
        // cleanupTestCase.
        F_PesquisaGlobal7 = new TF_PesquisaGlobal7(nullptr);
    }

    void cleanupTestCase()
    {
        // The dialog goes first, while the connection it works on still exists.
        delete F_PesquisaGlobal7;
        F_PesquisaGlobal7 = nullptr;
        delete Global_Library;
        Global_Library = nullptr;
    }

    // Predicado splits a condition in two: the text that joins the statement, which holds the
    // operator and a variable name, and the value bound to that variable. The rows check both
    // halves.
    void predicado_data()
    {
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("text");  // empty: refused
        QTest::addColumn<QString>("bound"); // the value the variable takes
        QTest::newRow("starts with") << "Iniciado"
                                     << "fíg"
                                     << "LIKE :PESQUISA"
                                     << "fíg%";
        QTest::newRow("ends with") << "Finalizado"
                                   << "ado"
                                   << "LIKE :PESQUISA"
                                   << "%ado";
        // Percent and underscore in the value are not escaped: a_b% becomes %a_b%% and both keep
        // their LIKE meaning.
        QTest::newRow("contains") << "Contendo"
                                  << "a_b%"
                                  << "LIKE :PESQUISA"
                                  << "%a_b%%";
        QTest::newRow("comparison keeps its operator") << "<="
                                                       << "10"
                                                       << "<= :PESQUISA"
                                                       << "10";
        // Trimming works at the ends, where it takes control characters along with the blanks. The
        // space and the quote inside the value stay.
        QTest::newRow("blanks and control characters around go")
            << "=" << QStringLiteral("\x01 \t rim d'á\n ") << "= :PESQUISA"
            << "rim d'á";
        QTest::newRow("a non-breaking space is not a blank")
            << "=" << QStringLiteral("\u00a0x") << "= :PESQUISA" << QStringLiteral("\u00a0x");
        QTest::newRow("empty value") << "Contendo"
                                     << ""
                                     << "LIKE :PESQUISA"
                                     << "%%";
        // The operator becomes part of the statement's text, unlike the value, so a text outside
        // the known operators is refused with an exception.
        QTest::newRow("operator that would extend the statement") << "= 'x' OR 1 ="
                                                                  << "1"
                                                                  << ""
                                                                  << "";
        QTest::newRow("no operator") << ""
                                     << "1"
                                     << ""
                                     << "";
    }

    void predicado()
    {
        QFETCH(QString, op);
        QFETCH(QString, value);
        QFETCH(QString, text);
        QFETCH(QString, bound);
        if (text.isEmpty()) {
            // Called on the class, without a dialog or a connection: the refusal comes before any
            // database work.
            QVERIFY_THROWS_EXCEPTION(data::DataError, TF_PesquisaGlobal7::Predicado(op, value));
            return;
        }
        const TF_PesquisaGlobal7::TPredicado p = TF_PesquisaGlobal7::Predicado(op, value);
        QCOMPARE(p.Texto, text);
        QCOMPARE(p.Valor, bound);
    }

    // With several rows or none left the dialog stays open, and the outcome lists them. With
    // exactly one left that row is picked, and the outcome is its ID.
    void search_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("outcome"); // "rows ..." left to pick from, or "chosen N"
        // Only ASCII letters of the value fold, as in the multiple lookup.
        QTest::newRow("upper case folds a to z; an accented capital matches") << "NOME"
                                                                              << "Iniciado"
                                                                              << "RadioMaiuscula"
                                                                              << "fÍg"
                                                                              << "rows 1,6";
        // Folding just a to z turns fíg into FíG, which does not begin FÍGADO, whereas fÍg above
        // turns into FÍG and does.
        QTest::newRow("upper case leaves an accented small letter and misses") << "NOME"
                                                                               << "Iniciado"
                                                                               << "RadioMaiuscula"
                                                                               << "fíg"
                                                                               << "rows ";
        // CORaçãO folds to coração and finds "Coração de boi", so the column's text is folded
        // along with the value.
        QTest::newRow("one row left is chosen; lower case on an accented column")
            << "Descrição"
            << "Contendo"
            << "RadioMinuscula"
            << "CORaçãO"
            << "chosen 2";
        // Row 1 starts with "Fígado" and row 6 with "fígado"; without folding just row 6 matches.
        QTest::newRow("identical keeps the case") << "Descrição"
                                                  << "Iniciado"
                                                  << "RadioIdentico"
                                                  << "fígado"
                                                  << "chosen 6";
        QTest::newRow("ends with") << "NOME"
                                   << "Finalizado"
                                   << "RadioMaiuscula"
                                   << "suÍno"
                                   << "chosen 6";
        // The value is bound, so its quote needs no doubling and finds "Rabo d'água".
        QTest::newRow("a single quote is a character") << "Descrição"
                                                       << "Contendo"
                                                       << "RadioMinuscula"
                                                       << "d'á"
                                                       << "chosen 4";
        QTest::newRow("blanks around the value are trimmed") << "NOME"
                                                             << "="
                                                             << "RadioMaiuscula"
                                                             << "  rim\t"
                                                             << "chosen 3";
        // The bound value is %%, which any text matches but null does not, so row 5 with its
        // missing name is left out.
        QTest::newRow("empty box with LIKE: every non-null value") << "NOME"
                                                                   << "Contendo"
                                                                   << "RadioMaiuscula"
                                                                   << ""
                                                                   << "rows 1,2,3,4,6";
        // An empty text counts as null, and a comparison with null is true for no row, not even
        // for the one whose name is null.
        QTest::newRow("empty box with =: no row (empty text is null)") << "NOME"
                                                                       << "="
                                                                       << "RadioMaiuscula"
                                                                       << ""
                                                                       << "rows ";
        // The bound value becomes F%O%, which fits FÍGADO and FÍGADO SUÍNO.
        QTest::newRow("a typed percent keeps its LIKE meaning") << "NOME"
                                                                << "Iniciado"
                                                                << "RadioMaiuscula"
                                                                << "f%o"
                                                                << "rows 1,6";
        // The weights under 10 are 9.5, 4.25, 7 and 3. Compared as text, none of them would come
        // before "10", since their first digits are all greater than 1.
        QTest::newRow("numbers compare as numbers") << "PESO"
                                                    << "<"
                                                    << "RadioIdentico"
                                                    << "10"
                                                    << "rows 1,3,5,6";
        // Row 5 is missing beside row 3: its null name is neither equal to nor different from RIM.
        QTest::newRow("different from") << "NOME"
                                        << "<>"
                                        << "RadioMaiuscula"
                                        << "rim"
                                        << "rows 1,2,4,6";
    }

    void search()
    {
        QFETCH(QString, column);
        QFETCH(QString, op);
        QFETCH(QString, mode);
        QFETCH(QString, value);
        QFETCH(QString, outcome);
        QString left;
        const QVariant chosen = openWith({}, [&] {
            // Moves off the first row, so that finding row 0 current after the search shows that
            // the search put it there.
            QTest::keyClick(dialog().DBGrid1, Qt::Key_Down);
            searchFor(column, op, qPrintable(mode), value);
            // One row was left and the dialog has closed with it, so the outcome is judged from
            // the returned value.
            if (!dialog().isVisible())
                return;
            left = QStringLiteral("rows ") + shownIds();
            // Enter in the box searched without confirming, and the focus stays.
            QCOMPARE(focused(), dialog().Word_Search);
            // With no rows there is no current row to check, and a single row would have closed
            // the dialog.
            if (dialog().cdsMain()->recordCount() > 1) {
                QCOMPARE(dialog().cdsMain()->currentRow(), 0);
                QCOMPARE(dialog().DBGrid1->currentIndex().row(), 0);
            }
        });
        // Null means that openWith had to cancel the dialog, so the rows noted while it was up are
        // the outcome.
        QCOMPARE(chosen.isNull() ? left : QStringLiteral("chosen ") + chosen.toString(), outcome);
    }

    // The ways to search other than Enter in the box. The expected rows number two or none, so the
    // dialog stays up and its focus can be looked at.
    void searchCommands_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("rows");
        QTest::addColumn<QString>("focus"); // where the focus is afterwards
        QTest::newRow("box menu, several rows: the focus stays in the box") << "box menu"
                                                                            << "fÍg"
                                                                            << "1,6"
                                                                            << "Word_Search";
        QTest::newRow("box menu, no row: the focus goes to the grid") << "box menu"
                                                                      << "nada"
                                                                      << ""
                                                                      << "DBGrid1";
        QTest::newRow("F3 searches from any control") << "F3"
                                                      << "fÍg"
                                                      << "1,6"
                                                      << "ComboBox2";
    }

    void searchCommands()
    {
        QFETCH(QString, command);
        QFETCH(QString, value);
        QFETCH(QString, rows);
        QFETCH(QString, focus);
        // Column and operator come from the opening's defaults; just the letter case and the value
        // are set here.
        openWith({}, [&] {
            TF_PesquisaGlobal7 &d = dialog();
            d.RadioMaiuscula->setChecked(true);
            d.Word_Search->setText(value);
            if (command == QLatin1String("F3")) {
                // The focus is put away from both the box and the grid, to show that the key works
                // there and leaves it where it was.
                d.ComboBox2->setFocus();
                QTest::keyClick(d.ComboBox2, Qt::Key_F3);
            } else {
                // Runs the menu's action directly, without opening the menu.
                d.Localizar1->trigger();
            }
            QVERIFY(d.isVisible());
            QCOMPARE(shownIds(), rows);
            QCOMPARE(focused()->objectName(), focus);
        });
    }

    void sortAndSearchKeepEachOther_data()
    {
        QTest::addColumn<bool>("searchFirst");
        QTest::newRow("search, then title click") << true;
        QTest::newRow("title click, then search") << false;
    }

    // Search and sort each change the statement, and each must keep the other's part. Both orders
    // have to end with the same rows in the same sequence.
    void sortAndSearchKeepEachOther()
    {
        QFETCH(bool, searchFirst);
        QString rows;
        openWith({}, [&] {
            // The title's position counts from 0, unlike the positions given to Open.
            const int peso = 3;
            if (searchFirst) {
                searchFor(QStringLiteral("PESO"), QStringLiteral("<"), "RadioIdentico",
                          QStringLiteral("10"));
                clickTitle(peso);
            } else {
                clickTitle(peso);
                // All six rows by rising weight, before the search takes away the two that weigh
                // 12 and 20.
                QCOMPARE(shownIds(), QStringLiteral("6,3,5,1,2,4"));
                searchFor(QStringLiteral("PESO"), QStringLiteral("<"), "RadioIdentico",
                          QStringLiteral("10"));
            }
            // The same title again sorts the same way.
            clickTitle(peso);
            rows = shownIds();
        });
        // Rows 6, 3, 5 and 1 weigh 3, 4.25, 7 and 9.5: filtered and still rising after another
        // click on the same title.
        QCOMPARE(rows, QStringLiteral("6,3,5,1"));
    }

    void opening_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("orderField");
        QTest::addColumn<QString>("outcome"); // rows shown, or the start of the error
        QTest::newRow("blanks around the order name are trimmed") << Miudos << " \tPESO  "
                                                                  << "6,3,5,1,2,4";
        QTest::newRow("an order name of blanks: the statement's own order") << Miudos << "   "
                                                                            << "1,2,3,4,5,6";
        // Were the quote to end the name, the list would open sorted by falling weight. It has to
        // stay inside the name, which then matches no column.
        QTest::newRow("a double quote cannot end the order name") << Miudos << "PESO\" DESC, \"ID"
                                                                  << "error ORA-";
        QTest::newRow("the database refuses the statement") << "SELECT * FROM VELKO_VEN.NADA"
                                                            << ""
                                                            << "error ORA-00942";
    }

    void opening()
    {
        QFETCH(QString, sql);
        QFETCH(QString, orderField);
        QFETCH(QString, outcome);
        Opening o;
        o.sql = sql;
        o.orderField = orderField;
        QString rows;
        // An opening that fails gives its error to the caller as an exception, not to the error
        // box as a search does. Turning it into text lets one column of the table cover both
        // results.
        try {
            openWith(o, [&] { rows = shownIds(); });
        } catch (const data::DataError &e) {
            rows = QStringLiteral("error ") + e.message();
        }
        // Just the start is compared, since the database adds details after the error code.
        QVERIFY2(rows.startsWith(outcome), qPrintable(rows));
        // A failed opening must not leave the dialog on the screen.
        QVERIFY(!dialog().isVisible());
    }

    void resultFieldOutsideTheResultReachesTheCaller()
    {
        Opening o;
        // The table has four columns. The row is confirmed from a key event inside the dialog's
        // loop, yet the error has to leave Open as a DataError.
        o.resultField = 5;
        QVERIFY_THROWS_EXCEPTION(data::DataError, openWith(o, [] {
                                     QTest::keyClick(dialog().DBGrid1, Qt::Key_Return);
                                 }));
    }

    void refusedOpenings()
    {
        // While it is up: a second opening would rebuild the statement under it.
        bool refused = false;
        openWith({}, [&] {
            try {
                // Called from inside the first Open, whose event loop is still running. Another
                // style and no order field make it a different request from the one on screen.
                dialog().Open(Miudos, 1, 2, 1, pgSingle, QString());
            } catch (const data::DataError &) {
                refused = true;
            }
            // The statement still has the six lines of the first opening.
            QCOMPARE(dialog().query()->lines().size(), 6);
        });
        QVERIFY(refused);
        // Before the session holder exists.
        TGlobal_Library *library = std::exchange(Global_Library, nullptr);
        QVERIFY_THROWS_EXCEPTION(data::DataError,
                                 dialog().Open(Miudos, 1, 2, 1, pgSingle, QString()));
        // Put back for the tests that follow and for the cleanup, which deletes the library
        // through this pointer.
        Global_Library = library;
        QVERIFY(!dialog().isVisible());
    }

    void rowIdColumn_data()
    {
        QTest::addColumn<int>("defaultField");
        QTest::addColumn<QString>("preselected");
        // The positions count the hidden column: in ID, NOME, PESO the third is PESO, although it
        // stands second in the list offered to the user.
        QTest::newRow("position counted with the ROWID column") << 3 << "PESO";
        QTest::newRow("the ROWID column itself: none") << 1 << "";
        QTest::newRow("outside the list: none") << 9 << "";
    }

    void rowIdColumn()
    {
        QFETCH(int, defaultField);
        QFETCH(QString, preselected);
        Opening o;
        // The mixed-case alias is taken for a ROWID column all the same. It is hidden from the
        // user but can still order the rows and supply the result.
        o.sql = QStringLiteral("SELECT ID \"RowId\", NOME, PESO FROM VELKO_VEN.MIUDO");
        o.defaultField = defaultField;
        o.orderField = QStringLiteral("RowId");
        const QVariant chosen = openWith(o, [&] {
            TF_PesquisaGlobal7 &d = dialog();
            // Hidden in the grid, not removed from the model, so the visible columns keep the
            // positions they have in the statement.
            QVERIFY(d.DBGrid1->isColumnHidden(0));
            QCOMPARE(d.DBGrid1->visibleColumnCount(), 2);
            QStringList offered;
            for (int i = 0; i < d.ComboBox1->count(); ++i)
                offered.append(d.ComboBox1->itemText(i));
            QCOMPARE(offered, QStringList({"NOME", "PESO"}));
            QCOMPARE(d.ComboBox1->currentText(), preselected);
            QTest::keyClick(d.DBGrid1, Qt::Key_Down);
            QTest::keyClick(d.DBGrid1, Qt::Key_Return);
        });
        // Down moves to the second row, whose hidden first field holds 2.
        QCOMPARE(chosen, QVariant(2));
    }

    void plainList_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QVariant>("chosen");
        QTest::newRow("Enter picks the current row") << "enter" << QVariant(2);
        QTest::newRow("double-click picks the row") << "double-click" << QVariant(3);
        QTest::newRow("F3 does nothing") << "F3" << QVariant();
    }

    // In this style the dialog is a bare list: the search bar, its button and its menu entry are
    // out of use, and the focus starts in the grid because there is no box to type in.
    void plainList()
    {
        QFETCH(QString, action);
        QFETCH(QVariant, chosen);
        Opening o;
        o.style = pgSingle;
        const QVariant result = openWith(o, [&] {
            TF_PesquisaGlobal7 &d = dialog();
            QVERIFY(!d.Panel1->isVisible());
            QVERIFY(!d.B_Localiza->isVisible());
            QVERIFY(!d.Pesquisar1->isEnabled());
            QCOMPARE(focused(), d.DBGrid1);
            QTest::keyClick(d.DBGrid1, Qt::Key_Down);
            if (action == QLatin1String("enter")) {
                QTest::keyClick(d.DBGrid1, Qt::Key_Return);
            } else if (action == QLatin1String("double-click")) {
                // Row 2 counted from 0 is the third one, with ID 3. Down has made the second row
                // current, so a result of 3 shows that the row under the mouse was picked.
                const QRect cell = d.DBGrid1->visualRect(d.DBGrid1->model()->index(2, 1));
                // A real double-click begins with a plain click, so both are sent.
                QTest::mouseClick(d.DBGrid1->viewport(), Qt::LeftButton, {}, cell.center());
                QTest::mouseDClick(d.DBGrid1->viewport(), Qt::LeftButton, {}, cell.center());
            } else {
                const QStringList before = d.query()->lines();
                // Gives a search something to look for, so an F3 that did work would change the
                // statement compared below.
                d.Word_Search->setText(QStringLiteral("RIM"));
                QTest::keyClick(d.DBGrid1, Qt::Key_F3);
                QVERIFY(d.isVisible());
                QCOMPARE(d.query()->lines(), before);
            }
        });
        QCOMPARE(result, chosen);
    }

    void cancelGivesNull_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Cancela button") << "button";
        QTest::newRow("Esc") << "esc";
        QTest::newRow("menu Cancela") << "menu";
        QTest::newRow("close box") << "close";
    }

    void cancelGivesNull()
    {
        QFETCH(QString, how);
        const QVariant result = openWith({}, [&] {
            TF_PesquisaGlobal7 &d = dialog();
            // Makes another row current than the first, to show that a cancel does not hand back
            // the row under the cursor.
            QTest::keyClick(d.DBGrid1, Qt::Key_Down);
            if (how == QLatin1String("button"))
                QTest::mouseClick(d.B_Cancela, Qt::LeftButton);
            else if (how == QLatin1String("esc"))
                QTest::keyClick(focused(), Qt::Key_Escape);
            else if (how == QLatin1String("menu"))
                d.Cancela1->trigger();
            else
                d.close();
            // Checked before openWith cancels what is still open, as that would hide a way out
            // that did not work.
            QVERIFY(!d.isVisible());
        });
        QVERIFY(result.isNull());
        // The rows are released with the cancel and do not stay open until the next opening.
        QVERIFY(!dialog().cdsMain()->isOpen());
    }

    void searchErrorsGoToTheErrorBox_data()
    {
        QTest::addColumn<int>("defaultField");
        QTest::addColumn<int>("defaultOperator");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("rows"); // what the grid still shows
        // Position 9 is outside the four columns and operator 0 is none, so nothing is selected in
        // the box concerned. The search stops at that and the grid keeps its six rows.
        QTest::newRow("no column chosen") << 9 << 1 << "Escolha a coluna da pesquisa."
                                          << "1,2,3,4,5,6";
        QTest::newRow("no operator chosen") << 2 << 0 << "Escolha o operador da pesquisa."
                                            << "1,2,3,4,5,6";
        // Here the statement has reached the database, so the old rows are already gone when it
        // fails and the grid is left empty.
        QTest::newRow("the database refuses the search") << 2 << 1 << "ORA-00942"
                                                         << "";
    }

    void searchErrorsGoToTheErrorBox()
    {
        QFETCH(int, defaultField);
        QFETCH(int, defaultOperator);
        QFETCH(QString, error);
        QFETCH(QString, rows);
        // Collects the errors the dialog reports, so that the test can count and read them.
        ui::FeedbackRecorder feedback;
        oradev::Catalog catalog(m_file);
        Opening o;
        o.sql = QStringLiteral("SELECT * FROM VELKO_VEN.MIUDO_RENOMEAVEL");
        o.defaultField = defaultField;
        o.defaultOperator = defaultOperator;
        // In this file the owner and the table form a single quoted name with a point in it.
        const auto rename = [&](const char *from, const char *to) {
            catalog.execute(
                QStringLiteral("ALTER TABLE \"VELKO_VEN.%1\" RENAME TO \"VELKO_VEN.%2\"")
                    .arg(QLatin1String(from), QLatin1String(to)));
        };
        const QVariant chosen = openWith(o, [&] {
            TF_PesquisaGlobal7 &d = dialog();
            // Renamed after the opening, which needs the table. It is away in all three rows, so a
            // missing choice that is reported as such was noticed before the database was asked.
            rename("MIUDO_RENOMEAVEL", "MIUDO_FORA");
            d.RadioMaiuscula->setChecked(true);
            d.Word_Search->setText(QStringLiteral("fÍg"));
            QTest::mouseClick(d.B_Localiza, Qt::LeftButton);
            // Renamed back before the checks: a failing check leaves the lambda at once, and the
            // next row needs the table.
            rename("MIUDO_FORA", "MIUDO_RENOMEAVEL");
            QVERIFY(d.isVisible());
            QCOMPARE(feedback.errors.size(), 1);
            QVERIFY2(feedback.errors.at(0).contains(error), qPrintable(feedback.errors.at(0)));
            QCOMPARE(shownIds(), rows);
            // A title sort needs a title; a search that succeeds brings rows back.
            if (d.DBGrid1->model()->columnCount() == 0) {
                // Just the row with the refused search gets here. The table is back, so the same
                // search works, and the error count stays at 1.
                QTest::keyClick(d.Word_Search, Qt::Key_Return);
                QCOMPARE(shownIds(), QStringLiteral("1,6"));
                QCOMPARE(feedback.errors.size(), 1);
            }
            // The first row has ID 1 in all three cases, whether the grid shows six rows or the
            // two that were found.
            QTest::keyClick(d.DBGrid1, Qt::Key_Return);
        });
        QCOMPARE(chosen, QVariant(1));
    }

    // After the failure the grid has no row to pick. Enter must close the dialog with null, not
    // with a value from before the search.
    void confirmingAfterAFailedSearchGivesNull()
    {
        ui::FeedbackRecorder feedback;
        oradev::Catalog catalog(m_file);
        Opening o;
        o.sql = QStringLiteral("SELECT * FROM VELKO_VEN.MIUDO_RENOMEAVEL");
        const QVariant chosen = openWith(o, [&] {
            catalog.execute(QStringLiteral(
                "ALTER TABLE \"VELKO_VEN.MIUDO_RENOMEAVEL\" RENAME TO \"VELKO_VEN.MIUDO_FORA\""));
            QTest::keyClick(dialog().Word_Search, Qt::Key_Return);
            // The name is restored before any check can leave the lambda.
            catalog.execute(QStringLiteral(
                "ALTER TABLE \"VELKO_VEN.MIUDO_FORA\" RENAME TO \"VELKO_VEN.MIUDO_RENOMEAVEL\""));
            QCOMPARE(feedback.errors.size(), 1);
            QTest::keyClick(dialog().DBGrid1, Qt::Key_Return);
        });
        QVERIFY(chosen.isNull());
    }

    // Three openings in a row show what stays: the value and the letter case carry over, while
    // column and operator are set afresh from the arguments.
    void keptBetweenOpenings()
    {
        openWith({}, [] {
            searchFor(QStringLiteral("NOME"), QStringLiteral("Iniciado"), "RadioMinuscula",
                      QStringLiteral("fíg"));
            QTest::keyClick(dialog().Word_Search, Qt::Key_Escape);
        });
        Opening o;
        // Both differ from what the first opening left selected, so a choice carried over would
        // show: 3 is Descrição and 4 is the equals sign.
        o.defaultField = 3;
        o.defaultOperator = 4;
        openWith(o, [] {
            TF_PesquisaGlobal7 &d = dialog();
            // The old value comes back selected, so typing replaces it.
            QCOMPARE(d.Word_Search->selectedText(), QStringLiteral("fíg"));
            QCOMPARE(focused(), d.Word_Search);
            QVERIFY(d.RadioMinuscula->isChecked());
            QVERIFY(d.B_Localiza->isEnabled());
            // The kept value filters nothing until a search is run.
            QCOMPARE(shownIds(), QStringLiteral("1,2,3,4,5,6"));
            QCOMPARE(d.ComboBox1->currentText(), QStringLiteral("Descrição"));
            QCOMPARE(d.ComboBox2->currentText(), QStringLiteral("="));
            // A mouse click on the disabled button does nothing.
            d.Word_Search->clear();
            // An empty box takes away the button alone; Enter in the box does search with an empty
            // value, as the rows of search_data show.
            QVERIFY(!d.B_Localiza->isEnabled());
            const QStringList before = d.query()->lines();
            QTest::mouseClick(d.B_Localiza, Qt::LeftButton);
            QCOMPARE(d.query()->lines(), before);
            // Left for the third opening to find.
            d.Word_Search->setText(QStringLiteral("rim"));
        });
        // Has a single column and no ID, so the order field is cleared too. A column list rebuilt
        // from this statement would hold one entry, not the four of the opening before.
        o.sql = QStringLiteral("SELECT NOME FROM VELKO_VEN.MIUDO");
        o.style = pgSingle;
        o.orderField.clear();
        openWith(o, [] {
            // The plain list keeps the last search bar's column list, hidden.
            QCOMPARE(dialog().ComboBox1->count(), 4);
            QCOMPARE(dialog().Word_Search->text(), QStringLiteral("rim"));
        });
    }
};

// The dialog is made of widgets, so the test needs a full QApplication.
QTEST_MAIN(tst_PesquisaGlobal7)
#include "tst_PesquisaGlobal7.moc"
