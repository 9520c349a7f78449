#pragma once

#include "PageDevice.h"

#include <QString>

namespace report {

// What the print dialog asks: a printer and copies, or a file of a kind.
struct PrintSettings
{
    enum class FileKind
    {
        Pdf,
        Archive
    };

    QString printerName; // empty: the system's default printer
    PageRange range;
    int copies = 1;
    bool toFile = false;
    FileKind fileKind = FileKind::Pdf;
    QString fileName;
};

} // namespace report
