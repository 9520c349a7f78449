/*
 * Prints small reports from a RowSet read through a RowSetSource and compares the texts on the
 * pages. Each test loads the row set, binds the source to the layout's "Rows" pipeline, dumps the
 * pages and keeps what stands between the first two quotes of the lines that start with "text".
 * The source follows the row set it was made with, so the row set is declared before the source
 * and the report that read it.
 */
#include "ReportFixtures.h"
#include "platform/data/Decimal.h"
#include "platform/data/RowSet.h"
#include "platform/report/ReportError.h"
#include "platform/report/RowSetSource.h"

#include <QtTest>

using namespace report;
using data::FieldType;

class TestRowSetSource : public QObject
{
    Q_OBJECT
private slots:
    void readsRowSetInPlace();
    void nullDecimalPrintsNothing();
};

void TestRowSetSource::readsRowSetInPlace()
{
    useBrazilianLocale();
    data::Decimal::registerMetaType();
    data::RowSet rowSet;
    // Made while the row set is still empty: the count goes from 0 to 1 after the load below
    // without a new source, so nothing may be copied here.
    auto source = std::make_shared<RowSetSource>(rowSet);
    QCOMPARE(source->rowCount(), 0);

    rowSet.load({{"codigo", FieldType::FmtBCD, 10, 0},
                 {"PESO", FieldType::BCD, 12, 3},
                 {"DATA_ABATE", FieldType::DateTime}},
                {{QVariant::fromValue(data::Decimal(1234)),
                  QVariant::fromValue(data::Decimal::fromString("-1234.5")),
                  QDateTime(QDate(2024, 3, 7), QTime())}});
    // Field names match in either case: the field loaded as "codigo" is found as "CODIGO", and
    // "PESO" as "peso".
    QCOMPARE(source->fieldIndex("CODIGO"), 0);
    QCOMPARE(source->fieldIndex("peso"), 1);
    QCOMPARE(source->rowCount(), 1);
    // Exact decimals reach the report as plain numbers: the one with scale 0 as a 64-bit integer,
    // the one with scale 3 as a double.
    QCOMPARE(source->value(0, 0).typeId(), QMetaType::LongLong);
    QCOMPARE(source->value(0, 1).typeId(), QMetaType::Double);

    Report report(LayoutReader::fromJson(smallReport(R"(
 {"type":"detail","height":4000,"components":[
  {"kind":"dataText","name":"Code","field":"CODIGO","width":20000,"height":3000},
  {"kind":"dataText","name":"Weight","field":"PESO","format":"#,0.000;-#,0.000","left":20000,"width":20000,"height":3000},
  {"kind":"dataText","name":"Day","field":"DATA_ABATE","format":"dd/mm/yyyy","left":40000,"width":20000,"height":3000}]})")));
    report.setPipeline("Rows", source);
    QStringList texts;
    for (const QString &line : dumpAll(report))
        if (line.startsWith("text"))
            texts << line.section('"', 1, 1);
    // The Brazilian locale swaps the separators of the format: -1234.5 under "-#,0.000" prints as
    // "-1.234,500".
    QCOMPARE(texts, QStringList({"1234", "-1.234,500", "07/03/2024"}));

    // A closed row set has no fields: a clear error, not a crash.
    rowSet.close();
    QCOMPARE(source->rowCount(), 0);
    QVERIFY_THROWS_EXCEPTION(ReportError, dumpAll(report));

    // Reopened with other rows: the next generation sees them.
    rowSet.load({{"CODIGO", FieldType::Int32},
                 {"PESO", FieldType::Double},
                 {"DATA_ABATE", FieldType::DateTime}},
                {{7, 0.5, QDateTime(QDate(2024, 3, 8), QTime())},
                 {8, 1.25, QDateTime(QDate(2024, 3, 8), QTime())}});
    // The quotes in the filter make it match the code 8 alone, not the 8 in "08/03/2024". The
    // field types changed too, and the pipeline was not bound again.
    QCOMPARE(dumpAll(report).filter("\"8\"").size(), 1);
}

// A null exact decimal is no zero: its box stays empty and the total skips it.
void TestRowSetSource::nullDecimalPrintsNothing()
{
    useBrazilianLocale();
    data::RowSet rowSet;
    // PESO is declared with scale 0 but holds 2.5, and the fraction must survive to the page as
    // "2,500".
    rowSet.load({{"ID", FieldType::Int32}, {"PESO", FieldType::FmtBCD, 38, 0}},
                {{1, QVariant::fromValue(data::Decimal::fromString("2.5"))},
                 {2, QVariant()},
                 {3, QVariant::fromValue(data::Decimal(1))}});
    auto source = std::make_shared<RowSetSource>(rowSet);
    QVERIFY(source->value(1, 1).isNull());
    Report report(LayoutReader::fromJson(smallReport(R"(
 {"type":"detail","height":4000,"components":[
  {"kind":"dataText","name":"Id","field":"ID","width":10000,"height":3000},
  {"kind":"dataText","name":"Weight","field":"PESO","format":"#,0.000","left":20000,"width":20000,"height":3000}]},
 {"type":"summary","height":4000,"components":[
  {"kind":"runningTotal","name":"Total","field":"PESO","format":"#,0.000","width":20000,"height":3000}]})")));
    report.setPipeline("Rows", source);
    QStringList texts;
    for (const QString &line : dumpAll(report))
        if (line.startsWith("text"))
            texts << line.section('"', 1, 1);
    // Row 2 gives its Id and no text for the weight, so "2" is followed directly by "3". The total
    // is 2.5 + 1 = 3.5.
    QCOMPARE(texts, QStringList({"1", "2,500", "2", "3", "1,000", "3,500"}));
}

QTEST_MAIN(TestRowSetSource)
#include "tst_RowSetSource.moc"
