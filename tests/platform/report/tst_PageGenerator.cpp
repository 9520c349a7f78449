/*
 * Drives the report engine from JSON band layouts and small in-memory row sets and checks the
 * exact pages that come out. A test reads a layout into a Report, binds rows to its named
 * pipelines, may attach event handlers, and then either compares the text listing of all pages or
 * asks a PageGenerator for one page and inspects its primitives. Coordinates are micrometres from
 * the page corner, so a component at 0,0 in the first band prints at 5000,5000. In a text line the
 * first pair and the size are the clip box, and the pair after "at" is the text's start and its
 * baseline. Font metrics are part of the expected numbers, so a changed font moves text positions
 * even where the layout logic is the same.
 */
#include "ReportFixtures.h"
#include "platform/report/FontCatalog.h"
#include "platform/report/ReportError.h"

#include <QtTest>

using namespace report;

namespace {

// Compares listings line by line so that a failure names the first line that
// differs and shows the whole actual listing to copy from.
void compareListing(const QStringList &actual, const QStringList &expected)
{
    // Runs to the longer of the two lists. QStringList::value gives an empty string past the end,
    // so a listing that stops early fails at its first missing line instead of reading out of
    // bounds.
    for (qsizetype i = 0; i < std::max(actual.size(), expected.size()); ++i) {
        const QString a = actual.value(i), e = expected.value(i);
        if (a != e) {
            qWarning().noquote() << "actual listing:\n" + actual.join('\n');
            // The two texts go through one arg(a, e) call, which substitutes both in a single
            // pass. A printed text that itself contains something like %1 is therefore not
            // expanded again.
            QFAIL(qPrintable(
                QStringLiteral("line %1\n   actual: %2\n expected: %3").arg(i + 1).arg(a, e)));
        }
    }
}

// QFAIL returns from compareListing alone, so without this check the test would run on after a
// mismatch. The bare return limits the macro to void functions. An expected list must stay inside
// parentheses, as in QStringList({...}), because braces do not keep the preprocessor from
// splitting arguments at commas.
#define COMPARE_LISTING(actual, expected)                                                          \
    do {                                                                                           \
        compareListing(actual, expected);                                                          \
        if (QTest::currentTestFailed())                                                            \
            return;                                                                                \
    } while (false)

// Every component kind once, in a detail band printed for one row.
const char kEveryKind[] = R"(
 {"type":"detail","height":20000,"components":[
  {"kind":"label","name":"Left","caption":"Peças","left":0,"top":0,"width":20000,"height":3000,"font":{"size":8}},
  {"kind":"label","name":"RightFixed","caption":"Peças","left":0,"top":3000,"width":20000,"height":3000,"font":{"size":8},"alignment":"right"},
  {"kind":"label","name":"Centered","caption":"Peças","left":0,"top":6000,"width":20000,"height":3000,"font":{"size":8},"alignment":"center"},
  {"kind":"label","name":"SizedRight","caption":"Peças","left":0,"top":9000,"width":20000,"height":3000,"font":{"size":8,"bold":true},"alignment":"right","autoSize":true},
  {"kind":"dataText","name":"Weight","field":"peso","format":"#,0.000;-#,0.000","left":25000,"top":0,"width":15000,"height":3000,"font":{"size":7},"alignment":"right"},
  {"kind":"dataText","name":"AutoWidth","field":"SIF","left":25000,"top":3000,"width":15000,"height":3000,"font":{"size":8,"italic":true},"alignment":"right","autoSize":true},
  {"kind":"dataText","name":"Day","field":"DIA","format":"dd/mm/yyyy","left":25000,"top":6000,"width":15000,"height":3000,"font":{"size":8}},
  {"kind":"dataText","name":"TooLong","field":"SIF","left":25000,"top":9000,"width":2000,"height":3000,"font":{"size":8}},
  {"kind":"systemVariable","name":"When","variable":"printDateTime","left":45000,"top":0,"width":30000,"height":3000,"font":{"size":8}},
  {"kind":"systemVariable","name":"PageNo","variable":"pageNumberDesc","left":45000,"top":3000,"width":30000,"height":3000,"font":{"size":8},"alignment":"right"},
  {"kind":"rectangle","name":"Box","left":0,"top":13000,"width":10000,"height":5000},
  {"kind":"rectangle","name":"Grey","left":12000,"top":13000,"width":10000,"height":5000,"outline":false,"fill":"#eeeeee"},
  {"kind":"rectangle","name":"Hollow","left":24000,"top":13000,"width":10000,"height":5000,"fill":"none"},
  {"kind":"line","name":"AtLeft","orientation":"vertical","left":36000,"top":13000,"width":2000,"height":5000},
  {"kind":"line","name":"AtRight","orientation":"vertical","position":"right","left":36000,"top":13000,"width":2000,"height":5000},
  {"kind":"line","name":"FullHeight","orientation":"vertical","fullHeight":true,"left":40000,"top":13000,"width":2000,"height":1000},
  {"kind":"line","name":"Bottom","orientation":"horizontal","position":"bottom","left":44000,"top":13000,"width":10000,"height":5000},
  {"kind":"image","name":"Logo","left":60000,"top":13000,"width":20000,"height":5000}
 ]})";

} // namespace

// Qt Test finds the private slots through the meta-object and runs them in the order declared. A
// slot ending in _data fills the table for the slot of the same name, which then runs once per
// row. Each test builds its own Report, so handlers and bindings do not carry over from one to the
// next.
class TestPageGenerator : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this once before the first test. The listings expect a dot for thousands and a
    // comma for decimals, as in "-1.234,500".
    void initTestCase() { useBrazilianLocale(); }
    void everyComponentKind();
    void pageBreaksRepeatHeaderAndFooter();
    void headerAndFooterReadTheirPagesRows();
    void subReportMovesWholeToNextPage();
    void subReportThatJustFitsStays_data();
    void subReportThatJustFitsStays();
    void shiftFollowsEmptySubReport();
    void longSubReportBreaksAcrossPages();
    void bandGrowthCarriesFullHeightLines();
    void noRowsGiveOneBlankPage();
    void everyGenerationRerunsEventsAndTotals();
    void badBindingsAreClearErrors_data();
    void badBindingsAreClearErrors();
    void generatesOnlyWhatIsAskedFor();
    void selfSizingTextsKeepClearOfTheNextText_data();
    void selfSizingTextsKeepClearOfTheNextText();
    void numbersAreNeverCut_data();
    void numbersAreNeverCut();
};

// The right-aligned "Peças" shows the arithmetic: its box ends at 5000 + 20000 = 25000 and the
// text starts at 17156, so it is 7844 wide. Centred, the same text starts at 5000 + (20000 - 7844)
// / 2 = 11078. The self-sized bold one is 8161 wide, and its clip box shrinks to that width from
// the left: 25000 - 8161 = 16839.
void TestPageGenerator::everyComponentKind()
{
    Report report(LayoutReader::fromJson(smallReport(kEveryKind)));
    // The layout asks for the field "peso" and the rows offer "PESO": the expected weight prints
    // only if field names match without regard to case. The negative value exercises the second
    // half of the format.
    report.setPipeline("Rows",
                       rows({"PESO", "SIF", "DIA"}, {{-1234.5, "SIF 1234", QDate(2024, 3, 7)}}));
    // A fixed moment keeps the printDateTime text the same on every run. The one-digit day, month,
    // minute and second show that the output is padded with zeros.
    report.setPrintDateTime(QDateTime(QDate(2024, 3, 8), QTime(14, 5, 9)));
    QImage logo(200, 100, QImage::Format_RGB32);
    logo.fill(Qt::red);
    // The layout calls this component "Logo", so the lookup has to ignore case here too. The
    // picture is assigned before generation, and its 2:1 shape against a 4:1 box is what makes the
    // fitting visible.
    report.component("logo").picture = logo;

    // A 0.75 pt pen is 265 micrometres, and a line's centre sits half of that, 132, inside its
    // box. The left rule is at 5000 + 36000 + 132 = 41132, the right one at 43000 - 132 = 42868,
    // and the bottom one at 23000 - 132 = 22868.
    COMPARE_LISTING(dumpAll(report),
                    QStringList({
                        "page 1 100000x60000",
                        // Left, right and centred in a fixed box; sized to its caption it
                        // keeps its right edge.
                        "text 5000,5000 20000x3000 at 5000,7555 Arial 8 \"Peças\"",
                        "text 5000,8000 20000x3000 at 17156,10555 Arial 8 \"Peças\"",
                        "text 5000,11000 20000x3000 at 11078,13555 Arial 8 \"Peças\"",
                        "text 16839,14000 8161x3000 at 16839,16555 Arial 8 bold \"Peças\"",
                        "text 30000,5000 15000x3000 at 33192,7236 Arial 7 \"-1.234,500\"",
                        "text 33547,8000 11453x3000 at 33547,10555 Arial 8 italic \"SIF 1234\"",
                        "text 30000,11000 15000x3000 at 30000,13555 Arial 8 \"07/03/2024\"",
                        // Wider than its box: the clip box stays, the renderer cuts the text.
                        "text 30000,14000 2000x3000 at 30000,16555 Arial 8 \"SIF 1234\"",
                        "text 50000,5000 30000x3000 at 50000,7555 Arial 8 \"08/03/2024 14:05:09\"",
                        "text 50000,8000 30000x3000 at 71055,10555 Arial 8 \"Page 1\"",
                        "rect 5000,18000 10000x5000 pen 265 fill #ffffff",
                        "rect 17000,18000 10000x5000 pen 0 fill #eeeeee",
                        "rect 29000,18000 10000x5000 pen 265 fill none",
                        // 0.75 pt lines inside their box; the full-height one spans the band.
                        "line 41132,18000 41132,23000 width 265",
                        "line 42868,18000 42868,23000 width 265",
                        "line 45132,5000 45132,25000 width 265",
                        "line 49000,22868 59000,22868 width 265",
                        // 2:1 picture in a 4:1 box: as high as the box, centred.
                        "image 70000,18000 10000x5000 clip 65000,18000 20000x5000 picture 200x100",
                    }));
}

// Header with the first row's group, 8 mm rows with a full-height rule, a
// footer with the page and the current row, a summary with totals.
static const char kPaged[] = R"(
 {"type":"pageHeader","name":"Header","height":10000,"components":[
  {"kind":"label","name":"Title","caption":"Mapa","width":20000,"height":5000},
  {"kind":"dataText","name":"HeaderGroup","field":"GRUPO","left":30000,"width":20000,"height":5000}]},
 {"type":"detail","name":"Detail","height":8000,"components":[
  {"kind":"dataText","name":"Qty","field":"QTD","left":0,"width":10000,"height":4000,"alignment":"right"},
  {"kind":"line","name":"Rule","orientation":"vertical","fullHeight":true,"width":1000}]},
 {"type":"pageFooter","name":"Footer","height":5000,"components":[
  {"kind":"dataText","name":"FooterGroup","field":"GRUPO","width":20000,"height":4000},
  {"kind":"label","name":"Issued","caption":"Emitido","left":30000,"width":20000,"height":4000},
  {"kind":"systemVariable","name":"PageNo","variable":"pageNumber","left":60000,"width":20000,"height":4000}]},
 {"type":"summary","name":"Summary","height":6000,"components":[
  {"kind":"label","name":"TotalLabel","caption":"Total","width":10000,"height":4000},
  {"kind":"runningTotal","name":"Total","field":"QTD","left":0,"width":30000,"height":4000,"alignment":"right","format":"#,0.000"}]})";

// Rows start at 15000, below the 10000 header, and must end by 50000, where the footer begins.
// Four rows of 8000 end at 47000 and a fifth would reach 55000, so nine rows split 4, 4 and 1. The
// summary follows the last row at 23000 on page 3, with the total 100 + 200 + ... + 900 = 4500.
void TestPageGenerator::pageBreaksRepeatHeaderAndFooter()
{
    Report report(LayoutReader::fromJson(smallReport(kPaged)));
    QList<QVariantList> values;
    // The group changes after row 3, in the middle of page 1. That page's header therefore prints
    // "A" from row 1, while its footer prints "B" from row 4.
    for (int i = 1; i <= 9; ++i)
        values << QVariantList{i * 100, i <= 3 ? "A" : "B"};
    report.setPipeline("Rows", rows({"QTD", "GRUPO"}, values));
    int headers = 0;
    // The handler changes a component of a different band while the page is being made. Only page
    // 1 lists "Emitido", which holds only if visibility is read when the footer prints and if the
    // header's handler runs before that.
    report.setBandBeforePrint("Header", [&] {
        ++headers;
        // Hidden from the second page on: the footer reads it after the header.
        report.component("Issued").visible = headers == 1;
    });

    COMPARE_LISTING(dumpAll(report),
                    QStringList({
                        "page 1 100000x60000",
                        "text 5000,5000 20000x5000 at 5000,8194 Arial 10 \"Mapa\"",
                        "text 35000,5000 20000x5000 at 35000,8194 Arial 10 \"A\"",
                        "text 5000,15000 10000x4000 at 9114,18194 Arial 10 \"100\"",
                        "line 5132,15000 5132,23000 width 265",
                        "text 5000,23000 10000x4000 at 9114,26194 Arial 10 \"200\"",
                        "line 5132,23000 5132,31000 width 265",
                        "text 5000,31000 10000x4000 at 9114,34194 Arial 10 \"300\"",
                        "line 5132,31000 5132,39000 width 265",
                        "text 5000,39000 10000x4000 at 9114,42194 Arial 10 \"400\"",
                        "line 5132,39000 5132,47000 width 265",
                        "text 5000,50000 20000x4000 at 5000,53194 Arial 10 \"B\"",
                        "text 35000,50000 20000x4000 at 35000,53194 Arial 10 \"Emitido\"",
                        "text 65000,50000 20000x4000 at 65000,53194 Arial 10 \"1\"",
                        "page 2 100000x60000",
                        "text 5000,5000 20000x5000 at 5000,8194 Arial 10 \"Mapa\"",
                        "text 35000,5000 20000x5000 at 35000,8194 Arial 10 \"B\"",
                        "text 5000,15000 10000x4000 at 9114,18194 Arial 10 \"500\"",
                        "line 5132,15000 5132,23000 width 265",
                        "text 5000,23000 10000x4000 at 9114,26194 Arial 10 \"600\"",
                        "line 5132,23000 5132,31000 width 265",
                        "text 5000,31000 10000x4000 at 9114,34194 Arial 10 \"700\"",
                        "line 5132,31000 5132,39000 width 265",
                        "text 5000,39000 10000x4000 at 9114,42194 Arial 10 \"800\"",
                        "line 5132,39000 5132,47000 width 265",
                        "text 5000,50000 20000x4000 at 5000,53194 Arial 10 \"B\"",
                        "text 65000,50000 20000x4000 at 65000,53194 Arial 10 \"2\"",
                        "page 3 100000x60000",
                        "text 5000,5000 20000x5000 at 5000,8194 Arial 10 \"Mapa\"",
                        "text 35000,5000 20000x5000 at 35000,8194 Arial 10 \"B\"",
                        "text 5000,15000 10000x4000 at 9114,18194 Arial 10 \"900\"",
                        "line 5132,15000 5132,23000 width 265",
                        "text 5000,23000 10000x4000 at 5000,26194 Arial 10 \"Total\"",
                        "text 5000,23000 30000x4000 at 19306,26194 Arial 10 \"4.500,000\"",
                        "text 5000,50000 20000x4000 at 5000,53194 Arial 10 \"B\"",
                        "text 65000,50000 20000x4000 at 65000,53194 Arial 10 \"3\"",

                    }));
    // One call per page: the header event must not fire again for a break that is tried and then
    // taken, nor be skipped on the page that holds the summary.
    QCOMPARE(headers, 3);
}

// A header reads the first row printed on its page, a footer the last,
// however the page break fell.
void TestPageGenerator::headerAndFooterReadTheirPagesRows()
{
    // Each row has its own group, so a header or footer that reads the wrong row shows at once.
    // Row 5 is the one that does not fit on page 1, yet that page's footer must still print G4,
    // and G5 belongs to the next header.
    Report report(LayoutReader::fromJson(smallReport(kPaged)));
    QList<QVariantList> values;
    for (int i = 1; i <= 9; ++i)
        values << QVariantList{i * 100, QStringLiteral("G%1").arg(i)};
    report.setPipeline("Rows", rows({"QTD", "GRUPO"}, values));
    QStringList got;
    for (const QString &line : dumpAll(report)) {
        // Keeps page lines and texts that begin with G, which leaves out quantities, captions and
        // page numbers. The first two words and the last are then joined, giving for example: text
        // 35000,5000 "G1". This works because the group values contain no spaces.
        if (line.startsWith(QLatin1String("page ")) || line.contains(QLatin1String("\"G")))
            got << line.section(QLatin1Char(' '), 0, 1) + QLatin1Char(' ') +
                       line.section(QLatin1Char(' '), -1);
    }
    // Page 3 holds a single row, so its header and its footer both read G9, even though the
    // summary prints between them.
    QCOMPARE(got, (QStringList{
                      "page 1 100000x60000", "text 35000,5000 \"G1\"", "text 5000,50000 \"G4\"",
                      "page 2 100000x60000", "text 35000,5000 \"G5\"", "text 5000,50000 \"G8\"",
                      "page 3 100000x60000", "text 35000,5000 \"G9\"", "text 5000,50000 \"G9\""}));
}

// One main row, then a summary with a totals line and two sub-reports: the
// second starts 2 mm below the end of the first.
static const char kSubReports[] = R"(
 {"type":"pageHeader","height":10000,"components":[
  {"kind":"label","name":"Title","caption":"Mapa","width":20000,"height":5000}]},
 {"type":"detail","height":8000,"components":[
  {"kind":"dataText","name":"Qty","field":"QTD","width":10000,"height":4000}]},
 {"type":"pageFooter","height":5000,"components":[
  {"kind":"systemVariable","name":"PageNo","variable":"pageNumber","width":20000,"height":4000}]},
 {"type":"summary","name":"MainSummary","height":30000,"components":[
  {"kind":"label","name":"TotalLabel","caption":"Total","width":10000,"height":4000},
  {"kind":"subReport","name":"First","pipeline":"FirstRows","top":6000,"width":90000,"height":5000,
   "report":{"bands":[
    {"type":"title","height":5000,"components":[
     {"kind":"label","name":"FirstTitle","caption":"Resumo","width":20000,"height":4000}]},
    {"type":"detail","height":4000,"components":[
     {"kind":"dataText","name":"FirstName","field":"NOME","left":1000,"width":20000,"height":4000}]},
    {"type":"summary","name":"FirstSummary","height":4000,"components":[
     {"kind":"runningTotal","name":"FirstTotal","field":"QTD","width":20000,"height":4000,"alignment":"right"}]}]}},
  {"kind":"subReport","name":"Second","pipeline":"SecondRows","shiftRelativeTo":"First","shiftGap":2000,"left":3000,
   "width":50000,"height":5000,"report":{"bands":[
    {"type":"title","height":3000,"components":[
     {"kind":"label","name":"SecondTitle","caption":"Legenda","width":20000,"height":3000}]},
    {"type":"detail","height":3000,"components":[
     {"kind":"dataText","name":"SecondName","field":"NOME","width":20000,"height":3000}]},
    {"type":"summary","height":1000,"components":[
     {"kind":"line","name":"Closing","width":20000,"height":1000}]}]}}]})";

// Binds the three pipelines the sub-report layout needs. The main one gets exactly one row, so the
// summary starts at 15000 + 8000 = 23000. A count of 0 binds a pipeline that has its fields but no
// rows, which is different from leaving it unbound. FirstRows also carries QTD, i * 10, for the
// sub-report's own total.
static void bindSubReportRows(Report &report, int first, int second)
{
    report.setPipeline("Rows", rows({"QTD"}, {{1}}));
    QList<QVariantList> a, b;
    for (int i = 1; i <= first; ++i)
        a << QVariantList{QStringLiteral("Cond %1").arg(i), i * 10};
    for (int i = 1; i <= second; ++i)
        b << QVariantList{QStringLiteral("Leg %1").arg(i)};
    report.setPipeline("FirstRows", rows({"NOME", "QTD"}, a));
    report.setPipeline("SecondRows", rows({"NOME"}, b));
}

// The summary's declared height of 30000 would take it from 23000 to 53000, past the footer at
// 50000, yet it starts on page 1. What moves is the second sub-report by itself, not the whole
// band. Its left offset of 3000 is kept on the new page: 5000 + 3000 = 8000.
void TestPageGenerator::subReportMovesWholeToNextPage()
{
    Report report(LayoutReader::fromJson(smallReport(kSubReports)));
    // The summary's handler refills the second sub-report's rows: the engine
    // must count them when the sub-report starts, not before.
    bindSubReportRows(report, 2, 0);
    // Runs before the summary prints, so the rows bound here replace the empty set from above. If
    // the old count of 0 were used, "Legenda" and its rows would be missing from page 2.
    report.setBandBeforePrint("MainSummary", [&] {
        report.setPipeline("SecondRows", rows({"NOME"}, {{"Leg 1"}, {"Leg 2"}}));
    });

    // First: title 5 + 2 rows of 4 + total 4 = 17 mm from 29 mm, ends at 46.
    // Second needs 3 + 2 x 3 + 1 = 10 mm from 48 mm: past the footer at
    // 50 mm, so it moves whole to the top of the next page.
    COMPARE_LISTING(dumpAll(report),
                    QStringList({
                        "page 1 100000x60000",
                        "text 5000,5000 20000x5000 at 5000,8194 Arial 10 \"Mapa\"",
                        "text 5000,15000 10000x4000 at 5000,18194 Arial 10 \"1\"",
                        "text 5000,23000 10000x4000 at 5000,26194 Arial 10 \"Total\"",
                        "text 5000,29000 20000x4000 at 5000,32194 Arial 10 \"Resumo\"",
                        "text 6000,34000 20000x4000 at 6000,37194 Arial 10 \"Cond 1\"",
                        "text 6000,38000 20000x4000 at 6000,41194 Arial 10 \"Cond 2\"",
                        "text 5000,42000 20000x4000 at 21076,45194 Arial 10 \"30\"",
                        "text 5000,50000 20000x4000 at 5000,53194 Arial 10 \"1\"",
                        "page 2 100000x60000",
                        "text 5000,5000 20000x5000 at 5000,8194 Arial 10 \"Mapa\"",
                        "text 8000,15000 20000x3000 at 8000,18194 Arial 10 \"Legenda\"",
                        "text 8000,18000 20000x3000 at 8000,21194 Arial 10 \"Leg 1\"",
                        "text 8000,21000 20000x3000 at 8000,24194 Arial 10 \"Leg 2\"",
                        "line 8000,24132 28000,24132 width 265",
                        "text 5000,50000 20000x4000 at 5000,53194 Arial 10 \"2\"",
                    }));
}

// The rows sit on both sides of the limit to fix the comparison as inclusive. With a gap of 1000
// the second sub-report ends at 42000 + 1000 + 7000 = 50000, exactly where the body ends, and
// stays.
void TestPageGenerator::subReportThatJustFitsStays_data()
{
    QTest::addColumn<int>("gap");  // micrometres below the first sub-report
    QTest::addColumn<int>("page"); // where the second one's title prints
    // First: 5 + 4 + 4 = 13 mm from 29, ends at 42; the second needs 7 mm
    // and the body ends at 50 mm.
    QTest::newRow("ends on the body's last line: stays") << 1000 << 1;
    // 42000 + 1500 + 7000 = 50500, so even its title, which would fit, must not be left behind on
    // page 1.
    QTest::newRow("half a millimetre past it: moves whole") << 1500 << 2;
    // Ends at 50001, one unit too far. This rules out any tolerance in the fit test.
    QTest::newRow("a micrometre past it: moves whole") << 1001 << 2;
}

void TestPageGenerator::subReportThatJustFitsStays()
{
    QFETCH(int, gap);
    QFETCH(int, page);
    QByteArray layout(kSubReports);
    // Edits the layout as text before it is parsed, so the search string must match kSubReports
    // character for character. If the layout's spacing or value changes, nothing is replaced and
    // the gap stays 2000. The second sub-report then ends at 51000 and moves, and the row that
    // expects page 1 fails.
    layout.replace("\"shiftGap\":2000", "\"shiftGap\":" + QByteArray::number(gap));
    Report report(LayoutReader::fromJson(smallReport(layout)));
    bindSubReportRows(report, 1, 1);
    int titlePage = 0;
    // Counts page lines up to the one that holds the second sub-report's title, so the counter
    // stops at that title's page number, starting from 1.
    for (const QString &line : dumpAll(report)) {
        if (line.startsWith(QLatin1String("page ")))
            ++titlePage;
        if (line.endsWith(QLatin1String("\"Legenda\"")))
            break;
    }
    QCOMPARE(titlePage, page);
}

// Without rows the first sub-report leaves out its title and its summary as well. Neither its
// printed height nor its designed 5000 counts for the shift: the second starts at 29000 + 2000 =
// 31000, not at 36000.
void TestPageGenerator::shiftFollowsEmptySubReport()
{
    Report report(LayoutReader::fromJson(smallReport(kSubReports)));
    bindSubReportRows(report, 0, 1);
    // The first prints nothing; the second starts 2 mm below where it stood.
    COMPARE_LISTING(dumpAll(report),
                    QStringList({
                        "page 1 100000x60000",
                        "text 5000,5000 20000x5000 at 5000,8194 Arial 10 \"Mapa\"",
                        "text 5000,15000 10000x4000 at 5000,18194 Arial 10 \"1\"",
                        "text 5000,23000 10000x4000 at 5000,26194 Arial 10 \"Total\"",
                        "text 8000,31000 20000x3000 at 8000,34194 Arial 10 \"Legenda\"",
                        "text 8000,34000 20000x3000 at 8000,37194 Arial 10 \"Leg 1\"",
                        "line 8000,37132 28000,37132 width 265",
                        "text 5000,50000 20000x4000 at 5000,53194 Arial 10 \"1\"",
                    }));
}

// On page 2 the title takes 15000 to 18000 and ten rows of 3000 end at 48000. Row 11 would end at
// 51000, past 50000, so it opens page 3 at 15000. The sub-report's title is not repeated there,
// while the main report's header and footer are.
void TestPageGenerator::longSubReportBreaksAcrossPages()
{
    Report report(LayoutReader::fromJson(smallReport(kSubReports)));
    // Fourteen rows make the second sub-report 46000 high, more than the 35000 of an empty page
    // body. Moving it whole could never make it fit, so the engine has to break it instead of
    // moving it on forever.
    bindSubReportRows(report, 1, 14);
    // 3 + 14 x 3 + 1 = 46 mm: it does not fit in the 6 mm left below the
    // first, so it starts on the next page, and being longer than a page
    // body (35 mm) it breaks between rows there.
    COMPARE_LISTING(dumpAll(report),
                    QStringList({
                        "page 1 100000x60000",
                        "text 5000,5000 20000x5000 at 5000,8194 Arial 10 \"Mapa\"",
                        "text 5000,15000 10000x4000 at 5000,18194 Arial 10 \"1\"",
                        "text 5000,23000 10000x4000 at 5000,26194 Arial 10 \"Total\"",
                        "text 5000,29000 20000x4000 at 5000,32194 Arial 10 \"Resumo\"",
                        "text 6000,34000 20000x4000 at 6000,37194 Arial 10 \"Cond 1\"",
                        "text 5000,38000 20000x4000 at 21076,41194 Arial 10 \"10\"",
                        "text 5000,50000 20000x4000 at 5000,53194 Arial 10 \"1\"",
                        "page 2 100000x60000",
                        "text 5000,5000 20000x5000 at 5000,8194 Arial 10 \"Mapa\"",
                        "text 8000,15000 20000x3000 at 8000,18194 Arial 10 \"Legenda\"",
                        "text 8000,18000 20000x3000 at 8000,21194 Arial 10 \"Leg 1\"",
                        "text 8000,21000 20000x3000 at 8000,24194 Arial 10 \"Leg 2\"",
                        "text 8000,24000 20000x3000 at 8000,27194 Arial 10 \"Leg 3\"",
                        "text 8000,27000 20000x3000 at 8000,30194 Arial 10 \"Leg 4\"",
                        "text 8000,30000 20000x3000 at 8000,33194 Arial 10 \"Leg 5\"",
                        "text 8000,33000 20000x3000 at 8000,36194 Arial 10 \"Leg 6\"",
                        "text 8000,36000 20000x3000 at 8000,39194 Arial 10 \"Leg 7\"",
                        "text 8000,39000 20000x3000 at 8000,42194 Arial 10 \"Leg 8\"",
                        "text 8000,42000 20000x3000 at 8000,45194 Arial 10 \"Leg 9\"",
                        "text 8000,45000 20000x3000 at 8000,48194 Arial 10 \"Leg 10\"",
                        "text 5000,50000 20000x4000 at 5000,53194 Arial 10 \"2\"",
                        "page 3 100000x60000",
                        "text 5000,5000 20000x5000 at 5000,8194 Arial 10 \"Mapa\"",
                        "text 8000,15000 20000x3000 at 8000,18194 Arial 10 \"Leg 11\"",
                        "text 8000,18000 20000x3000 at 8000,21194 Arial 10 \"Leg 12\"",
                        "text 8000,21000 20000x3000 at 8000,24194 Arial 10 \"Leg 13\"",
                        "text 8000,24000 20000x3000 at 8000,27194 Arial 10 \"Leg 14\"",
                        "line 8000,27132 28000,27132 width 265",
                        "text 5000,50000 20000x4000 at 5000,53194 Arial 10 \"3\"",
                    }));
}

// The second row shows that growth is not just for wrapped text. One line is 3942 high in a box of
// 3000, so the band ends at 500 + 3942 = 4442 instead of 4000, and its rule runs from 17326 to
// 21768. The 500 that the design leaves below the text box is not added to a grown band.
void TestPageGenerator::bandGrowthCarriesFullHeightLines()
{
    Report report(LayoutReader::fromJson(smallReport(R"(
 {"type":"detail","height":4000,"grows":true,"components":[
  {"kind":"dataText","name":"Text","field":"NOME","left":2000,"top":500,"width":25000,"height":3000,"wordWrap":true},
  {"kind":"line","name":"Rule","orientation":"vertical","fullHeight":true,"width":1000},
  {"kind":"line","name":"Short","orientation":"vertical","left":30000,"top":500,"width":1000,"height":3000}]})")));
    // The first text needs three lines in a width of 25000 and the second needs one, so one
    // listing shows growth by different amounts and the position of the row that follows.
    report.setPipeline("Rows", rows({"NOME"}, {{"Miúdos de exportação congelados"}, {"Rim"}}));
    // The first row takes three lines of 3,942: its band grows to 12,326 and
    // its rule with it, the fixed line does not, and the next row follows.
    COMPARE_LISTING(dumpAll(report),
                    QStringList({
                        "page 1 100000x60000",
                        "text 7000,5500 25000x3942 at 7000,8694 Arial 10 \"Miúdos de\"",
                        "text 7000,9442 25000x3942 at 7000,12636 Arial 10 \"exportação\"",
                        "text 7000,13384 25000x3942 at 7000,16578 Arial 10 \"congelados\"",
                        "line 5132,5000 5132,17326 width 265",
                        "line 35132,5500 35132,8500 width 265",
                        "text 7000,17826 25000x3942 at 7000,21020 Arial 10 \"Rim\"",
                        "line 5132,17326 5132,21768 width 265",
                        "line 35132,17826 35132,20826 width 265",
                    }));
}

// An empty main pipeline gives a page with nothing on it, not even the fixed "Mapa" caption of the
// header. The sub-report pipelines do have rows, which shows that the main rows alone decide.
void TestPageGenerator::noRowsGiveOneBlankPage()
{
    Report report(LayoutReader::fromJson(smallReport(kSubReports)));
    bindSubReportRows(report, 2, 2);
    // Binding the same name again replaces the single row that bindSubReportRows has just set. The
    // field list stays, so the fields can still be resolved.
    report.setPipeline("Rows", rows({"QTD"}, {}));
    bool summaryRan = false;
    report.setBandBeforePrint("MainSummary", [&] { summaryRan = true; });
    COMPARE_LISTING(dumpAll(report), QStringList({"page 1 100000x60000"}));
    // The blank listing alone would not tell whether the summary ran and printed nothing, so the
    // handler's flag settles that its event did not fire either.
    QVERIFY(!summaryRan);
}

// Generating the same Report twice must start from the beginning: the rows are read again and the
// running total is cleared. A total carried over would print 24,000 the second time and the
// listings would differ.
void TestPageGenerator::everyGenerationRerunsEventsAndTotals()
{
    Report report(LayoutReader::fromJson(smallReport(kPaged)));
    report.setPipeline("Rows", rows({"QTD", "GRUPO"}, {{5, "A"}, {7, "A"}}));
    int runs = 0;
    report.setBeforePrint([&] { ++runs; });
    const QStringList first = dumpAll(report);
    const QStringList second = dumpAll(report);
    // The report's own before-print event fires once for each dumpAll, not once for the life of
    // the Report.
    QCOMPARE(runs, 2);
    // The total 5 + 7 = 12 is checked by its full line, so two equal but wrong listings cannot
    // pass. It stands at 15000 + 2 x 8000 = 31000, below the two rows.
    QVERIFY(first.contains("text 5000,31000 30000x4000 at 24210,34194 Arial 10 \"12,000\""));
    QCOMPARE(second, first);
}

// The messages are compared word for word, so a change in the engine's wording has to be made here
// as well.
void TestPageGenerator::badBindingsAreClearErrors_data()
{
    QTest::addColumn<QString>("pipeline");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QString>("message");
    // Rows are bound, but under a name the layout does not use, so the main pipeline "Rows" itself
    // stays without data.
    QTest::newRow("main pipeline not bound")
        << "Other" << QStringList{"QTD", "GRUPO"}
        << "O pipeline \"Rows\" não está ligado a nenhum conjunto de dados.";
    // Both the header and the footer read GRUPO. The message names HeaderGroup, the first of the
    // two in the layout.
    QTest::newRow("unknown field")
        << "Rows" << QStringList{"QTD", "GRUPOS"}
        << "O campo \"GRUPO\" de \"HeaderGroup\" não existe no pipeline \"Rows\".";
}

void TestPageGenerator::badBindingsAreClearErrors()
{
    QFETCH(QString, pipeline);
    QFETCH(QStringList, fields);
    QFETCH(QString, message);
    Report report(LayoutReader::fromJson(smallReport(kPaged)));
    // Stands outside the try block on purpose of the check: binding unsuitable rows must succeed,
    // and the error is expected when the pages are generated.
    report.setPipeline(pipeline, rows(fields, {{1, "A"}}));
    try {
        dumpAll(report);
        // QFAIL records the failure and returns. It throws nothing, so the handler below does not
        // catch it.
        QFAIL("no error");
    } catch (const ReportError &e) {
        QCOMPARE(e.message(), message);
    }
    // A mistyped name must throw at the call itself. Creating a new component or ignoring the
    // handler would hide the mistake until someone misses the output.
    QVERIFY_THROWS_EXCEPTION(ReportError, report.component("NoSuchThing"));
    QVERIFY_THROWS_EXCEPTION(ReportError, report.setBandBeforePrint("NoSuchBand", [] {}));
    QVERIFY_THROWS_EXCEPTION(ReportError, report.setDeviceType("Fax"));
}

// At four rows a page, 1000 rows make at least 250 pages. The header's handler serves as a probe:
// a count of 1 after the first nextPage shows that no later page was made in advance.
void TestPageGenerator::generatesOnlyWhatIsAskedFor()
{
    Report report(LayoutReader::fromJson(smallReport(kPaged)));
    QList<QVariantList> values;
    for (int i = 0; i < 1000; ++i)
        values << QVariantList{i, "A"};
    report.setPipeline("Rows", rows({"QTD", "GRUPO"}, values));
    int headers = 0;
    report.setBandBeforePrint("Header", [&] { ++headers; });
    PageGenerator generator(report);
    generator.nextPage();
    QCOMPARE(headers, 1);
    // Rows are left after page 1, so the generator has to report that more can be asked for.
    QVERIFY(!generator.atEnd());
}

// The same layout runs with and without its neighbour. The second case proves that the neighbour
// causes the smaller font, and that the text is really too wide for the space in between.
void TestPageGenerator::selfSizingTextsKeepClearOfTheNextText_data()
{
    QTest::addColumn<bool>("pageNumberShown");
    QTest::newRow("page number beside it") << true;
    QTest::newRow("page number hidden: room enough") << false;
}

// A footer's issue moment in a 12-hour locale grows past its box: it stops
// short of the page number instead of running into it.
void TestPageGenerator::selfSizingTextsKeepClearOfTheNextText()
{
    // The date's box runs from 15000 to 35000 and the page number's box starts at 36000. The date
    // and time may grow past its own box, but not past that second edge while the page number is
    // shown.
    QFETCH(bool, pageNumberShown);
    Report report(LayoutReader::fromJson(smallReport(R"(
 {"type":"detail","height":4000,"components":[
  {"kind":"systemVariable","name":"When","variable":"printDateTime","left":10000,"width":20000,"height":3440,"font":{"size":8},"autoSize":true},
  {"kind":"systemVariable","name":"PageNo","variable":"pageNumberDesc","left":31000,"width":11000,"height":3440,"font":{"size":8},"alignment":"right","autoSize":true}]})")));
    report.setPipeline("Rows", rows({"QTD"}, {{1}}));
    // The locale is set on this report, in place of the Brazilian one the other tests rely on. It
    // adds "PM" and so makes the text longer.
    report.setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    // The explicit pattern wins over the US month-first order. Day 15 cannot be a month, so a
    // swapped date would show in the text comparison below.
    report.setShortDatePattern(QStringLiteral("dd/mm/yyyy"));
    report.setPrintDateTime(QDateTime(QDate(2026, 12, 15), QTime(12, 59, 59)));
    report.component("PageNo").visible = pageNumberShown;
    PageGenerator generator(report);
    const Page page = generator.nextPage();
    // The pointers refer to items inside page, so page must outlive them and must not be changed
    // while they are in use.
    QList<const TextRun *> runs;
    for (const Primitive &item : page.items) {
        if (const auto *t = std::get_if<TextRun>(&item))
            runs << t;
    }
    // A hidden component gives no text run at all, not an empty one. The count is checked first
    // because the lines below index runs[0] and, when the number is shown, runs[1].
    QCOMPARE(runs.size(), pageNumberShown ? 2 : 1);
    const TextRun &when = *runs[0];
    QCOMPARE(when.text, QStringLiteral("15/12/2026 12:59:59 PM"));
    // Measured with the size the run really has, which may be smaller than the designed 8, so the
    // result is the right end of the text as drawn.
    const int end =
        when.x + FontCatalog::instance().face(when.font).width(when.text, when.font.pointSize);
    if (pageNumberShown) {
        // The limit is the left edge of the page number's box, 36000. The right-aligned "Page 1"
        // is 8945 wide at this size and starts later, at 47000 - 8945 = 38055, so a gap remains
        // between the two.
        QVERIFY(end <= 5000 + 31000);
        // The text is made to fit by a smaller font, with 5 pt as the lower limit. The page number
        // keeps its full 8 pt, so only the text that grows gives way.
        QVERIFY(when.font.pointSize < 8 && when.font.pointSize >= 5);
        QCOMPARE(runs[1]->text, QStringLiteral("Page 1"));
        QCOMPARE(runs[1]->font.pointSize, 8.0);
    } else {
        QCOMPARE(when.font.pointSize, 8.0);
        // With nothing beside it the text keeps 8 pt and runs past 36000, which also confirms that
        // this moment is long enough for the test to mean something.
        QVERIFY(end > 5000 + 31000);
    }
}

// The weight column and the totals line of a listing, as wide as the report
// that prints plant totals draws them.
static const char kNumbers[] = R"(
 {"type":"detail","height":4000,"components":[
  {"kind":"dataText","name":"Weight","field":"PESO","format":"#,0.000;-#,0.000","left":20000,"width":13495,"height":3175,"font":{"size":7},"alignment":"right"},
  {"kind":"dataText","name":"Pieces","field":"PECAS","left":40000,"width":7409,"height":3175,"font":{"size":7}},
  {"kind":"dataText","name":"Name","field":"NOME","left":50000,"width":5000,"height":3175,"font":{"size":7}}]},
 {"type":"summary","height":4000,"components":[
  {"kind":"runningTotal","name":"Total","field":"PESO","format":"#,0.000;-#,0.000","left":20000,"width":14552,"height":3440,"font":{"size":8,"bold":true},"alignment":"right"}]})";

// The three numbers of a row are the weight, the piece count and the total. The weight is bound in
// two equal rows, so the total is twice the weight: 12345.5 gives 24.691,000.
void TestPageGenerator::numbersAreNeverCut_data()
{
    QTest::addColumn<double>("weight");
    // Qt Test checks the type of each value against its column, so the piece counts need the LL
    // suffix and the weights must be written as doubles.
    QTest::addColumn<qlonglong>("pieces");
    QTest::addColumn<QStringList>("numbers");
    QTest::newRow("fits: printed as designed")
        << 12345.5 << 7LL << QStringList{"12.345,500", "7", "24.691,000"};
    // The weight goes from five digits before the comma to six in the total, and the piece count
    // outgrows its narrow box.
    QTest::newRow("a 100-tonne day")
        << 50000.25 << 1234567LL << QStringList{"50.000,250", "1234567", "100.000,500"};
    QTest::newRow("over a million kilograms in one row")
        << 1234567.892 << 12LL << QStringList{"1.234.567,892", "12", "2.469.135,784"};
    QTest::newRow("negative") << -1234567.892 << -123456789LL
                              << QStringList{"-1.234.567,892", "-123456789", "-2.469.135,784"};
    // Far too wide for the designed box. It tests the case where a smaller font may not be enough,
    // since the size must not go below 5 pt while every digit still has to lie inside the clip
    // box.
    QTest::newRow("beyond any plant: still every digit")
        << 1.0e12 << 1LL << QStringList{"1.000.000.000.000,000", "1", "2.000.000.000.000,000"};
}

// A number wider than its box is printed whole, every digit inside what is
// drawn, never cut to a different valid-looking number; a right-aligned one
// keeps the column's right edge and baseline. Texts are still cut.
void TestPageGenerator::numbersAreNeverCut()
{
    QFETCH(double, weight);
    QFETCH(qlonglong, pieces);
    QFETCH(QStringList, numbers);
    Report report(LayoutReader::fromJson(smallReport(kNumbers)));
    report.setPipeline(
        "Rows", rows({"PESO", "PECAS", "NOME"}, {{weight, pieces, "FIGADO BOVINO CONGELADO"},
                                                 {weight, pieces, "FIGADO BOVINO CONGELADO"}}));
    PageGenerator generator(report);
    // Two rows and the summary, 4000 high each, end at 17000, so the first page holds everything
    // and no further page is needed.
    const Page page = generator.nextPage();
    QStringList printed;
    for (const Primitive &item : page.items) {
        const auto *t = std::get_if<TextRun>(&item);
        if (!t)
            continue;
        const int width = FontCatalog::instance().face(t->font).width(t->text, t->font.pointSize);
        // The name keeps its whole string in the run, and the narrower clip box does the cutting.
        // It is skipped afterwards so that printed collects numbers alone.
        if (t->text.startsWith(QLatin1String("FIGADO"))) {
            QVERIFY(width > t->clip.width());
            continue;
        }
        printed << t->text;
        // Checked against the clip box of the run, not the designed box, so the clip may be
        // widened for a long number. The page listing is printed on failure to show which run
        // sticks out.
        QVERIFY2(t->x >= t->clip.left() && t->x + width <= t->clip.left() + t->clip.width(),
                 qPrintable(page.dump().join('\n')));
        QVERIFY(t->font.pointSize >= 5);
        // The comma picks out the weights and the total, which have three decimals. Piece counts
        // have no format and print plain, as in "1234567", and they are left-aligned, so the
        // checks on the right edge do not apply to them.
        if (t->text.contains(QLatin1Char(','))) {
            // Right-aligned: ends where the box ends, on the designed baseline.
            const bool total = t->font.bold;
            // Page margin plus the component's left plus its designed width: 38495 for a weight
            // and 39552 for the total. Bold tells them apart, as the total is the one bold
            // component in this layout.
            const int right = 5000 + 20000 + (total ? 14552 : 13495);
            // One micrometre is allowed for rounding the text's width and position to whole units.
            QVERIFY(std::abs(t->x + width - right) <= 1);
            // Describes the font as designed, not as printed. A number set in a smaller font must
            // still stand on the baseline of the designed size, or it would sit higher than its
            // neighbours in the row. For 7 pt that is 2236 below the top of the box.
            const FontSpec designed{QStringLiteral("Arial"), total ? 8.0 : 7.0, total};
            QCOMPARE(t->baseline - t->clip.top(),
                     FontCatalog::instance().face(designed).ascent(designed.pointSize));
        }
    }
    // Fixes the order as well as the digits: weight and pieces of the first row, the same for the
    // second, then the total from the summary.
    QCOMPARE(printed, (QStringList{numbers[0], numbers[1], numbers[0], numbers[1], numbers[2]}));
}

// The class uses Q_OBJECT inside a .cpp file, so the code moc generates for it has to be included
// here, after the class definition. Without the include the test does not link.
QTEST_MAIN(TestPageGenerator)
#include "tst_PageGenerator.moc"
