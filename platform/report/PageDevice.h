#pragma once

#include "Page.h"

#include <QString>

namespace report {

class PageSource;
class Report;

// Pages to print: from and to are page numbers from 1; to 0 means the last.
struct PageRange
{
    int from = 1;
    int to = 0;

    bool contains(int page) const { return page >= from && (to <= 0 || page <= to); }
};

// Somewhere pages go: a printer, a PDF file, an archive file. Pages arrive in
// order; finish() completes the output and reports failures as ReportError.
class PageDevice
{
public:
    virtual ~PageDevice() = default;
    virtual void addPage(const Page &page) = 0;
    virtual void finish() = 0;

    // Runs a new generation of the report into the device, one page at a
    // time, keeping none: memory stays flat however long the report is.
    static void print(Report &report, PageDevice &device, PageRange range = {});
    // Sends pages already generated (or read from an archive), generating the
    // rest as needed.
    static void print(PageSource &pages, PageDevice &device, PageRange range = {});
};

} // namespace report
