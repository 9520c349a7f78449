#pragma once

#include "platform/report/LayoutReader.h"
#include "platform/report/PageGenerator.h"
#include "platform/report/Report.h"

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
