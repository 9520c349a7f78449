// The multiple-selection lookup over a small development database: the
// search bar with its bound value, the active filter and its colours, the
// marks, how the dialog closes and what Open returns, and the statements it
// refuses before showing.
#include "devdb/HostSchema.h"
#include "forms/SpeedButton.h"
#include "lookup/C_PesquisaGlobal7Report.h"
#include "platform/data/Query.h"
#include "platform/data/RowSet.h"
#include "platform/oradev/OraDev.h"
#include "platform/ui/FeedbackRecorder.h"
#include "session/ModuleSettings.h"
#include "session/U_Global_Library.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <QSettings>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>

using Dialog = TF_PesquisaGlobal7Report;

namespace {

// One constant feeds both the schema built by buildDatabase and the settings file written by
// initTestCase, so the two ends cannot drift apart and make the log-on fail.
const QString RolePassword = QStringLiteral("Papel2026");
const QString AnaPassword = QStringLiteral("ana-secreta");

// Destinations of type 'D' in code order: CHN, CIV, RUS (inactive), UE, ZA;
// CHN and CIV without a classification. PA is of another type.
void buildDatabase(const QString &file)
{
    // The catalog is local, so it is gone before initTestCase opens its own connection to the same
    // file. The schema must be created before the user and the rows that go into it.
    oradev::Catalog c(file);
    c.setPasswordCost(oradev::PasswordCost::Minimum); // a test file: fast log-ons
    devdb::createSchema(c, RolePassword);
    devdb::createUser(c, QStringLiteral("ANA"), AnaPassword, {1});
    // The rows go in as UE, CHN, RUS, CIV, ZA, which is not code order, so an expected list such
    // as CHN,CIV,UE,ZA also proves that the statement's "order by sigla" survived. The doubled
    // quote stores COTE D'IVOIRE, the one description with an apostrophe, and PA has type 'P' so
    // that the type condition has something to exclude.
    c.execute(QStringLiteral(R"(
INSERT INTO "VELKO_FIS.EMPRESA" VALUES (1, 'VALE VERDE', 100, 'Barretos', 'SP', NULL);
INSERT INTO "VELKO_PEC.DESTINO_ABATE" VALUES
  (1, 'UE', 'UNIÃO EUROPEIA', 'D', 'A', NULL, 1),
  (2, 'CHN', 'CHINA', 'D', NULL, NULL, 1),
  (3, 'RUS', 'RÚSSIA', 'D', 'B', NULL, 0),
  (4, 'CIV', 'COTE D''IVOIRE', 'D', NULL, NULL, 1),
  (5, 'ZA', 'ÁFRICA DO SUL', 'D', 'B', NULL, 1),
  (6, 'PA', 'LISTA A', 'P', 'A', NULL, 1);
)"));
}

// The report's destination picker, as the report window sends it.
const QString Destinos =
    QStringLiteral("select 0 SEL       ,d.sigla \"Destino\"       ,d.descricao \"Descrição\"       "
                   ",ativo    from velko_pec.destino_abate d  where d.tipo_destino = 'D'    and "
                   "not exists (select 1 from velko.clausula_in c where c.chave = 1 and "
                   "c.caracter = d.sigla)  order by sigla ");

// Builds a destination statement from a column list. With mark the list is preceded by "0 SEL", as
// multiple selection requires; without it the first column given is also the first of the result.
// Both arguments go into one arg() call, so a percent sequence inside the columns would not be
// replaced by the second one.
QString withColumns(const QString &columns, bool mark = true)
{
    return QStringLiteral("select %1%2 from velko_pec.destino_abate d where d.tipo_destino = 'D' "
                          "order by sigla")
        .arg(mark ? QStringLiteral("0 SEL, ") : QString(), columns);
}

// Puts the nullable classification in the second data column, so that DefaultField 2 searches a
// column where CHN and CIV hold null.
const QString Classes = withColumns(
    QStringLiteral("d.sigla \"Destino\", d.classificacao_rastreabilidade \"Classe\", ativo"));

// "n" data columns named C1 ... Cn.
QString wide(int n, bool mark)
{
    // Each column repeats the same code under another alias, because just the number of fields
    // matters. The mark adds one: wide(10, true) returns 11 fields, wide(10, false) returns 10.
    QStringList columns;
    for (int i = 1; i <= n; ++i)
        columns.append(QStringLiteral("d.sigla \"C%1\"").arg(i));
    return withColumns(columns.join(QStringLiteral(", ")), mark);
}

// Dereferences the global pointer without a check, so it may be called only between initTestCase,
// which creates the dialog, and cleanupTestCase, which deletes it.
Dialog &dialog()
{
    return *F_PesquisaGlobal7Report;
}

// The texts of one slot, in the grid's display order.
QStringList shownRows(int slot = 1)
{
    // Reads through the grid's own model, so a sorted grid gives the sorted order. Slot 0 is the
    // mark and slot 1 the first data column in both modes, since single mode hides slot 0 and does
    // not shift the others.
    const QAbstractItemModel *model = dialog().cxGrid1->model();
    QStringList rows;
    for (int r = 0; r < model->rowCount(); ++r)
        rows.append(model->index(r, slot).data().toString());
    return rows;
}

int displayRowOf(const QString &code)
{
    // Gives -1 for a code that is not displayed, which makes an invalid index in the callers, so
    // they need a code that the current search and filter show. The position is looked up anew at
    // each call, as sorting or a new search can move it.
    return int(shownRows().indexOf(code));
}

void tick(const QString &code)
{
    QAbstractItemModel *model = dialog().cxGrid1->model();
    // Sets the mark through the model, without mouse or focus, for tests where the way of ticking
    // is not the point. clickMark takes the user's way.
    model->setData(model->index(displayRowOf(code), Dialog::grdColunSelecionado), Qt::Checked,
                   Qt::CheckStateRole);
}

// A mouse click on the row's check box, as the user ticks it.
void clickMark(const QString &code)
{
    // The check box is smaller than its cell and the style decides where it sits, so the style is
    // asked for the indicator's rectangle. The option must carry the cell's rectangle and the
    // check indicator feature for that answer to fit. visualRect works in viewport coordinates,
    // which is why the click goes to the viewport and not to the grid.
    QTableView *grid = dialog().cxGrid1;
    QStyleOptionViewItem option;
    option.initFrom(grid);
    option.rect =
        grid->visualRect(grid->model()->index(displayRowOf(code), Dialog::grdColunSelecionado));
    option.features = QStyleOptionViewItem::HasCheckIndicator;
    const QRect box =
        grid->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, grid);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, box.center());
}

void makeCurrent(const QString &code)
{
    QTableView *grid = dialog().cxGrid1;
    // Column 1 and not 0, because the mark column is hidden in single mode.
    grid->setCurrentIndex(grid->model()->index(displayRowOf(code), 1));
}

QString currentCode()
{
    const data::RowSet *rows = dialog().cdsMain();
    // Field positions in the row set follow the statement, unlike the grid's slots: with SEL in
    // front the code is field 1, without it field 0. Call this while the dialog is up, since
    // closing puts utilizaMultiplasSelecao back to its default and the wrong field would be read.
    return rows->fieldAt(dialog().parametrosPesquisa.utilizaMultiplasSelecao ? 1 : 0).asString();
}

// Keeps apart two outcomes that a plain join would merge: an empty list, confirmed with nothing
// marked, gives "list: ", while no list at all gives "none".
QString describe(const std::optional<QStringList> &list)
{
    return list ? QStringLiteral("list: ") + list->join(QLatin1Char(',')) : QStringLiteral("none");
}

// How a test ends an opening.
enum Closing
{
    // These values travel through the test table as int, and closing() switches on them.
    Ok,
    Cancel,
    Escape,
    CloseBox,
    EnterInGrid,
    TickTwo,
    DoubleClick,
    CurrentRow
};

// What one call of Open came to. shown stays false when the dialog was refused or had already
// closed itself with a lone row before the timer's turn, so a result with shown false means that
// the search at showing made the choice.
struct Opening
{
    std::optional<QStringList> result;
    bool shown = false;
};

// Runs Open; act runs once the dialog is up and its modal loop turns, and
// should close it. A dialog still up afterwards is cancelled, so that a
// failed check cannot leave the run waiting.
Opening openDialog(const std::function<void(Dialog &)> &act = {})
{
    // Open blocks until the dialog closes, so the test's actions must be queued before it is
    // called. The zero timer fires once an event loop turns, which is normally the dialog's modal
    // one. If Open returns without turning a loop, the timer is destroyed with this function and
    // act does not run.
    Opening opening;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        // If no dialog of this type is the active modal widget, there is nothing to act on and
        // shown stays false.
        auto *d = qobject_cast<Dialog *>(QApplication::activeModalWidget());
        if (!d)
            return;
        opening.shown = true;
        if (act)
            act(*d);
        // Applies also when act did close the dialog: it is no longer visible then, and a second
        // reject could not disturb the result.
        if (d->isVisible())
            d->reject();
    });
    timer.start(0);
    opening.result = dialog().Open();
    return opening;
}

void activate(Dialog &d)
{
    // Focus and keyboard shortcuts depend on the active window, so the tests that send keys wait
    // here first. A failing QVERIFY leaves just the function or lambda it stands in: the failure
    // is recorded, but the caller goes on.
    d.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&d));
}

} // namespace

// Qt Test calls the private slots in the order of declaration, with init and cleanup around each
// test function and each of its data rows. A slot named with _data fills the table of the slot
// with the same name. One dialog and one connection serve the whole run, so a test has to leave
// both usable for the next.
class tst_PesquisaGlobal7Report : public QObject
{
    Q_OBJECT

private:
    // Holds the database and the settings file. It is removed with the test object, after
    // cleanupTestCase has deleted the session object whose connection uses the database.
    QTemporaryDir m_dir;
    // Renewed for each data row, so the messages checked at the end of a test come from that row
    // alone.
    ui::FeedbackRecorder *m_feedback = nullptr;

    // Needed before each opening, because Open puts the parameters back to their defaults. Tests
    // that want another default field, operator or active column set it in addition, before they
    // open.
    void setUp(const QString &sql, bool multiple = true)
    {
        dialog().parametrosPesquisa.Sql = sql;
        dialog().parametrosPesquisa.utilizaMultiplasSelecao = multiple;
    }

private slots:
    void initTestCase()
    {
        // Comes before the dialog is created, because a new default locale does not reach QLocale
        // objects that already exist.
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        QVERIFY(m_dir.isValid());
        const QString file = m_dir.filePath(QStringLiteral("destinos.db"));
        buildDatabase(file);
        const QString settings = m_dir.filePath(QStringLiteral("MapeamentoMiudos.ini"));
        {
            // The inner block ends the life of the QSettings object, whose destructor writes the
            // file. Without it the file might not exist yet when its permissions are set, and that
            // check would fail.
            QSettings ini(settings, QSettings::IniFormat);
            ini.setValue(QLatin1String(ModuleSettings::RolePasswordKey), RolePassword);
        }
        QVERIFY(QFile::setPermissions(settings, QFile::ReadOwner | QFile::WriteOwner));
        // Set before the session object is created and the connection opened, so that the path is
        // in place for both.
        qputenv(ModuleSettings::EnvironmentVariable, QFile::encodeName(settings));

        // The order matters: the parameters must be complete before open(), and the dialog is
        // created last, when the connection it searches through is already up.
        Global_Library = new TGlobal_Library;
        data::Connection &c = Global_Library->DBXConnection;
        c.setParam(QStringLiteral("Database"), file);
        c.setParam(QStringLiteral("User_Name"), QStringLiteral("ANA"));
        c.setParam(QStringLiteral("Password"), AnaPassword);
        c.setParam(QStringLiteral("DEFAULT COMPANY"), QStringLiteral("1"));
        c.open();
        F_PesquisaGlobal7Report = new Dialog(nullptr);
    }

    void cleanupTestCase()
    {
        // The reverse of the order of creation, so that the session object still exists while the
        // dialog is destroyed.
        delete F_PesquisaGlobal7Report;
        delete Global_Library;
        Global_Library = nullptr;
    }

    // What carries over from one opening to the next is the user's; every
    // test starts from the first opening's state.
    void init()
    {
        m_feedback = new ui::FeedbackRecorder;
        dialog().Word_Search->clear();
        dialog().RadioMaiuscula->setChecked(true);
    }

    void cleanup()
    {
        delete m_feedback;
        m_feedback = nullptr;
    }

    void searchLine_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("text"); // or the error
        QTest::addColumn<QString>("bound");

        // The table carries the mode as int, and searchLine() casts it back to CaseMode.
        const int upper = int(Dialog::CaseMode::Upper);
        const int lower = int(Dialog::CaseMode::Lower);
        const int asTyped = int(Dialog::CaseMode::AsTyped);
        // In "ção b" the letters ç and ã stay and o and b are raised, giving "çãO B"; "Iniciado"
        // then appends the percent sign. The column goes through Upper() in the statement, so
        // value and column must be folded the same way to meet.
        QTest::newRow("Maiúsculas folds ASCII letters only")
            << "Descrição"
            << "Iniciado"
            << "ção b" << upper << "WHERE Upper(\"Descrição\") LIKE :PESQUISA"
            << "çãO B%";
        // "Finalizado" puts the percent sign in front. Á is outside ASCII and keeps its upper case
        // while the rest is lowered, hence "%África".
        QTest::newRow("Minúsculas folds ASCII letters only")
            << "Descrição"
            << "Finalizado"
            << "ÁFRICA" << lower << "WHERE Lower(\"Descrição\") LIKE :PESQUISA"
            << "%África";
        QTest::newRow("Idêntico keeps the value")
            << "Destino"
            << "Contendo"
            << "Ue" << asTyped << "WHERE \"Destino\" LIKE :PESQUISA"
            << "%Ue%";
        // The character 0x01 is not white space, so QString::trimmed() alone would stop at it. The
        // blank after \x01 in the literal also ends the hexadecimal escape; an "a" directly behind
        // it would be read as one more digit.
        QTest::newRow("blanks and control characters trimmed, inner ones kept")
            << "Destino"
            << "=" << QString::fromUtf8("\t\x01 a b\r\n ") << asTyped
            << "WHERE \"Destino\" = :PESQUISA"
            << "a b";
        QTest::newRow("a quote in the value is only bound")
            << "Destino"
            << "<>"
            << "x' or '1'='1" << asTyped << "WHERE \"Destino\" <> :PESQUISA"
            << "x' or '1'='1";
        // A quote inside a quoted identifier is written twice, so the whole text stays one,
        // admittedly odd, column name. The comparison operators add no percent sign, so the value
        // "1" is bound unchanged.
        QTest::newRow("a double quote in a field name cannot end the identifier")
            << "a\") or (\"b"
            << ">="
            << "1" << upper << "WHERE Upper(\"a\"\") or (\"\"b\") >= :PESQUISA"
            << "1";
        // The operator becomes part of the statement's text and cannot be bound, so an entry
        // outside the known ones has to be refused. In the error rows bound is empty, because
        // searchLine() does not compare it when an exception arrives.
        QTest::newRow("an operator of no list is refused")
            << "Destino"
            << "= 1 or 1 ="
            << "x" << asTyped << "Operador de pesquisa inválido: \"= 1 or 1 =\"."
            << "";
        QTest::newRow("no operator chosen") << "Destino"
                                            << ""
                                            << "x" << asTyped << "Escolha o operador da pesquisa."
                                            << "";
        QTest::newRow("no column chosen") << ""
                                          << "="
                                          << "x" << asTyped << "Escolha a coluna da pesquisa."
                                          << "";
    }

    void searchLine()
    {
        QFETCH(QString, field);
        QFETCH(QString, op);
        QFETCH(QString, value);
        QFETCH(int, mode);
        QFETCH(QString, text);
        QFETCH(QString, bound);
        try {
            // One column serves both outcomes: if a predicate comes back, text is its SQL; if an
            // exception is thrown, text is the message. A row that expects an error but gets a
            // predicate therefore fails on the first comparison. The messages have accents, so
            // what() is decoded as UTF-8.
            const Dialog::TPredicado line =
                Dialog::searchLine(field, op, value, Dialog::CaseMode(mode));
            QCOMPARE(line.Texto, text);
            QCOMPARE(line.Valor, bound);
        } catch (const std::exception &e) {
            QCOMPARE(QString::fromUtf8(e.what()), text);
        }
    }

    // The search that runs as the dialog comes up, with the box's text.
    void searchAtShowing_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("multiple");
        // Both defaults count from 1, and SEL is not counted: field 2 is "Descrição" with or
        // without marks. Operator 3 searches for the text anywhere in the value, and 4 is "=".
        QTest::addColumn<int>("defaultField");
        QTest::addColumn<int>("defaultOperator");
        QTest::addColumn<QString>("caseMode"); // the radio button's name
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("outcome"); // "closed: list" or "rows: shown"

        const QString upper = QStringLiteral("RadioMaiuscula");
        const QString lower = QStringLiteral("RadioMinuscula");
        const QString asTyped = QStringLiteral("RadioIdentico");
        // The box holds "china", which becomes "%CHINA%" and matches one description. Open then
        // returns before the timer finds a dialog, which the test reports as "closed:".
        QTest::newRow("a lone row closes the dialog with it, no mark needed")
            << Destinos << true << 2 << 3 << upper << "china"
            << "closed: CHN";
        QTest::newRow("a lone row in single mode")
            << withColumns(QStringLiteral("d.sigla \"Destino\", d.descricao \"Descrição\""), false)
            << false << 2 << 3 << upper << "china"
            << "closed: CHN";
        // The upper-case A occurs in CHINA, UNIÃO EUROPEIA and ÁFRICA DO SUL. COTE D'IVOIRE has
        // none, and RÚSSIA has one but is inactive, so the default filter drops it.
        QTest::newRow("several rows stay for the user")
            << Destinos << true << 2 << 3 << upper << "a"
            << "rows: CHN,UE,ZA";
        // A pattern of percent signs alone matches any text but not null, so CHN and CIV, which
        // have no classification, fall out.
        QTest::newRow("empty box with LIKE: every non-null value")
            << Classes << true << 2 << 1 << upper << ""
            << "rows: UE,ZA";
        // Oracle treats an empty string as null, and a comparison with null is not true for any
        // row.
        QTest::newRow("empty box with =: nothing, empty text being null")
            << Classes << true << 2 << 4 << upper << ""
            << "rows: ";
        QTest::newRow("a single quote is a character to look for")
            << Destinos << true << 2 << 3 << upper << "d'i"
            << "closed: CIV";
        // Folding leaves á as it is, so the pattern is "%áFRICA%", which does not occur in ÁFRICA
        // DO SUL. The next row differs just in the accented letter's case and finds it.
        QTest::newRow("accented lower case with Maiúsculas stays lower and misses")
            << Destinos << true << 2 << 3 << upper << "áfrica"
            << "rows: ";
        QTest::newRow("accented upper case with Maiúsculas matches")
            << Destinos << true << 2 << 3 << upper << "ÁFRICA"
            << "closed: ZA";
        QTest::newRow("accented upper case with Minúsculas stays upper and misses")
            << Destinos << true << 2 << 3 << lower << "ÁFRICA"
            << "rows: ";
        QTest::newRow("Idêntico compares as typed")
            << Destinos << true << 2 << 3 << asTyped << "África"
            << "rows: ";
        QTest::newRow("a percent sign keeps its LIKE meaning")
            << Destinos << true << 2 << 1 << upper << "c%a"
            << "closed: CHN";
        QTest::newRow("= on the code column") << Destinos << true << 1 << 4 << upper << "ue"
                                              << "closed: UE";
    }

    void searchAtShowing()
    {
        QFETCH(QString, sql);
        QFETCH(bool, multiple);
        QFETCH(int, defaultField);
        QFETCH(int, defaultOperator);
        QFETCH(QString, caseMode);
        QFETCH(QString, text);
        QFETCH(QString, outcome);

        setUp(sql, multiple);
        dialog().parametrosPesquisa.DefaultField = defaultField;
        dialog().parametrosPesquisa.DefaultOperator = defaultOperator;
        // The radio button and the text are set on the hidden dialog. Both survive into the
        // opening, and the search at showing uses them. findChild goes by object name, so the
        // names in the table must match the widgets'.
        dialog().findChild<QRadioButton *>(caseMode)->setChecked(true);
        dialog().Word_Search->setText(text);
        QString seen;
        QString current;
        const Opening opening = openDialog([&](Dialog &d) {
            seen = QStringLiteral("rows: ") + shownRows().join(QLatin1Char(','));
            // The first row current, in the row set and in the grid.
            if (d.cdsMain()->recordCount() > 1)
                current = currentCode() + QLatin1Char('@') +
                          QString::number(d.cxGrid1->currentIndex().row());
            d.B_Cancela->Click();
        });
        // An opening that showed was cancelled by the test, so it must have no result; one that
        // did not show must have closed itself with a list. mid(6) skips "rows: ", so "rows:
        // CHN,UE,ZA" yields "CHN" and the expected "CHN@0".
        if (opening.shown) {
            QCOMPARE(seen, outcome);
            QVERIFY(!opening.result);
            if (!current.isEmpty())
                QCOMPARE(current, seen.mid(6).section(QLatin1Char(','), 0, 0) + "@0");
        } else {
            QCOMPARE(QStringLiteral("closed: ") +
                         opening.result.value_or(QStringList{"(none)"}).join(QLatin1Char(',')),
                     outcome);
        }
        QCOMPARE(m_feedback->errors, QStringList());
    }

    void statementCarriesTheValueAsABindVariable()
    {
        setUp(Destinos);
        const QString typed = QStringLiteral("x' OR 'a'='a");
        dialog().Word_Search->setText(typed);
        QStringList lines;
        QVariant bound;
        // Starts at -1, so that a dialog that did not show cannot pass for a search with 0 rows.
        int rows = -1;
        openDialog([&](Dialog &d) {
            lines = d.query()->lines();
            bound = d.query()->paramValue(QLatin1String(Dialog::SearchParameter));
            rows = d.cdsMain()->recordCount();
        });
        // The caller's statement stands unchanged as the inner table T, and the search works on
        // its result columns. The ORDER BY line is an SQL comment, so the AND on the last line
        // continues the WHERE above it. The unquoted ativo of the caller's statement is named
        // ATIVO in the result, hence the upper case inside the quotes.
        QCOMPARE(lines, (QStringList{QStringLiteral("SELECT T.*  FROM ("), Destinos,
                                     QStringLiteral(") T "), QStringLiteral("/* Clausula WHERE */"),
                                     QStringLiteral("WHERE Upper(\"Descrição\") LIKE :PESQUISA"),
                                     QStringLiteral("/* Clausula ORDER BY */"),
                                     QStringLiteral("AND \"ATIVO\" = 1")}));
        // The typed letters are raised and percent signs put around them, while the quotes stay as
        // typed. As part of the statement's text this would be a condition that is true for every
        // row; as a bound value it is a description nobody has, so 0 rows come back.
        QCOMPARE(bound.toString(), QStringLiteral("%X' OR 'A'='A%"));
        QCOMPARE(rows, 0);
    }

    void activeFilterAndColours()
    {
        setUp(Destinos);
        QStringList steps;
        // Notes the shown codes, with "(red)" for a row in the colour of inactive ones, and the
        // statement's last line, which is where the active filter goes. An empty last line means
        // no filter.
        const auto record = [&](Dialog &d) {
            QStringList cells;
            const QAbstractItemModel *model = d.cxGrid1->model();
            for (int r = 0; r < model->rowCount(); ++r) {
                const bool red = model->index(r, 1).data(Qt::ForegroundRole).value<QColor>() ==
                                 QColor(192, 0, 0);
                cells.append(model->index(r, 1).data().toString() + (red ? "(red)" : ""));
            }
            steps.append(cells.join(QLatin1Char(',')) + QLatin1String(" | ") +
                         d.query()->lines().constLast());
        };
        bool ticksAtShowing = false;
        // The dialog starts with active ticked and inactive not. The clicks then lead through
        // both, inactive alone and neither. The search box is empty, so the rows depend on the
        // filter alone.
        openDialog([&](Dialog &d) {
            QVERIFY(d.pnlAtivo->isVisible());
            record(d);
            d.chkInativos->click();
            record(d);
            d.chkAtivos->click();
            record(d);
            d.chkInativos->click();
            record(d);
        });
        QCOMPARE(steps, (QStringList{
                            "CHN,CIV,UE,ZA | AND \"ATIVO\" = 1",
                            "CHN,CIV,RUS(red),UE,ZA | ",
                            // a check box's search never picks a lone row
                            "RUS(red) | AND \"ATIVO\" = 0",
                            // neither box: the message, and the rows stay
                            "RUS(red) | AND \"ATIVO\" = 0",
                        }));
        QCOMPARE(
            m_feedback->informationMessages,
            QStringList{QStringLiteral("Informe uma das situações, \"Ativo\" ou \"Inativo\" !")});

        // A new opening must not inherit the ticks left by those clicks.
        setUp(Destinos);
        openDialog([&](Dialog &d) {
            ticksAtShowing = d.chkAtivos->isChecked() && !d.chkInativos->isChecked();
        });
        QVERIFY(ticksAtShowing);
    }

    // The word in a table's or column's name is no active column.
    void activeFlagOnlyFromTheResult()
    {
        // The literal 'INATIVO' contains the word ATIVO, while the column list has no such column.
        // The check below on the upper-cased text keeps this premise true if the statement is
        // edited.
        setUp(QStringLiteral("select 0 SEL, d.sigla \"Destino\", d.descricao \"Descrição\" from "
                             "velko_pec.destino_abate d where d.tipo_destino = 'D' and "
                             "d.descricao <> 'INATIVO' order by sigla"));
        QVERIFY(dialog().parametrosPesquisa.Sql.toUpper().contains(QLatin1String("ATIVO")));
        QStringList seen;
        // Starts as the opposite of what is expected, so a dialog that did not show fails the
        // test.
        bool filterShown = true;
        bool anyRed = false;
        openDialog([&](Dialog &d) {
            filterShown = d.pnlAtivo->isVisible();
            seen = shownRows();
            for (int r = 0; r < d.cxGrid1->model()->rowCount(); ++r)
                anyRed |=
                    d.cxGrid1->model()->index(r, 1).data(Qt::ForegroundRole).value<QColor>() ==
                    QColor(192, 0, 0);
        });
        QVERIFY(!filterShown);
        // RUS is inactive in the table, but the result carries no flag, so it is listed with the
        // others and without colour.
        QCOMPARE(seen, (QStringList{"CHN", "CIV", "RUS", "UE", "ZA"}));
        QVERIFY(!anyRed);
        QCOMPARE(m_feedback->errors, QStringList());
    }

    void closing_data()
    {
        QTest::addColumn<bool>("multiple");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("how");
        QTest::addColumn<QString>("result");

        // The text "a" leaves CHN, UE and ZA, enough rows that none is chosen by itself, and "zzz"
        // leaves none. The distinction under test is between "list: ", a confirmation without
        // choice, and "none", a refusal to choose.
        QTest::newRow("OK with rows and no mark: an empty list")
            << true << "a" << int(Ok) << "list: ";
        QTest::newRow("OK with no rows: an empty list") << true << "zzz" << int(Ok) << "list: ";
        QTest::newRow("Cancel: no list") << true << "a" << int(Cancel) << "none";
        QTest::newRow("Esc: no list") << true << "a" << int(Escape) << "none";
        QTest::newRow("the close box: no list") << true << "a" << int(CloseBox) << "none";
        QTest::newRow("Enter in the grid confirms") << true << "a" << int(EnterInGrid) << "list: ";
        QTest::newRow("marks come back in the statement's order, not the ticking order")
            << true << "a" << int(TickTwo) << "list: CHN,ZA";
        QTest::newRow("a double-click adds its row to the marked ones")
            << true << "a" << int(DoubleClick) << "list: UE,ZA";
        // UE is the second of three rows, so the result shows that the current row was taken and
        // not simply the first.
        QTest::newRow("single mode: the current row")
            << false << "a" << int(CurrentRow) << "list: UE";
        QTest::newRow("single mode, OK with no rows: an empty list")
            << false << "zzz" << int(Ok) << "list: ";
    }

    void closing()
    {
        QFETCH(bool, multiple);
        QFETCH(QString, text);
        QFETCH(int, how);
        QFETCH(QString, result);

        // Single mode needs a statement without SEL. The flag stays as the last column in both, so
        // the active filter applies either way.
        setUp(multiple ? Destinos
                       : withColumns(QStringLiteral("d.sigla \"Destino\", d.descricao "
                                                    "\"Descrição\", ativo"),
                                     false),
              multiple);
        dialog().Word_Search->setText(text);
        const Opening opening = openDialog([&](Dialog &d) {
            switch (how) {
            case Ok:
                d.B_OK->click();
                break;
            case Cancel:
                d.B_Cancela->click();
                break;
            case Escape:
                activate(d);
                // The key goes to the grid, so the dialog has to react to Esc although another
                // widget receives it.
                QTest::keyClick(d.cxGrid1, Qt::Key_Escape);
                break;
            case CloseBox:
                d.close();
                break;
            case EnterInGrid:
                activate(d);
                d.cxGrid1->setFocus();
                // Enter confirms here because it is pressed in the grid; in the search box the
                // same key runs a search.
                QTest::keyClick(d.cxGrid1, Qt::Key_Return);
                break;
            case TickTwo:
                clickMark(QStringLiteral("ZA"));
                clickMark(QStringLiteral("CHN"));
                d.B_OK->click();
                break;
            case DoubleClick: {
                tick(QStringLiteral("ZA"));
                QTableView *grid = d.cxGrid1;
                // Column 2 is the description, away from the check box, so the clicks do not
                // toggle the mark themselves. A single click goes first, as with a real
                // double-click. No OK follows: the double-click must close the dialog by itself.
                const QRect cell = grid->visualRect(grid->model()->index(displayRowOf("UE"), 2));
                QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
                QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
                break;
            }
            case CurrentRow:
                makeCurrent(QStringLiteral("UE"));
                d.B_OK->click();
                break;
            }
        });
        QVERIFY(opening.shown);
        QCOMPARE(describe(opening.result), result);
        QCOMPARE(m_feedback->errors, QStringList());
        // Whatever the outcome, the next caller starts from the defaults.
        const TParametrosPesquisa &p = dialog().parametrosPesquisa;
        QVERIFY(p.Sql.isEmpty() && !p.utilizaMultiplasSelecao && p.nomeCampoAtivo.isEmpty());
        QCOMPARE(p.DefaultField, QVariant(2));
        QCOMPARE(p.DefaultOperator, QVariant(3));
    }

    void enterWithAModifierSearches_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        // The keypad's Enter is another key code than Return and arrives with its own modifier, so
        // it needs its own row.
        QTest::newRow("Shift+Enter") << int(Qt::Key_Return) << int(Qt::ShiftModifier);
        QTest::newRow("Ctrl+Enter") << int(Qt::Key_Return) << int(Qt::ControlModifier);
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
    }
    // Enter in the search box searches whatever modifier is held, and never
    // closes the dialog.
    void enterWithAModifierSearches()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        setUp(Destinos);
        bool openAfterEnter = false;
        QStringList shown;
        openDialog([&](Dialog &d) {
            activate(d);
            d.Word_Search->setFocus();
            // The opening with an empty box lists CHN, CIV, UE and ZA. Searching for "a" removes
            // CIV, which proves that the key started a search, and leaves three rows, so a lone
            // row cannot close the dialog.
            d.Word_Search->setText(QStringLiteral("a"));
            QTest::keyClick(d.Word_Search, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
            openAfterEnter = d.isVisible();
            shown = shownRows();
        });
        QVERIFY(openAfterEnter);
        QCOMPARE(shown, (QStringList{"CHN", "UE", "ZA"}));
    }

    void keysInTheSearchBox()
    {
        setUp(Destinos);
        dialog().Word_Search->setText(QStringLiteral("a"));
        bool openAfterEnter = false;
        QString focusAfterMenu;
        QString focusAfterEmptyMenu;
        QStringList afterF3;
        const Opening opening = openDialog([&](Dialog &d) {
            activate(d);
            d.Word_Search->setFocus();
            // "=" with "a" equals no description. The 0 rows show that Enter searched, and the
            // dialog must still be up.
            d.ComboBox2->setCurrentIndex(3); // "="
            QTest::keyClick(d.Word_Search, Qt::Key_Return);
            openAfterEnter = d.isVisible();
            QCOMPARE(d.cdsMain()->recordCount(), 0);

            // F3 searches even while the button is disabled.
            d.ComboBox2->setCurrentIndex(2);
            d.Word_Search->clear();
            QVERIFY(!d.B_Localiza->isEnabled());
            QTest::keyClick(d.Word_Search, Qt::Key_F3);
            afterF3 = shownRows();

            // The box's own menu: the focus goes to the grid only when the
            // search ended normally, not when it left several rows.
            d.Word_Search->setText(QStringLiteral("a"));
            d.Word_Search->setFocus();
            // "a" leaves three rows, so the user may want to narrow the search and the focus stays
            // in the box. "zzz" leaves none, which counts as a normal end and moves the focus to
            // the grid.
            d.Localizar1->trigger();
            focusAfterMenu = d.focusWidget()->objectName();
            d.Word_Search->setText(QStringLiteral("zzz"));
            d.Localizar1->trigger();
            focusAfterEmptyMenu = d.focusWidget()->objectName();
        });
        QVERIFY(openAfterEnter);
        QCOMPARE(afterF3, (QStringList{"CHN", "CIV", "UE", "ZA"}));
        QCOMPARE(focusAfterMenu, QStringLiteral("Word_Search"));
        QCOMPARE(focusAfterEmptyMenu, QStringLiteral("cxGrid1"));
        QVERIFY(!opening.result);
        QCOMPARE(m_feedback->errors, QStringList());
    }

    // The grid sorted by its mark column moves rows at every post; each
    // row must still change exactly once, the current row stay, and the
    // result keep the statement's order.
    void marksFollowTheDisplayOrder_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("result");
        // CIV and ZA are marked beforehand, so the three buttons give different results: all four,
        // none, or the two that were not marked.
        QTest::newRow("mark all") << "b_SelecionarTodos"
                                  << "list: CHN,CIV,UE,ZA";
        QTest::newRow("mark none") << "b_DesmarcarTodos"
                                   << "list: ";
        QTest::newRow("invert") << "b_InverterSelecao"
                                << "list: CHN,UE";
    }

    void marksFollowTheDisplayOrder()
    {
        QFETCH(QString, button);
        QFETCH(QString, result);
        setUp(Destinos);
        QString currentAfter;
        const Opening opening = openDialog([&](Dialog &d) {
            tick(QStringLiteral("CIV"));
            tick(QStringLiteral("ZA"));
            // Marked rows now come first: CIV, ZA, CHN, UE. If inverting walked by display
            // position, clearing CIV would move it down and ZA up into its place, and the next
            // step would pass ZA by.
            d.cxGrid1->sortByColumn(Dialog::grdColunSelecionado, Qt::DescendingOrder);
            makeCurrent(QStringLiteral("UE"));
            d.findChild<TSpeedButton *>(button)->click();
            // Read before OK, because currentCode() depends on parameters that closing resets.
            currentAfter = currentCode();
            d.B_OK->click();
        });
        QCOMPARE(currentAfter, QStringLiteral("UE"));
        QCOMPARE(describe(opening.result), result);
    }

    void openingRefusedBeforeShowing_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("multiple");
        QTest::addColumn<QString>("activeField");
        QTest::addColumn<QString>("error"); // start of it; empty: the dialog shows

        // The grid has one slot for the mark and ten for data. wide(10, true) returns SEL and ten
        // columns, which just fits, and wide(11, true) makes 12 fields and is refused. Without
        // marks the slot for SEL cannot be used for data, so the limit is 10 fields.
        QTest::newRow("11 fields with marks fill every slot") << wide(10, true) << true << ""
                                                              << "";
        QTest::newRow("12 fields with marks") << wide(11, true) << true << ""
                                              << "A consulta da pesquisa não serve: ela retorna 12";
        QTest::newRow("10 fields in single mode fill every slot") << wide(10, false) << false << ""
                                                                  << "";
        QTest::newRow("11 fields in single mode")
            << wide(11, false) << false << ""
            << "A consulta da pesquisa não serve: ela retorna 11";
        // mark is false here, so SEL comes solely from the given list, in second place.
        QTest::newRow("marks without SEL first")
            << withColumns(QStringLiteral("d.sigla \"Destino\", 0 SEL"), false) << true << ""
            << "A consulta da pesquisa não serve: a primeira coluna deve ser SEL";
        QTest::newRow("the active flag not last")
            << withColumns(QStringLiteral("d.sigla \"Destino\", ativo, d.descricao \"Descrição\""))
            << true << ""
            << "A consulta da pesquisa não serve: a coluna de situação \"ATIVO\" deve ser a última";
        // A column named by the caller must exist in the result. An empty name is different: the
        // dialog then looks for ATIVO itself and accepts a result without it.
        QTest::newRow("an active column the result lacks")
            << withColumns(QStringLiteral("d.sigla \"Destino\"")) << true << "SITUACAO"
            << "A consulta da pesquisa não serve: a coluna de situação \"SITUACAO\" não está";
        QTest::newRow("no statement") << QStringLiteral(" \n ") << true << ""
                                      << "Nenhuma consulta foi informada para a pesquisa.";
        // ORA-00942 is Oracle's error for a table or view that does not exist. It must reach the
        // user as the database gave it.
        QTest::newRow("the database refuses the statement")
            << QStringLiteral("select 0 SEL, x from velko_pec.nao_existe") << true << ""
            << "ORA-00942";
    }

    void openingRefusedBeforeShowing()
    {
        QFETCH(QString, sql);
        QFETCH(bool, multiple);
        QFETCH(QString, activeField);
        QFETCH(QString, error);
        setUp(sql, multiple);
        dialog().parametrosPesquisa.nomeCampoAtivo = activeField;
        dialog().parametrosPesquisa.DefaultField = 1;
        // No action is passed, so a dialog that does show is cancelled at once.
        const Opening opening = openDialog();
        if (error.isEmpty()) {
            QVERIFY(opening.shown);
            QCOMPARE(m_feedback->errors, QStringList());
        } else {
            QVERIFY(!opening.shown);
            QVERIFY(!opening.result);
            // The count is checked first, because first() must not be called on an empty list.
            QCOMPARE(m_feedback->errors.size(), 1);
            QVERIFY2(m_feedback->errors.first().startsWith(error),
                     qPrintable(m_feedback->errors.first()));
        }
        // The parameters go back to their defaults after a refusal too, so a refused statement
        // cannot linger for the next caller.
        QVERIFY(dialog().parametrosPesquisa.Sql.isEmpty());
        QVERIFY(!dialog().parametrosPesquisa.utilizaMultiplasSelecao);
    }

    // Slots, headers and lists follow each opening's statement, also when a
    // wider one comes after a narrower one.
    void openingLaysOutTheGrid()
    {
        struct Layout
        {
            QStringList headers; // of the shown slots
            QStringList columns;
            int column = -1;
            int op = -1;
            bool stretched = false;
            int rows = -1;
        };
        // Records each visible slot as "slot:header", for instance "1:Destino"; the mark's header
        // is empty and gives "0:". The slot number shows that hidden slots leave no shift behind.
        const auto layoutOf = [](Dialog &d) {
            Layout l;
            for (int slot = 0; slot < Dialog::SlotCount; ++slot) {
                if (!d.cxGrid1->isColumnHidden(slot))
                    l.headers.append(QStringLiteral("%1:%2").arg(slot).arg(
                        d.cxGrid1->model()->headerData(slot, Qt::Horizontal).toString()));
            }
            for (int i = 0; i < d.ComboBox1->count(); ++i)
                l.columns.append(d.ComboBox1->itemText(i));
            l.column = d.ComboBox1->currentIndex();
            l.op = d.ComboBox2->currentIndex();
            l.stretched =
                d.cxGrid1->horizontalHeader()->sectionResizeMode(1) == QHeaderView::Stretch;
            l.rows = d.cxGrid1->model()->rowCount();
            return l;
        };
        Layout wideFirst, narrow, wideAgain;

        setUp(wide(4, true));
        // The list has four columns, so 5 selects none, and operator 10 is likewise beyond its
        // list. Both combo boxes must end at -1 instead of falling back to some entry. The error
        // then names the column, which is checked before the operator.
        dialog().parametrosPesquisa.DefaultField = 5; // beyond the list
        dialog().parametrosPesquisa.DefaultOperator = 10;
        openDialog([&](Dialog &d) { wideFirst = layoutOf(d); });
        QCOMPARE(wideFirst.headers, (QStringList{"0:", "1:C1", "2:C2", "3:C3", "4:C4"}));
        QCOMPARE(wideFirst.columns, (QStringList{"C1", "C2", "C3", "C4"}));
        QCOMPARE(wideFirst.column, -1);
        QCOMPARE(wideFirst.op, -1);
        QVERIFY(!wideFirst.stretched);
        // No column to search: the search at showing says so and the grid
        // stays empty.
        QCOMPARE(m_feedback->errors, QStringList{QStringLiteral("Escolha a coluna da pesquisa.")});
        QCOMPARE(wideFirst.rows, 0);
        // Cleared so that the check at the end covers the two later openings.
        m_feedback->clear();

        setUp(Destinos);
        QSize clientArea;
        openDialog([&](Dialog &d) {
            narrow = layoutOf(d);
            clientArea = d.size();
            QVERIFY(d.pnlMultiplasSelecao->isVisible());
        });
        QCOMPARE(clientArea, QSize(526, 380));
        // ativo is part of the result but gets neither a slot nor an entry in the search list.
        // With two data columns the first one stretches; with four it does not.
        QCOMPARE(narrow.headers, (QStringList{"0:", "1:Destino", "2:Descrição"}));
        QCOMPARE(narrow.columns, (QStringList{"Destino", "Descrição"}));
        QCOMPARE(narrow.column, 1);
        QCOMPARE(narrow.op, 2);
        QVERIFY(narrow.stretched);

        // The opening before hid slots 3 and 4, so they must be shown again here, while slot 0 is
        // hidden because single mode has no marks.
        setUp(wide(4, false), false);
        openDialog([&](Dialog &d) {
            wideAgain = layoutOf(d);
            QVERIFY(!d.pnlMultiplasSelecao->isVisible());
        });
        QCOMPARE(wideAgain.headers, (QStringList{"1:C1", "2:C2", "3:C3", "4:C4"}));
        QCOMPARE(m_feedback->errors, QStringList());
    }

    // A search that fails while the dialog is up: the database's text in the
    // error box, an empty grid, and the dialog still open. A failing search
    // started by a check box leaves the dialog updating its check: no lone
    // row is chosen by itself until the next showing.
    void searchFailsWhileUp_data()
    {
        QTest::addColumn<bool>("byCheckBox");
        QTest::addColumn<bool>("lonePicked");
        QTest::newRow("started by the button: the next search picks a lone row") << false << true;
        QTest::newRow("started by a check box: no lone row until the next showing")
            << true << false;
    }
    void searchFailsWhileUp()
    {
        QFETCH(bool, byCheckBox);
        QFETCH(bool, lonePicked);
        setUp(Destinos);
        data::Connection &c = Global_Library->DBXConnection;
        int rowsAfterFailure = -1;
        bool openAfterFailure = false;
        bool openAfterLoneRow = false;
        int loneRows = -1;
        const Opening opening = openDialog([&](Dialog &d) {
            // Closing the connection and giving it a wrong password makes the next search log on
            // again and fail with ORA-01017, Oracle's error for a rejected log-on. The failure
            // thus comes in the middle of a search, with the dialog up.
            c.close();
            c.setParam(QStringLiteral("Password"), QStringLiteral("errada"));
            d.Word_Search->setText(QStringLiteral("a"));
            if (byCheckBox)
                d.chkInativos->click();
            else
                d.B_Localiza->click();
            rowsAfterFailure = d.cxGrid1->model()->rowCount();
            openAfterFailure = d.isVisible();
            // With the right password back, the same dialog must be able to search again. "china"
            // matches one row whether or not the inactive box is ticked, so loneRows is 1 in both
            // cases and only the closing differs.
            c.setParam(QStringLiteral("Password"), AnaPassword);
            d.Word_Search->setText(QStringLiteral("china"));
            d.B_Localiza->click();
            openAfterLoneRow = d.isVisible();
            loneRows = d.cxGrid1->model()->rowCount();
        });
        // Repeated outside the lambda, which may not have run to its end. Later tests share this
        // connection and would otherwise fail to log on.
        c.setParam(QStringLiteral("Password"), AnaPassword);
        QCOMPARE(m_feedback->errors.size(), 1);
        QVERIFY2(m_feedback->errors.at(0).startsWith(QLatin1String("ORA-01017")),
                 qPrintable(m_feedback->errors.at(0)));
        QCOMPARE(rowsAfterFailure, 0);
        QVERIFY(openAfterFailure);
        QCOMPARE(loneRows, 1);
        QCOMPARE(openAfterLoneRow, !lonePicked);
        QCOMPARE(describe(opening.result),
                 lonePicked ? QStringLiteral("list: CHN") : QStringLiteral("none"));

        // The next showing starts afresh: its search picks the lone row.
        setUp(Destinos);
        dialog().Word_Search->setText(QStringLiteral("china"));
        QCOMPARE(describe(openDialog().result), QStringLiteral("list: CHN"));
    }

    // A second Open while one is up is refused, and what its caller wrote
    // into the parameters does not reach the opening that is up.
    void aNestedOpenIsRefused()
    {
        setUp(Destinos);
        // Starts with a list in it, so that the check below proves that the nested Open returned
        // none.
        std::optional<QStringList> nested = QStringList();
        QStringList rowsAfterRefusal;
        const Opening opening = openDialog([&](Dialog &d) {
            // Another statement in the other mode. If the running opening read these values again,
            // the search would show descriptions instead of codes, and the marks would not lead to
            // the result UE.
            d.parametrosPesquisa.Sql = withColumns(QStringLiteral("d.descricao \"Nome\""), false);
            d.parametrosPesquisa.utilizaMultiplasSelecao = false;
            nested = d.Open();
            d.Word_Search->setText(QStringLiteral("a"));
            d.B_Localiza->click();
            rowsAfterRefusal = shownRows();
            tick(QStringLiteral("UE"));
            d.B_OK->click();
        });
        QVERIFY(!nested);
        QCOMPARE(m_feedback->errors, QStringList{QStringLiteral("A pesquisa já está aberta.")});
        QCOMPARE(rowsAfterRefusal.join(QLatin1Char(',')), QStringLiteral("CHN,UE,ZA"));
        QCOMPARE(describe(opening.result), QStringLiteral("list: UE"));
        QVERIFY(dialog().parametrosPesquisa.Sql.isEmpty());
    }

    // A row without a value cannot be passed on as an empty code.
    void nullValueIsRefused()
    {
        // "Classe" is the first data column, the one whose value is returned. CHN, the first row,
        // has none.
        setUp(withColumns(QStringLiteral("d.classificacao_rastreabilidade \"Classe\", d.sigla "
                                         "\"Destino\", ativo")));
        // The search at showing has to run on "Destino". On "Classe" its LIKE would drop the rows
        // with null, and just UE and ZA, which have a value, would be left to mark.
        dialog().parametrosPesquisa.DefaultField = 2;
        const Opening opening = openDialog([&](Dialog &d) {
            d.b_SelecionarTodos->click();
            d.B_OK->click();
        });
        QVERIFY(!opening.result);
        // UE and ZA do have a value, yet one marked row without it refuses the whole choice
        // instead of returning a shorter list.
        QCOMPARE(m_feedback->errors,
                 QStringList{QStringLiteral(
                     "A linha 1 não tem valor na coluna \"Classe\"; nada foi escolhido.")});
    }
};

// Generates main() with the application object that widgets need. The moc file is included below
// because the Q_OBJECT class is declared in this source and not in a header.
QTEST_MAIN(tst_PesquisaGlobal7Report)
#include "tst_PesquisaGlobal7Report.moc"
