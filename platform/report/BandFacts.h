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

// What a spreadsheet makes of a band.
enum class InSheet
{
    Lines,     // each line of its texts a row
    LinesOnce, // the same, from the first page only (a header repeats on paper)
    Columns,   // one row a print, its texts the sheet's columns
    Nothing    // left out (page footers: page numbers mean nothing in a sheet)
};

// What the layout reader, the page generator and the spreadsheet writer know
// of a band kind: a new kind is one row here (and its enum value), and they
// all follow.
struct BandFacts
{
    BandKind kind;
    const char *type;  // the layout's "type"
    const char *title; // as the reader's messages name it
    BandOccurrence occurs;
    bool inSubReport;     // a sub-report's layout may have it
    bool holdsSubReports; // sub-reports may sit in it (in the main report)
    InSheet inSheet;
};

// In print order: a layout lists its bands in this order, each at most once.
inline constexpr BandFacts bandTable[] = {
    {BandKind::Title, "title", "título", BandOccurrence::BeforeRows, true, false, InSheet::Lines},
    {BandKind::PageHeader, "pageHeader", "cabeçalho", BandOccurrence::PageTop, false, false,
     InSheet::LinesOnce},
    {BandKind::Detail, "detail", "detalhe", BandOccurrence::EachRow, true, false, InSheet::Columns},
    {BandKind::PageFooter, "pageFooter", "rodapé", BandOccurrence::PageBottom, false, false,
     InSheet::Nothing},
    {BandKind::Summary, "summary", "resumo", BandOccurrence::AfterRows, true, true, InSheet::Lines},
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
