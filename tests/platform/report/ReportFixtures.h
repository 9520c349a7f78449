#pragma once

#include "platform/report/LayoutReader.h"
#include "platform/report/PageGenerator.h"
#include "platform/report/Report.h"

#include <QHash>
#include <QLocale>
#include <QStringList>
#include <memory>

// A one-page-wide report on a small paper (100 x 60 mm, 5 mm margins) with
// the bands given, so that listings stay short and page breaks come quickly.
inline QByteArray smallReport(const QByteArray &bands, const QByteArray &extra = {})
{
    return R"({"format":"banded-report/1","pipeline":"Rows",)" + extra +
           R"("page":{"width":100000,"height":60000,"orientation":"landscape","margins":5000},"bands":[)" +
           bands + "]}";
}

// Four rows a page: a title in the page header, a name (the field NOME) in
// each 8 mm detail row, and the pages counted down in the page footer.
inline QByteArray namesReport()
{
    return smallReport(R"(
 {"type":"pageHeader","height":10000,"components":[
  {"kind":"label","name":"Title","caption":"Mapeamento de Miúdos","width":60000,"height":6000}]},
 {"type":"detail","name":"Detail","height":8000,"components":[
  {"kind":"dataText","name":"Name","field":"NOME","width":60000,"height":4000}]},
 {"type":"pageFooter","height":5000,"components":[
  {"kind":"systemVariable","name":"PageNo","variable":"pageNumberDesc","width":20000,"height":4000}]})");
}

// Four rows a page (8 mm rows under a 10 mm header): a bold title over a
// filled frame, then in each row a name (NOME), a weight (PESO, three
// decimals, right-aligned) and a rule the band's full height; the pages
// counted down in the page footer.
inline QByteArray weightsReport()
{
    return smallReport(R"(
 {"type":"pageHeader","height":10000,"components":[
  {"kind":"label","name":"Title","caption":"Mapeamento de Miúdos","width":60000,"height":6000,"font":{"size":14,"bold":true}},
  {"kind":"rectangle","name":"Frame","top":7000,"width":90000,"height":3000,"fill":"#eeeeee"}]},
 {"type":"detail","name":"Detail","height":8000,"components":[
  {"kind":"dataText","name":"Name","field":"NOME","width":40000,"height":4000},
  {"kind":"dataText","name":"Weight","field":"PESO","format":"#,0.000;-#,0.000","left":40000,"width":30000,"height":4000,"alignment":"right"},
  {"kind":"line","name":"Rule","orientation":"vertical","fullHeight":true,"width":1000}]},
 {"type":"pageFooter","height":5000,"components":[
  {"kind":"systemVariable","name":"PageNo","variable":"pageNumberDesc","width":20000,"height":4000}]})");
}

// Rows for namesReport(): "Fígado 1", "Fígado 2"... up to count, but for the
// rows (numbered from 1) given other names.
inline std::shared_ptr<report::MemorySource> nameRows(int count,
                                                      const QHash<int, QString> &otherNames = {})
{
    auto source = std::make_shared<report::MemorySource>(QStringList{"NOME"});
    for (int i = 1; i <= count; ++i)
        source->addRow({otherNames.value(i, QStringLiteral("Fígado %1").arg(i))});
    return source;
}

inline std::shared_ptr<report::MemorySource> rows(const QStringList &fields,
                                                  const QList<QVariantList> &values)
{
    auto source = std::make_shared<report::MemorySource>(fields);
    for (const QVariantList &row : values)
        source->addRow(row);
    return source;
}

// Every page of one generation, dumped and joined.
inline QStringList dumpAll(report::Report &report)
{
    report::PageGenerator generator(report);
    QStringList lines;
    while (!generator.atEnd())
        lines += generator.nextPage().dump();
    return lines;
}

inline void useBrazilianLocale()
{
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
}
