#pragma once

#include "Layout.h"

#include <iterator>

namespace report {

// When a band prints.
enum class BandOccurrence
{
    BeforeRows, // once, before the first row
    PageTop,    // at the top of every page
    EachRow,    // once for every row of the pipeline
    PageBottom, // at the bottom of every page
    AfterRows,  // once, after the last row
    Count       // not an occurrence: how many there are, for tables sized by them
};

// What the layout reader and the page generator both know of a band kind: a
// new kind is one row here (and its enum value), and both follow.
struct BandFacts
{
    BandKind kind;
    const char *type;  // the layout's "type"
    const char *title; // as the reader's messages name it
    BandOccurrence occurs;
    bool inSubReport;     // a sub-report's layout may have it
    bool holdsSubReports; // sub-reports may sit in it (in the main report)
};

// In print order: a layout lists its bands in this order, each at most once.
inline constexpr BandFacts bandTable[] = {
    {BandKind::Title, "title", "título", BandOccurrence::BeforeRows, true, false},
    {BandKind::PageHeader, "pageHeader", "cabeçalho", BandOccurrence::PageTop, false, false},
    {BandKind::Detail, "detail", "detalhe", BandOccurrence::EachRow, true, false},
    {BandKind::PageFooter, "pageFooter", "rodapé", BandOccurrence::PageBottom, false, false},
    {BandKind::Summary, "summary", "resumo", BandOccurrence::AfterRows, true, true},
};

// The kind's place in bandTable, which is its print order.
constexpr int printOrder(BandKind kind)
{
    for (int i = 0; i < int(std::size(bandTable)); ++i) {
        if (bandTable[i].kind == kind)
            return i;
    }
    return -1;
}

constexpr const BandFacts &bandFacts(BandKind kind)
{
    return bandTable[printOrder(kind)];
}

} // namespace report
