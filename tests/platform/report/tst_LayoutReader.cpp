/*
 * Feeds JSON layouts to LayoutReader and checks both sides of its contract: a good layout becomes
 * the expected page, bands and components, and a bad one throws a ReportError whose message names
 * the trouble and often its place. The good case is one layout read field by field; the bad ones
 * are rows of a table, each pairing some JSON with a piece of the message it must bring. Where a
 * message lists band kinds, the expected text is built from the reader's own band table, so a new
 * band needs no change here.
 */
#include "ReportFixtures.h"
#include "platform/report/BandFacts.h"
#include "platform/report/ReportError.h"

#include <QtTest>

using namespace report;

// The band kinds as the reader's messages list them, from the band table: in
// print order by their titles, or the layout types a sub-report may have.
static QString bandTitles()
{
    QStringList titles;
    // The table's own order is kept, as the message gives the titles in print order; sorting them
    // here would break the comparison.
    for (const BandFacts &facts : bandTable)
        titles << QString::fromUtf8(facts.title);
    return titles.join(QStringLiteral(", "));
}

static QString subReportTypes()
{
    QStringList types;
    for (const BandFacts &facts : bandTable) {
        if (facts.inSubReport)
            types << QString::fromLatin1(facts.type);
    }
    return types.join(QStringLiteral(", "));
}

// A valid band by itself. The duplicate name test uses it twice, once turned into a title band, so
// that the name "L" is the one thing wrong.
static const char kLabel[] =
    R"({"type":"detail","height":4000,"components":[{"kind":"label","name":"L","caption":"x"}]})";

class TestLayoutReader : public QObject
{
    Q_OBJECT
private slots:
    void readsPageAndBands();
    void rejectsBadLayouts_data();
    void rejectsBadLayouts();
    void missingFile();
};

// Covers values taken from the JSON as well as those the reader fills in when a key is left out.
void TestLayoutReader::readsPageAndBands()
{
    const ReportLayout layout = LayoutReader::fromJson(R"({
        "format": "banded-report/1", "documentName": "Mapa", "pipeline": "Rows",
        "page": {"paperName": "A4", "width": 210000, "height": 297000,
                 "orientation": "landscape", "margins": {"left": 6350, "top": 7000}},
        "bands": [
          {"type": "pageHeader", "height": 50800, "grows": true, "components": [
            {"kind": "dataText", "name": "D", "field": "PESO", "format": "#,0.000",
             "alignment": "right", "autoSize": true, "font": {"size": 8, "bold": true}},
            {"kind": "line", "name": "V", "orientation": "vertical", "position": "right",
             "fullHeight": true}]},
          {"type": "summary", "height": 1000, "components": [
            {"kind": "subReport", "name": "S", "pipeline": "Other",
             "report": {"bands": [{"type": "detail", "height": 100}]}}]}]})");
    QCOMPARE(layout.documentName, QStringLiteral("Mapa"));
    // The paper is given upright, 210 x 297 mm, and "landscape" turns it: width and height change
    // places.
    QCOMPARE(layout.page.width, 297000);
    QCOMPARE(layout.page.height, 210000);
    QCOMPARE(layout.page.marginTop, 7000);
    // The JSON gives the left and top margins alone; the right one must still come out at 6350,
    // which leaves 297,000 - 12,700 = 284,300 to print on.
    QCOMPARE(layout.page.marginRight, 6350);
    QCOMPARE(layout.page.printableWidth(), 297000 - 2 * 6350);
    QCOMPARE(layout.bands.size(), size_t(2));
    const Component &d = layout.bands[0].components[0];
    QCOMPARE(d.kind, ComponentKind::DataText);
    QCOMPARE(d.alignment, TextAlignment::Right);
    QVERIFY(d.autoSize);
    QCOMPARE(d.font.pointSize, 8.0);
    QVERIFY(d.font.bold);
    // "right" on a vertical line is stored as End, a value that does not depend on the line's
    // direction.
    QCOMPARE(layout.bands[0].components[1].position, LinePosition::End);
    const Component &s = layout.bands[1].components[0];
    QVERIFY(s.child);
    // The sub-report's pipeline is written beside "report", not inside it, and has to reach the
    // child layout. "noRows" is not given, so Nothing is the default for a child.
    QCOMPARE(s.child->pipeline, QStringLiteral("Other"));
    QCOMPARE(s.child->noRows, NoRowsBehaviour::Nothing);
}

void TestLayoutReader::rejectsBadLayouts_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("message");

    QTest::newRow("malformed JSON") << QByteArray("{\"bands\": [") << "JSON malformado";
    QTest::newRow("not an object") << QByteArray("[]") << "esperado um objeto";
    QTest::newRow("no pipeline") << QByteArray(
                                        R"({"page":{"width":1000,"height":1000},"bands":[]})")
                                 << "falta \"pipeline\"";
    // The band has no "height" either, but the misspelt key is what must be named, since that is
    // what the layout's writer has to correct.
    QTest::newRow("typo in a key")
        << smallReport(R"({"type":"detail","hieght":4000})") << "chave desconhecida \"hieght\"";
    QTest::newRow("unknown band") << smallReport(R"({"type":"groupHeader","height":4000})")
                                  << "\"type\" deve ser um de";
    // The place is part of what is expected: bands and components are counted from 0, and a nested
    // one gives its whole path, as in the sub-report row further down.
    QTest::newRow("unknown component kind")
        << smallReport(
               R"({"type":"detail","height":4000,"components":[{"kind":"memo","name":"M"}]})")
        << "bands[0].components[0]): \"kind\" deve ser um de";
    QTest::newRow("data text without field")
        << smallReport(
               R"({"type":"detail","height":4000,"components":[{"kind":"dataText","name":"D"}]})")
        << "falta \"field\"";
    QTest::newRow("component without name")
        << smallReport(R"({"type":"detail","height":4000,"components":[{"kind":"label"}]})")
        << "falta \"name\"";
    // The title band comes first in print order, so the order check has nothing to say. The names
    // clash across two bands: they must be unique in the report, not just within a band.
    QTest::newRow("duplicate name")
        << smallReport(QByteArray(kLabel).replace("detail", "title") + "," + kLabel)
        << "nome repetido \"L\"";
    QTest::newRow("fractional micrometres")
        << smallReport(R"({"type":"detail","height":40.5})") << "inteiro em micrômetros";
    // 1e37 is a whole number, so a test for fractions lets it pass. The range has to be checked
    // before the conversion, as turning a double too large for an int into one is undefined in
    // C++.
    QTest::newRow("micrometres beyond any integer")
        << smallReport(R"({"type":"detail","height":1e37})") << "inteiro em micrômetros";
    QTest::newRow("bands out of print order")
        << smallReport(R"({"type":"summary","height":1},{"type":"detail","height":1})")
        << "fora da ordem de impressão";
    // One message serves both a repeated band and a wrong order; this row also pins the list of
    // titles that it ends with.
    QTest::newRow("repeated band, the print order named")
        << smallReport(R"({"type":"detail","height":1},{"type":"detail","height":1})")
        << "bandas repetidas ou fora da ordem de impressão (" + bandTitles() + ")";
    QTest::newRow("page header in a sub-report")
        << smallReport(
               R"({"type":"summary","height":4000,"components":[{"kind":"subReport","name":"S","pipeline":"P","report":{"bands":[{"type":"pageHeader","height":1}]}}]})")
        << "components[0].report.bands[0]): \"type\" deve ser um de: " + subReportTypes();
    // "caption" is a good key on a label but not on a data text: keys are checked by the
    // component's kind, not against one common list. The next row does the same for "wordWrap".
    QTest::newRow("key of another kind")
        << smallReport(
               R"({"type":"detail","height":4000,"components":[{"kind":"dataText","name":"D","field":"F","caption":"x"}]})")
        << "chave desconhecida \"caption\"";
    QTest::newRow("word wrap on a system variable")
        << smallReport(
               R"({"type":"detail","height":4000,"components":[{"kind":"systemVariable","name":"V","variable":"pageNumber","wordWrap":true}]})")
        << "chave desconhecida \"wordWrap\"";
    QTest::newRow("system variable without variable")
        << smallReport(
               R"({"type":"detail","height":4000,"components":[{"kind":"systemVariable","name":"V"}]})")
        << "falta \"variable\"";
    QTest::newRow("bad colour")
        << smallReport(
               R"({"type":"detail","height":4000,"components":[{"kind":"rectangle","name":"R","fill":"grey"}]})")
        << "\"fill\" deve ser uma cor";
    QTest::newRow("sub-report outside the summary")
        << smallReport(
               R"({"type":"detail","height":4000,"components":[{"kind":"subReport","name":"S","pipeline":"P","report":{"bands":[]}}]})")
        << "banda de resumo";
    // No sub-report is named "X". The reference must be to one that stands earlier, which also
    // rules out circles.
    QTest::newRow("shift below an unknown sub-report")
        << smallReport(
               R"({"type":"summary","height":4000,"components":[{"kind":"subReport","name":"S","pipeline":"P","shiftRelativeTo":"X","report":{"bands":[]}}]})")
        << "não é um sub-relatório anterior";
    // The limit case: 10,000 - 2 x 5,000 leaves exactly 0, which must be refused just as a
    // negative width would be.
    QTest::newRow("margins leave no room")
        << QByteArray(
               R"({"pipeline":"P","page":{"width":10000,"height":10000,"margins":5000},"bands":[]})")
        << "não deixam área";
}

void TestLayoutReader::rejectsBadLayouts()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, message);
    try {
        LayoutReader::fromJson(json);
        QFAIL("no error");
    } catch (const ReportError &e) {
        // A piece of the message is enough here, so the wording around it may change; the opening
        // words below are fixed for every row.
        QVERIFY2(e.message().contains(message), qPrintable(e.message()));
        QVERIFY(e.message().startsWith(QStringLiteral("Layout de relatório inválido")));
    }
}

void TestLayoutReader::missingFile()
{
    // A file that cannot be opened must give the same type of error as a bad layout, so that
    // callers have one type to catch.
    QVERIFY_THROWS_EXCEPTION(ReportError, LayoutReader::fromFile("/nonexistent/layout.json"));
}

// Reading a layout draws nothing and measures no text, so the test runs without a GUI application
// or a display.
QTEST_GUILESS_MAIN(TestLayoutReader)
#include "tst_LayoutReader.moc"
