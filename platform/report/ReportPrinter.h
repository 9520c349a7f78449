#pragma once

#include "PrintSettings.h"

class QWidget;

namespace report {

class PageSource;
class Report;

// Carries out what the print dialog chose: a printer with its copies, a PDF
// file, an archive file or a spreadsheet (only from a report). A file written here is not opened
// afterwards.
class ReportPrinter
{
public:
    // A new generation of the report; its device type is "Printer" meanwhile
    // and back to what it was afterwards.
    static void print(Report &report, const PrintSettings &settings);
    static void print(PageSource &pages, const PrintSettings &settings);

    // What a report whose device is "Printer" does when it is run: the print
    // dialog, then the printer or file chosen there. False when the user
    // cancelled. The page count is not known before generating, so the
    // dialog's page range is not limited.
    static bool printWithDialog(Report &report, QWidget *parent = nullptr);
};

} // namespace report
