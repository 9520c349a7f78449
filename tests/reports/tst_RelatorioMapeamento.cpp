// The offal mapping report as it prints: pages read back as the engine's
// primitives and as a PDF's text, on hand-made rows and on the hand-made plant
// of the development database with the module's own statements.
#include "../devdb/HandFixture.h"
#include "ReportRows.h"
#include "platform/data/Query.h"
#include "platform/report/FontCatalog.h"
#include "platform/report/PageSource.h"
#include "platform/report/ReportError.h"
#include "platform/report/SpreadsheetWriter.h"
#include "reports/ModuleStatements.h"
#include "reports/RelatorioMapeamento.h"
#include "session/ModuleSettings.h"
#include "session/U_Global_Library.h"
#include "session/U_RotinasBanco.h"

#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>
#include <stdexcept>

namespace {

const QDateTime Day(QDate(2026, 12, 10), QTime(0, 0));

// Row i of the hand-made day: row 0 weighs a negative 1234.5 kg, the others
// i + 0.25 kg. Destination and classification repeat on every row.
ReportRow row(int i, const QDateTime &day = Day)
{
    return {
        {"SIF", "Serviço de Inspeção Federal - 111 - Anexo"},
        {"CODIGO_RASTREABILIDADE", "BR111-344"},
        {"QUANTIDADE", 2},
        {"VOLUME", 1},
        {"PESO", i == 0 ? -1234.5 : i + 0.25},
        {"CODIGO_PRODUTO", 501 + i % 3},
        {"DESCRICAO_PRODUTO", QStringLiteral("ITEM %1").arg(i, 3, 10, QLatin1Char('0'))},
        {"CONSERVACAO", "RESFRIADO"},
        {"DESTINO", "UNIÃO EUROPEIA"},
        {"CLASSIFICACAO", "A"},
        {"LINHA_PRODUCAO", "10 - MIÚDOS B"},
        {"ID_LINHA_PRODUCAO", 10},
        {"DATA_ABATE", day},
        {"USUARIO", "ANA"},
    };
}

// The first count rows of the day, with the weights given instead of the
// first ones.
void loadRows(data::RowSet &rows, int count, const QDateTime &day = Day,
              const QList<double> &weights = {})
{
    ReportRows list;
    for (int i = 0; i < count; ++i) {
        ReportRow r = row(i, day);
        if (i < weights.size())
            r[QStringLiteral("PESO")] = weights[i];
        list.add(r);
    }
    list.loadInto(rows);
}

// With REWRITE_EXPECTED_LISTINGS set, the expected listings are written from
// what the report prints instead of compared, for review in the diff.
bool rewritingListings()
{
    return !qEnvironmentVariableIsEmpty("REWRITE_EXPECTED_LISTINGS");
}

QString pdfText(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QStringLiteral("pdftotext failed: ") +
               QString::fromLocal8Bit(p.readAllStandardError());
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The text of every text run on a page, in drawing order.
QStringList texts(const report::Page &page)
{
    QStringList out;
    for (const report::Primitive &item : page.items) {
        if (const auto *t = std::get_if<report::TextRun>(&item))
            out << t->text;
    }
    return out;
}

// The cells of a spreadsheet's first sheet as read by openpyxl (Debian's
// python3-openpyxl): one array a row, each cell [column from 0, "n" number |
// "s" text | "d" date, value, number format]; blank rows are empty arrays.
QJsonArray sheetCells(const QString &xlsx, QString *error)
{
    static const char script[] = R"(
import json, sys, datetime, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
rows = []
for row in ws.iter_rows(min_row=1, max_row=ws.max_row):
    out = []
    for c in row:
        if c.value is None:
            continue
        if isinstance(c.value, datetime.datetime):
            out.append([c.column - 1, "d", c.value.isoformat(), c.number_format])
        elif isinstance(c.value, (int, float)):
            out.append([c.column - 1, "n", c.value, c.number_format])
        else:
            out.append([c.column - 1, "s", c.value, c.number_format])
    rows.append(out)
json.dump(rows, sys.stdout)
)";
    // Debian's own interpreter first: its openpyxl is the packaged one.
    for (const QString &python :
         {QStringLiteral("/usr/bin/python3"), QStandardPaths::findExecutable("python3")}) {
        if (python.isEmpty() || !QFileInfo::exists(python))
            continue;
        QProcess p;
        p.start(python, {QStringLiteral("-c"), QString::fromUtf8(script), xlsx});
        if (!p.waitForFinished(60000) || p.exitCode() != 0) {
            *error = QString::fromLocal8Bit(p.readAllStandardError());
            continue;
        }
        return QJsonDocument::fromJson(p.readAllStandardOutput()).array();
    }
    return {};
}

// What openpyxl reads of a sheet's layout: the frozen cell, the filter's
// range, the columns' widths by letter, and the text Python writes for the
// number in a cell (row and column from 1).
QJsonObject sheetLayout(const QString &xlsx, int row, int column)
{
    static const char script[] = R"(
import json, sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
value = ws.cell(row=int(sys.argv[2]), column=int(sys.argv[3])).value
json.dump({"freeze": ws.freeze_panes, "filter": ws.auto_filter.ref, "value": repr(value),
           "widths": {k: v.width for k, v in ws.column_dimensions.items()}}, sys.stdout)
)";
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral("-c"), QString::fromUtf8(script), xlsx, QString::number(row),
             QString::number(column)});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        qWarning("%s", p.readAllStandardError().constData());
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

// Every sheet of a workbook: its name, frozen cell, filter range and rows,
// each row its cells' texts as "A:text" joined by blanks.
QJsonArray workbookSheets(const QString &xlsx)
{
    static const char script[] = R"(
import json, sys, openpyxl
sheets = []
for ws in openpyxl.load_workbook(sys.argv[1]).worksheets:
    rows = [" ".join("%s:%s" % (c.column_letter, c.value) for c in row if c.value is not None)
            for row in ws.iter_rows(min_row=1, max_row=ws.max_row)]
    sheets.append({"name": ws.title, "freeze": ws.freeze_panes, "filter": ws.auto_filter.ref,
                   "rows": rows})
json.dump(sheets, sys.stdout)
)";
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral("-c"), QString::fromUtf8(script), xlsx});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        qWarning("%s", p.readAllStandardError().constData());
    return QJsonDocument::fromJson(p.readAllStandardOutput()).array();
}

// A sheet's column letter, from 0 (A).
QString columnLetter(int column)
{
    QString letters;
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        letters.prepend(QChar(u'A' + (c - 1) % 26));
    return letters;
}

// The columns of a row of workbookSheets ("A:Produto B:Descrição ...") by
// their texts.
QHash<QString, QString> lettersOf(const QString &row)
{
    static const QRegularExpression cell(QStringLiteral("([A-Z]+):(.*?)(?= [A-Z]+:|$)"));
    QHash<QString, QString> letters;
    for (const QRegularExpressionMatch &m : cell.globalMatch(row))
        letters.insert(m.captured(2), m.captured(1));
    return letters;
}

QString cellText(const QJsonArray &row)
{
    QStringList out;
    for (const QJsonValue &cell : row) {
        const QJsonArray c = cell.toArray();
        out << QStringLiteral("%1:%2").arg(QChar('A' + c[0].toInt()), c[2].toVariant().toString());
    }
    return out.join(QLatin1Char(' '));
}

} // namespace

class tst_RelatorioMapeamento : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    std::unique_ptr<TGlobal_Library> m_library;

    // The window's parts that the report reads.
    struct Form
    {
        data::RowSet cds_Relatorio;
        data::Query Q_Legenda;
        data::Query Q_LegendaClas;
        bool imprimiDataEmissao = true;
        int logoReads = 0;
        std::function<QImage()> logo = [] { return QImage(); };
        RelatorioMapeamento rel;

        explicit Form(data::Connection &c)
            : Q_Legenda(c), Q_LegendaClas(c),
              rel(
                  cds_Relatorio, Q_Legenda, Q_LegendaClas, [this] { return imprimiDataEmissao; },
                  [this] {
                      ++logoReads;
                      return logo();
                  })
        {
            Q_Legenda.setText(QString::fromUtf8(moduleStatements::CondemnationSummary));
            Q_Legenda.setInteger(QStringLiteral("filtrar_destinos"), 0);
            Q_LegendaClas.setText(QString::fromUtf8(moduleStatements::ClassificationLegend));
            rel.ppRelatorio.setPrintDateTime(QDateTime(QDate(2026, 12, 15), QTime(8, 30, 5)));
        }
    };

    std::unique_ptr<Form> form() { return std::make_unique<Form>(m_library->DBXConnection); }

    // 70 rows of line 10 on the day, with the condemnation summary's statement bound.
    std::unique_ptr<Form> spreadsheetForm()
    {
        auto f = form();
        loadRows(f->cds_Relatorio, 70);
        f->Q_Legenda.setFloat(QStringLiteral("id_linha_producao"), 10);
        f->Q_Legenda.setDate(QStringLiteral("DATA_ABATE"), Day.date());
        return f;
    }

    static std::vector<report::Page> pages(RelatorioMapeamento &rel)
    {
        std::vector<report::Page> out;
        report::PageGenerator generator(rel.ppRelatorio);
        while (!generator.atEnd())
            out.push_back(generator.nextPage());
        return out;
    }

    static QStringList expected(const QString &file)
    {
        QFile f(QStringLiteral(REPORT_TESTS_SOURCE_DIR "/") + file);
        if (!f.open(QIODevice::ReadOnly))
            return {QStringLiteral("cannot read ") + file};
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // Compares the listing with the expected one of this folder, or writes
    // it there when the listings are being rewritten.
    static void compareListing(const QStringList &got, const QString &file)
    {
        if (rewritingListings()) {
            QFile f(QStringLiteral(REPORT_TESTS_SOURCE_DIR "/") + file);
            QVERIFY2(f.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
                         f.write((got.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8()) >= 0 &&
                         f.flush(),
                     qPrintable(f.fileName() + QStringLiteral(": ") + f.errorString()));
            qInfo("rewrote %s", qPrintable(f.fileName()));
            return;
        }
        QCOMPARE(got, expected(file));
    }

    // Lines from the first that begins with marker to the end.
    static QStringList from(const QStringList &all, const QString &marker)
    {
        for (qsizetype i = 0; i < all.size(); ++i) {
            if (all[i].startsWith(marker))
                return all.mid(i);
        }
        return {};
    }

private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        QVERIFY(m_dir.isValid());
        const QString db = m_dir.filePath(QStringLiteral("hand.db"));
        handFixture::build(db);
        const QString ini = m_dir.filePath(QStringLiteral("settings.ini"));
        {
            QSettings s(ini, QSettings::IniFormat);
            s.setValue(QLatin1String(ModuleSettings::RolePasswordKey), handFixture::RolePassword);
        }
        QVERIFY(QFile::setPermissions(ini, QFile::ReadOwner | QFile::WriteOwner));
        qputenv(ModuleSettings::EnvironmentVariable, ini.toLocal8Bit());
        m_library = std::make_unique<TGlobal_Library>();
        Global_Library = m_library.get();
        data::Connection &c = m_library->DBXConnection;
        c.setParam(QStringLiteral("Database"), db);
        c.setParam(QStringLiteral("User_Name"), QStringLiteral("ANA"));
        c.setParam(QStringLiteral("Password"), handFixture::AnaPassword);
        c.setParam(QStringLiteral("DEFAULT COMPANY"), QStringLiteral("1"));
        c.open();
    }

    void cleanup() { QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil)); }

    void cleanupTestCase()
    {
        Global_Library = nullptr;
        m_library.reset();
    }

    // The columns' geometry, which adding a column changes by hand: column N
    // is the frame ppShapeColunaN over its heading (ppLabelColunaN, or its
    // lines Na, Nb), the detail's ppDBTextColunaN inside it and the rule
    // ppLineColunaN on its left edge (ppLineColunaN+1 closes the last); the
    // frames follow one another across the page's width, and a total of a
    // column's field stands under it. 0.5 mm is what the design allows.
    void columnsLineUp()
    {
        auto f = form();
        const report::ReportLayout &layout = f->rel.ppRelatorio.layout();
        QHash<QString, const report::Component *> named;
        for (const report::Band &band : layout.bands) {
            for (const report::Component &c : band.components)
                named.insert(c.name, &c);
        }
        constexpr int slack = 500;
        const int pageWidth = layout.page.printableWidth();
        const auto inside = [&](const report::Component &c, const report::Component &frame) {
            return c.left >= frame.left - slack &&
                   c.left + c.width <= frame.left + frame.width + slack;
        };
        int expectedLeft = 0;
        int columns = 0;
        QHash<QString, const report::Component *> frameOfField;
        for (int n = 1; named.contains(QStringLiteral("ppShapeColuna%1").arg(n)); ++n, ++columns) {
            const report::Component &frame = *named.value(QStringLiteral("ppShapeColuna%1").arg(n));
            QVERIFY2(qAbs(frame.left - expectedLeft) <= slack,
                     qPrintable(QStringLiteral("column %1 starts at %2, not at %3")
                                    .arg(n)
                                    .arg(frame.left)
                                    .arg(expectedLeft)));
            expectedLeft = frame.left + frame.width;
            int headings = 0;
            for (const QString &suffix : {QString(), QStringLiteral("a"), QStringLiteral("b")}) {
                const QString name = QStringLiteral("ppLabelColuna%1%2").arg(n).arg(suffix);
                if (const report::Component *heading = named.value(name)) {
                    ++headings;
                    QVERIFY2(inside(*heading, frame), qPrintable(name + " leaves its column"));
                }
            }
            QVERIFY2(headings > 0, qPrintable(QStringLiteral("column %1 has no heading").arg(n)));
            const report::Component *text = named.value(QStringLiteral("ppDBTextColuna%1").arg(n));
            QVERIFY2(text, qPrintable(QStringLiteral("column %1 has no detail text").arg(n)));
            QVERIFY2(inside(*text, frame), qPrintable(text->name + " leaves its column"));
            frameOfField.insert(text->field, &frame);
            const report::Component *rule = named.value(QStringLiteral("ppLineColuna%1").arg(n));
            QVERIFY2(rule && qAbs(rule->left - frame.left) <= slack,
                     qPrintable(QStringLiteral("column %1 has no rule on its left edge").arg(n)));
        }
        QVERIFY(columns > 0);
        QVERIFY2(
            qAbs(expectedLeft - pageWidth) <= slack,
            qPrintable(
                QStringLiteral("the columns end at %1 of %2").arg(expectedLeft).arg(pageWidth)));
        const report::Component *closing =
            named.value(QStringLiteral("ppLineColuna%1").arg(columns + 1));
        QVERIFY2(closing && qAbs(closing->left - expectedLeft) <= slack,
                 "no rule closes the last column");
        for (const report::Band &band : layout.bands) {
            for (const report::Component &c : band.components) {
                if (c.kind == report::ComponentKind::RunningTotal && frameOfField.contains(c.field))
                    QVERIFY2(inside(c, *frameOfField.value(c.field)),
                             qPrintable(c.name + " is not under its column"));
            }
        }
    }

    // Header and footer on every page, every row once in the statement's
    // order with repeated values printed again.
    void pagesAndRows()
    {
        auto f = form();
        loadRows(f->cds_Relatorio, 70);
        const std::vector<report::Page> all = pages(f->rel);
        QCOMPARE(all.size(), size_t(2));
        QStringList items;
        int destinos = 0;
        for (const report::Page &page : all) {
            const QStringList t = texts(page);
            for (const char *h :
                 {"Mapeamento de Miúdos", "Linha Produção:", "10 - MIÚDOS B", "10/12/2026", "R15",
                  "Rastreabilidade", "MARVENTA Software", "Usuário:", "ANA"})
                QVERIFY2(t.contains(QString::fromUtf8(h)), h);
            QVERIFY(t.contains(QStringLiteral("Page %1").arg(page.number)));
            for (const QString &s : t) {
                if (s.startsWith(QLatin1String("ITEM ")))
                    items << s;
            }
            destinos += int(t.count(QStringLiteral("UNIÃO EUROPEIA")));
        }
        QCOMPARE(items.size(), 70);
        QCOMPARE(items.first(), QStringLiteral("ITEM 000"));
        QCOMPARE(items.last(), QStringLiteral("ITEM 069"));
        QVERIFY(std::is_sorted(items.begin(), items.end()));
        QCOMPARE(destinos, 70);
    }

    // The first page's header with the logo, its first row (a negative
    // weight) and its footer, at their places.
    void firstPageListing()
    {
        auto f = form();
        loadRows(f->cds_Relatorio, 70);
        f->logo = [] {
            QImage logo(300, 100, QImage::Format_RGB32);
            logo.fill(Qt::darkBlue);
            return logo;
        };
        const QStringList lines = pages(f->rel).front().dump();
        const qsizetype secondRow =
            lines.indexOf(lines.filter(QStringLiteral("\"ITEM 001\"")).value(0));
        QVERIFY(secondRow > 0);
        // Up to the second row's first text: the header and the first row.
        QStringList got = lines.mid(0, secondRow - 1);
        got << QStringLiteral("...") << from(lines, QStringLiteral("line 6350,286549"));
        compareListing(got, QStringLiteral("expected_page1.txt"));
    }

    // Totals, the condemnation summary with its total of pieces, and the
    // legend 1.852 mm below the end of what the condemnations printed.
    void summary_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<QDateTime>("day");
        QTest::addColumn<int>("pageCount");
        QTest::addColumn<QString>("expectedFile");
        QTest::newRow("all after the last row") << 70 << Day << 2 << "expected_summary.txt";
        QTest::newRow("condemnations kept together on the next page")
            << 111 << Day << 3 << "expected_moved.txt";
        QTest::newRow("no condemnations that day")
            << 70 << QDateTime(QDate(2026, 12, 1), QTime(0, 0)) << 2
            << "expected_nocondemnation.txt";
    }

    void summary()
    {
        QFETCH(int, rows);
        QFETCH(QDateTime, day);
        QFETCH(int, pageCount);
        QFETCH(QString, expectedFile);
        auto f = form();
        loadRows(f->cds_Relatorio, rows, day);
        const std::vector<report::Page> all = pages(f->rel);
        QCOMPARE(int(all.size()), pageCount);
        // From the totals box, or from a sub-report that starts a page, to
        // the footer.
        static const QRegularExpression start(
            QStringLiteral("^rect 6350,\\d+ 197300x(5556|7408) .*"));
        QStringList got;
        for (const report::Page &page : all) {
            const QStringList lines = page.dump();
            // A page of the summary alone has no detail columns' headings
            // over it: "Volume(cx)" over its quantities would mislead.
            const QString text = lines.join(u'\n');
            QCOMPARE(text.contains(QStringLiteral("\"Volume(cx)\"")),
                     text.contains(QStringLiteral("\"ITEM ")));
            const qsizetype first = lines.indexOf(start);
            if (first < 0)
                continue;
            got << QStringLiteral("page %1").arg(page.number);
            for (qsizetype i = first; i < lines.size() && !lines[i].startsWith("line 6350,286549");
                 ++i)
                got << lines[i];
        }
        compareListing(got, expectedFile);
    }

    // The summary reruns the condemnations for the line and day of the rows,
    // whatever the query held before, and keeps the destination filter.
    void summaryRebindsFromTheRows()
    {
        auto f = form();
        loadRows(f->cds_Relatorio, 3);
        f->Q_Legenda.setDate(QStringLiteral("data_abate"), QDate(2026, 12, 9));
        f->Q_Legenda.setFloat(QStringLiteral("id_linha_producao"), 11);
        f->Q_Legenda.open();
        QCOMPARE(f->Q_Legenda.rowSet().recordCount(), 0);
        const QStringList t = texts(pages(f->rel).back());
        QVERIFY(t.contains(QStringLiteral("CISTICERCOSE")));
        QCOMPARE(f->Q_Legenda.paramValue(QStringLiteral("DATA_ABATE")).toDate(), Day.date());
        QCOMPARE(f->Q_Legenda.paramValue(QStringLiteral("ID_LINHA_PRODUCAO")).toDouble(), 10.0);
        QCOMPARE(f->Q_Legenda.paramValue(QStringLiteral("filtrar_destinos")).toInt(), 0);
        QCOMPARE(f->Q_LegendaClas.rowSet().recordCount(), 2);
    }

    void issueDate_data()
    {
        QTest::addColumn<bool>("imprimi");
        QTest::newRow("printed") << true;
        QTest::newRow("left out") << false;
    }

    // Asked before every page header, so it follows the flag of the moment.
    void issueDate()
    {
        QFETCH(bool, imprimi);
        auto f = form();
        loadRows(f->cds_Relatorio, 70);
        f->imprimiDataEmissao = !imprimi;
        pages(f->rel);
        f->imprimiDataEmissao = imprimi;
        for (const report::Page &page : pages(f->rel)) {
            const QStringList t = texts(page);
            QCOMPARE(t.contains(QStringLiteral("Emissão:")), imprimi);
            QCOMPARE(t.contains(QStringLiteral("15/12/2026 08:30:05")), imprimi);
            QVERIFY(t.contains(QStringLiteral("MARVENTA Software")));
            QVERIFY(t.contains(QStringLiteral("Page %1").arg(page.number)));
        }
    }

    void logo_data()
    {
        QTest::addColumn<int>("kind"); // 0 a picture, 1 none, 2 the read fails
        QTest::addColumn<int>("images");
        QTest::newRow("company logo") << 0 << 1;
        QTest::newRow("company without a logo") << 1 << 0;
        QTest::newRow("logo that cannot be read") << 2 << 0;
    }

    // Read once for the life of the report, also when it fails; the report
    // prints either way.
    void logo()
    {
        QFETCH(int, kind);
        QFETCH(int, images);
        auto f = form();
        loadRows(f->cds_Relatorio, 2);
        f->logo = [kind]() -> QImage {
            if (kind == 2)
                throw std::runtime_error("ORA-01031: insufficient privileges");
            QImage logo(kind == 0 ? 200 : 0, kind == 0 ? 50 : 0, QImage::Format_RGB32);
            logo.fill(Qt::red);
            return logo;
        };
        for (int generation = 0; generation < 2; ++generation) {
            const report::Page page = pages(f->rel).front();
            QCOMPARE(int(page.dump().filter(QRegularExpression("^image ")).size()), images);
            QVERIFY(texts(page).contains(QStringLiteral("ITEM 001")));
        }
        QCOMPARE(f->logoReads, 1);
    }

    // A day of over 100 tonnes, one row over a thousand: every digit of the
    // weights and the total drawn inside its column.
    void largeWeightsPrintWhole()
    {
        auto f = form();
        loadRows(f->cds_Relatorio, 3, Day, {1234567.892, 98765.432, -0.25});
        QStringList numbers;
        static const QRegularExpression number(QStringLiteral("^-?[0-9.]+,[0-9]{3}$"));
        for (const report::Page &page : pages(f->rel)) {
            for (const report::Primitive &item : page.items) {
                const auto *t = std::get_if<report::TextRun>(&item);
                if (!t || !number.match(t->text).hasMatch())
                    continue;
                numbers << t->text;
                const int width =
                    report::FontCatalog::instance().face(t->font).width(t->text, t->font.pointSize);
                QVERIFY2(t->x >= t->clip.left() && t->x + width <= t->clip.right() + 1,
                         qPrintable(t->text));
            }
        }
        QCOMPARE(numbers, (QStringList{"1.234.567,892", "98.765,432", "-0,250", "1.333.333,074"}));
    }

    // No rows: one blank page; the summary does not run its statements.
    void noRows()
    {
        auto f = form();
        loadRows(f->cds_Relatorio, 0);
        const std::vector<report::Page> all = pages(f->rel);
        QCOMPARE(all.size(), size_t(1));
        QVERIFY(all.front().items.empty());
        QVERIFY(!f->Q_Legenda.isOpen());
        QVERIFY(!f->Q_LegendaClas.isOpen());
    }

    // Rows without the line the summary reruns the condemnations for, or a
    // file that cannot be written: a clear error, no crash.
    void errors()
    {
        auto f = form();
        data::RowSet &rows = f->cds_Relatorio;
        ReportRows({QStringLiteral("ID_LINHA_PRODUCAO")}).add(row(0)).loadInto(rows);
        try {
            pages(f->rel);
            QFAIL("generated without the line");
        } catch (const std::exception &e) {
            QVERIFY2(QString::fromUtf8(e.what()).contains("ID_LINHA_PRODUCAO"), e.what());
        }

        loadRows(rows, 1);
        QVERIFY_THROWS_EXCEPTION(report::ReportError,
                                 f->rel.gravarPdf(m_dir.filePath("missing/dir/r.pdf")));
    }

    void pdf_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QStringList>("patterns");
        const QStringList both{"503\\s+LÍNGUA\\s+6\\s+CISTICERCOSE", "Total\\s+14\\n",
                               "Legenda\\s+A - LISTA A", "Data do Abate: 10/12/2026"};
        // Values, not rows: where a column stands is the page listings' to say.
        QTest::newRow("pt_BR") << "pt_BR"
                               << both + QStringList{"\\s-1\\.234,500\\s", "\\s10,250\\s",
                                                     "Total\\s+70\\s+1\\.197,750 kg",
                                                     "Emissão: 15/12/2026 17:05:09\\s+Page 2"};
        QTest::newRow("en_US: the module's date, a 12-hour clock")
            << "en_US"
            << both + QStringList{"\\s-1,234\\.500\\s", "\\s10\\.250\\s",
                                  "Total\\s+70\\s+1,197\\.750 kg",
                                  "Emissão: 15/12/2026 5:05:09 PM\\s+Page 2"};
        QTest::newRow("C: the slash where the locale has no separator")
            << "C"
            << both + QStringList{"\\s-1,234\\.500\\s", "\\s10\\.250\\s",
                                  "Total\\s+70\\s+1,197\\.750 kg",
                                  "Emissão: 15/12/2026 17:05:09\\s+Page 2"};
    }

    // The PDF's text in each locale: the locale's separators in numbers, the
    // module's short date pattern, the locale's long time.
    void pdf()
    {
        QFETCH(QString, locale);
        QFETCH(QStringList, patterns);
        QLocale::setDefault(QLocale(locale));
        auto f = form();
        loadRows(f->cds_Relatorio, 70);
        f->rel.ppRelatorio.setPrintDateTime(QDateTime(QDate(2026, 12, 15), QTime(17, 5, 9)));
        const QString path = m_dir.filePath(QStringLiteral("fixture.pdf"));
        f->rel.gravarPdf(path);
        const QString text = pdfText(path);
        for (const QString &pattern : patterns)
            QVERIFY2(text.contains(QRegularExpression(pattern)),
                     qPrintable(pattern + QLatin1Char('\n') + text));
        QCOMPARE(f->rel.ppRelatorio.deviceType(), QStringLiteral("Screen"));
    }

    // The report command's reading on the hand-made plant: both statements
    // for the line and day; a day that is no date matches no lot; a filter
    // that had to be written again (a lost session) is read once more.
    void abrirDados()
    {
        data::Connection &c = m_library->DBXConnection;
        data::Query relatorio(c);
        relatorio.setText(QString::fromUtf8(moduleStatements::ReportRows));
        auto f = form();
        RelatorioMapeamento rel(relatorio.rowSet(), f->Q_Legenda, f->Q_LegendaClas,
                                [] { return true; });
        const auto destinos = [&] {
            QStringList codes;
            const data::RowSet &rows = relatorio.rowSet();
            for (int row = 0; row < rows.recordCount(); ++row)
                codes << rows.value(row, rows.field(QStringLiteral("SIGLA_DESTINO")).index())
                             .toString();
            return codes;
        };

        rel.abrirDados(relatorio, 10, Day.date(), 0);
        const QStringList all = destinos();
        QVERIFY(all.contains(QStringLiteral("UE")));
        QVERIFY(all.contains(QStringLiteral("MI")));
        QCOMPARE(f->Q_Legenda.rowSet().recordCount(), 4);
        QCOMPARE(f->Q_Legenda.paramValue(QStringLiteral("ID_LINHA_PRODUCAO")).toDouble(), 10.0);

        rel.abrirDados(relatorio, 10, QDate(), 0);
        QCOMPARE(relatorio.rowSet().recordCount(), 0);
        QCOMPARE(f->Q_Legenda.rowSet().recordCount(), 0);

        // The list under the report's key is empty, as on a new session,
        // until the filter is written again.
        ExcluirClausulaIn(1);
        int writes = 0;
        rel.setRegravarFiltro([&] {
            if (writes++ > 0)
                return false;
            InserirClausulaIn(1, QStringLiteral("UE"));
            return true;
        });
        rel.abrirDados(relatorio, 10, Day.date(), 1);
        ExcluirClausulaIn(1);
        QCOMPARE(writes, 1);
        QCOMPARE(destinos(), QStringList(all.count(QStringLiteral("UE")), QStringLiteral("UE")));
        QCOMPARE(f->Q_Legenda.paramValue(QStringLiteral("filtrar_destinos")).toInt(), 1);
    }

    // The module's statements on the hand-made plant, as the report command
    // runs them, to a PDF.

    // The spreadsheet holds the report's content as cells: the header fields,
    // one row a detail with numbers as numbers (weights with three decimals),
    // the totals, the condemnation summary and the legend, compared here with
    // the rows the report read.
    // Past a sheet's rows the report goes on in a new sheet that starts
    // with the column headings, frozen and filtered as on the first; no row
    // is lost or written twice. Tried with 40 rows a sheet.
    void spreadsheetPastASheetsRows()
    {
        auto f = spreadsheetForm();
        const QString path = m_dir.filePath(QStringLiteral("folhas.xlsx"));
        report::SpreadsheetWriter::write(f->rel.ppRelatorio, path, 40);
        const QJsonArray sheets = workbookSheets(path);
        QVERIFY(sheets.size() >= 2);
        const QJsonObject first = sheets.first().toObject();
        const QString headings = first.value("rows").toArray().at(6).toString();
        // Columns by their headings: a new column moves no assertion.
        const QHash<QString, QString> letter = lettersOf(headings);
        for (const char *heading : {"Descrição", "Peso(Kg)"})
            QVERIFY2(letter.contains(QString::fromUtf8(heading)),
                     qPrintable(QStringLiteral("no column headed \"%1\" in \"%2\"")
                                    .arg(QString::fromUtf8(heading), headings)));
        const QString lastLetter = columnLetter(int(letter.size()) - 1);
        QCOMPARE(first.value("name").toString(), QStringLiteral("Relatório"));
        QCOMPARE(first.value("freeze").toString(), QStringLiteral("A8"));
        QCOMPARE(first.value("filter").toString(), QStringLiteral("A7:%1").arg(lastLetter) + "40");
        QStringList items;
        QString tail;
        for (int i = 0; i < sheets.size(); ++i) {
            const QJsonObject sheet = sheets.at(i).toObject();
            const QJsonArray rows = sheet.value("rows").toArray();
            QVERIFY(rows.size() <= 40);
            if (i > 0) {
                QCOMPARE(sheet.value("name").toString(), QStringLiteral("Relatório %1").arg(i + 1));
                QCOMPARE(rows.at(0).toString(), headings);
            }
            int lastDetail = 0;
            for (int r = 0; r < rows.size(); ++r) {
                const QRegularExpression item(letter.value(QStringLiteral("Descrição")) +
                                              QStringLiteral(":(ITEM \\d{3}) "));
                const QRegularExpressionMatch m = item.match(rows.at(r).toString());
                if (m.hasMatch()) {
                    items << m.captured(1);
                    lastDetail = r + 1;
                }
                tail += rows.at(r).toString() + u'\n';
            }
            if (i == 1) {
                QCOMPARE(sheet.value("freeze").toString(), QStringLiteral("A2"));
                QCOMPARE(sheet.value("filter").toString(),
                         QStringLiteral("A1:%1%2").arg(lastLetter).arg(lastDetail));
            }
        }
        QStringList expected;
        for (int i = 0; i < 70; ++i)
            expected << QStringLiteral("ITEM %1").arg(i, 3, 10, QChar('0'));
        QCOMPARE(items, expected);
        QVERIFY(tail.contains("A:Resumo de Condenação"));
    }

    void spreadsheet()
    {
        auto f = spreadsheetForm();
        const QString path = m_dir.filePath(QStringLiteral("relatorio.xlsx"));
        report::SpreadsheetWriter::write(f->rel.ppRelatorio, path);
        QString error;
        const QJsonArray rows = sheetCells(path, &error);
        QVERIFY2(!rows.isEmpty(), qPrintable(error));
        // The header, the headings, 70 details, the total and more.
        QVERIFY2(rows.size() > 78, qPrintable(QStringLiteral("%1 rows").arg(rows.size())));
        QStringList lines;
        for (const QJsonValue &row : rows)
            lines << cellText(row.toArray());

        // The first page's header, once; its texts, not the columns they
        // stand in (a new column moves them).
        QStringList header;
        for (int r = 0; r < 6; ++r) {
            QStringList texts;
            for (const QJsonValue &cell : rows[r].toArray())
                texts << cell.toArray()[2].toVariant().toString();
            header << texts.join(QLatin1String(" | "));
        }
        QCOMPARE(header, (QStringList{"Mapeamento de Miúdos", "Linha Produção: | 10 - MIÚDOS B",
                                      "Data do Abate: | 2026-12-10T00:00:00",
                                      "Serviço de Inspeção Federal - 111 - Anexo | R15",
                                      "Produção de Miudos", "Código de"}));
        QCOMPARE(rows[2].toArray()[1].toArray()[1].toString(), QStringLiteral("d"));
        QCOMPARE(rows[2].toArray()[1].toArray()[3].toString(), QStringLiteral("dd/mm/yyyy"));
        QCOMPARE(lines.count(QStringLiteral("A:Mapeamento de Miúdos")), 1);

        // Columns are found by their headings, so that a new column moves no
        // assertion.
        QHash<QString, int> sheetColumn;
        for (const QJsonValue &heading : rows[6].toArray())
            sheetColumn.insert(heading.toArray()[2].toString(), heading.toArray()[0].toInt());
        for (const char *heading :
             {"Produto", "Descrição", "Rastreabilidade", "Peças", "Volume(cx)", "Peso(Kg)",
              "Conservação", "Classificação", "Destino"})
            QVERIFY2(sheetColumn.contains(QString::fromUtf8(heading)),
                     qPrintable(QStringLiteral("no column headed \"%1\" in \"%2\"")
                                    .arg(QString::fromUtf8(heading), lines.value(6))));
        const auto at = [&](const QString &heading) { return sheetColumn.value(heading); };
        // A row's cell under a heading: [column, kind, value, format]; an
        // empty cell reads as a missing value, never out of the array.
        const auto under = [&](const QJsonArray &row, const QString &heading) {
            for (const QJsonValue &c : row) {
                if (c.toArray()[0].toInt() == at(heading))
                    return c.toArray();
            }
            return QJsonArray{at(heading), QStringLiteral("none"), QJsonValue(), QString()};
        };

        // The details, in the report's order, typed.
        const data::RowSet &data = f->cds_Relatorio;
        const int peso = data.field(QStringLiteral("PESO")).index();
        const int volume = data.field(QStringLiteral("VOLUME")).index();
        double weights = 0;
        int volumes = 0;
        for (int i = 0; i < 70; ++i) {
            const QJsonArray row = rows[7 + i].toArray();
            QCOMPARE(row.size(), sheetColumn.size());
            const auto cell = [&](const char *heading) {
                return under(row, QString::fromUtf8(heading));
            };
            QCOMPARE(cell("Produto")[1].toString(), QStringLiteral("n"));
            QCOMPARE(cell("Produto")[2].toInt(), 501 + i % 3);
            QCOMPARE(cell("Descrição")[2].toString(),
                     QStringLiteral("ITEM %1").arg(i, 3, 10, QChar('0')));
            QCOMPARE(cell("Rastreabilidade")[2].toString(), QStringLiteral("BR111-344"));
            QCOMPARE(cell("Peças")[2].toInt(), 2);
            QCOMPARE(cell("Volume(cx)")[2].toInt(), data.value(i, volume).toInt());
            QCOMPARE(cell("Peso(Kg)")[1].toString(), QStringLiteral("n"));
            QCOMPARE(cell("Peso(Kg)")[2].toDouble(), data.value(i, peso).toDouble());
            QCOMPARE(cell("Peso(Kg)")[3].toString(), QStringLiteral("#,##0.000;-#,##0.000"));
            QCOMPARE(cell("Conservação")[2].toString(), QStringLiteral("RESFRIADO"));
            QCOMPARE(cell("Classificação")[2].toString(), QStringLiteral("A"));
            QCOMPARE(cell("Destino")[2].toString(), QStringLiteral("UNIÃO EUROPEIA"));
            weights += cell("Peso(Kg)")[2].toDouble();
            volumes += cell("Volume(cx)")[2].toInt();
        }

        // The totals under their columns, equal to the sums of the cells.
        const QJsonArray total = rows[77].toArray();
        QCOMPARE(cellText(total).left(8), QStringLiteral("A:Total "));
        QCOMPARE(under(total, QStringLiteral("Volume(cx)"))[2].toInt(), volumes);
        const QJsonArray weightTotal = under(total, QStringLiteral("Peso(Kg)"));
        QVERIFY(qAbs(weightTotal[2].toDouble() - weights) < 1e-6);
        QCOMPARE(weightTotal[3].toString(), QStringLiteral("#,##0.000;-#,##0.000"));
        QCOMPARE(under(total, QStringLiteral("Conservação"))[2].toString(), QStringLiteral("kg"));

        // As a spreadsheet user expects it: the total stored as it is shown
        // (three decimals, no binary remainder of the sum), the headings
        // frozen with a filter over the details, the columns as wide as the
        // headings and values under them.
        const QJsonObject sheet = sheetLayout(path, int(77 + 1), at("Peso(Kg)") + 1);
        const QString stored = sheet.value("value").toString();
        QVERIFY2(stored.section(u'.', 1).size() <= 3, qPrintable(stored));
        QCOMPARE(sheet.value("freeze").toString(), QStringLiteral("A8"));
        QCOMPARE(sheet.value("filter").toString(),
                 QStringLiteral("A7:%1").arg(columnLetter(int(sheetColumn.size()) - 1)) + "77");
        const QJsonObject widths = sheet.value("widths").toObject();
        const auto width = [&](const QString &heading) {
            return widths.value(columnLetter(at(heading))).toDouble();
        };
        QVERIFY(width(QStringLiteral("Descrição")) >= QStringLiteral("ITEM 000").size());
        QVERIFY(width(QStringLiteral("Destino")) >= QStringLiteral("UNIÃO EUROPEIA").size());
        // The title stands in the first column.
        QVERIFY2(widths.value(columnLetter(0)).toDouble() < 20,
                 "the header's title does not widen a column");

        // The condemnation summary and the legend, as their statements return them.
        QStringList tail = lines.mid(78);
        tail.removeAll(QString());
        const data::RowSet &condemned = f->Q_Legenda.rowSet();
        QVERIFY(condemned.recordCount() > 0);
        QCOMPARE(tail.value(0), QStringLiteral("A:Resumo de Condenação"));
        QCOMPARE(tail.value(1), QStringLiteral("A:Produto B:Descrição C:Peças D:Motivo"));
        double pieces = 0;
        const auto column = [&](const char *name) {
            return condemned.field(QLatin1String(name)).index();
        };
        for (int i = 0; i < condemned.recordCount(); ++i) {
            const QString want =
                QStringLiteral("A:%1 B:%2 C:%3 D:%4")
                    .arg(condemned.value(i, column("CODIGO_PRODUTO")).toString(),
                         condemned.value(i, column("DESCRICAO_PRODUTO")).toString(),
                         condemned.value(i, column("QUANTIDADE")).toString(),
                         condemned.value(i, column("DESCRICAO_CONDENACAO")).toString());
            QCOMPARE(tail.value(2 + i), want);
            pieces += condemned.value(i, column("QUANTIDADE")).toDouble();
        }
        QCOMPARE(tail.value(2 + condemned.recordCount()),
                 QStringLiteral("A:Total C:%1").arg(pieces));
        const QStringList legend = tail.mid(3 + condemned.recordCount());
        const data::RowSet &classes = f->Q_LegendaClas.rowSet();
        QCOMPARE(legend.value(0), QStringLiteral("A:Legenda"));
        QCOMPARE(legend.size(), 1 + classes.recordCount());
        const int descricao = classes.field(QStringLiteral("DESCRICAO")).index();
        for (int i = 0; i < classes.recordCount(); ++i)
            QCOMPARE(legend.value(1 + i),
                     QStringLiteral("A:") + classes.value(i, descricao).toString());
    }

    void endToEnd()
    {
        data::Connection &c = m_library->DBXConnection;
        data::Query relatorio(c);
        relatorio.setText(QString::fromUtf8(moduleStatements::ReportRows));
        relatorio.setFloat(QStringLiteral("ID_LINHA_PRODUCAO"), 10);
        relatorio.setDate(QStringLiteral("DATA_ABATE"), Day.date());
        relatorio.setInteger(QStringLiteral("filtrar_destinos"), 0);
        relatorio.open();
        auto f = form();
        f->Q_Legenda.setFloat(QStringLiteral("id_linha_producao"), 10);
        f->Q_Legenda.setDate(QStringLiteral("DATA_ABATE"), Day.date());
        f->Q_Legenda.open();
        RelatorioMapeamento rel(relatorio.rowSet(), f->Q_Legenda, f->Q_LegendaClas,
                                [] { return true; });
        rel.ppRelatorio.setPrintDateTime(QDateTime(QDate(2026, 12, 15), QTime(0, 0)));
        const QString path = m_dir.filePath(QStringLiteral("hand.pdf"));
        rel.gravarPdf(path);
        const QString text = pdfText(path);
        for (const char *pattern :
             {"Linha Produção: 10 - MIÚDOS B", "Data do Abate: 10/12/2026",
              "Serviço de Inspeção Federal - 111 - Anexo\\s+R15", "Total\\s+8\\s+69,250 kg",
              "Emissão: 15/12/2026\\s+Page 1", "Total\\s+14\\n", "B - LISTA B"})
            QVERIFY2(text.contains(QRegularExpression(QString::fromUtf8(pattern))),
                     qPrintable(QString::fromUtf8(pattern) + "\n" + text));
    }
};

QTEST_MAIN(tst_RelatorioMapeamento)
#include "tst_RelatorioMapeamento.moc"
