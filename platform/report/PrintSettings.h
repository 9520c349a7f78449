#pragma once

#include "PageDevice.h"

#include <QString>

namespace report {

// What the print dialog asks: a printer and copies, or a file of a kind.
// The page range does not apply to a spreadsheet, which takes the whole report.
struct PrintSettings
{
    enum class FileKind
    {
        Pdf,
        Archive,
        Spreadsheet // the report's content, not its pages (.xlsx)
    };

    QString printerName; // empty: the system's default printer
    PageRange range;
    int copies = 1;
    bool toFile = false;
    FileKind fileKind = FileKind::Pdf;
    QString fileName;
};

} // namespace report
