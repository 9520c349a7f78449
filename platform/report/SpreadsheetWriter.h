#pragma once

#include <QString>

namespace report {

class Report;

// The report's content as a spreadsheet (.xlsx) for further work on its
// numbers: every band as it is placed, one row of cells per line of texts,
// the detail rows one under the other in the columns of the detail band, the
// texts of other bands under the detail column they line up with (column
// titles, totals) or else from the first column on (header fields, summaries).
// Numbers and dates are cells of their kind with the layout's display format,
// so the spreadsheet's sums work, each stored rounded to the decimals it is
// shown with; the first page's header is written once, page footers are
// not. The main report's column headings are frozen and carry a filter over
// its details, and the columns are as wide as their contents. Rows past a
// sheet's 1,048,576 go on in further sheets, each starting with the column
// headings. Runs a new generation of the report.
class SpreadsheetWriter
{
public:
    static constexpr int maxSheetRows = 1048576;

    // ReportError when the file cannot be written; an older file of that
    // name is then left as it was. Fewer rows per sheet than the format
    // holds are for trying the change of sheet on a small report.
    static void write(Report &report, const QString &path, int rowsPerSheet = maxSheetRows);

    // A layout's number format ("#,0.000;-#,0.000") in the spreadsheet's own
    // language ("#,##0.000;-#,##0.000"), and likewise a date format.
    static QString numberFormat(const QString &layoutFormat);
    // The decimal places a layout's number format shows ("#,0.000" 3,
    // "#,0" 0), or -1 for no format: a number is stored rounded to them.
    static int decimalPlaces(const QString &layoutFormat);
    static QString dateFormat(const QString &layoutFormat);

    // A text as a cell can hold it: characters that XML forbids (control
    // characters but tab and line ends, NUL among them, U+FFFE, U+FFFF, a
    // lone surrogate) become U+FFFD, and a text longer than a cell's 32,767
    // characters is cut, its last character an ellipsis to show the cut.
    static QString cellText(const QString &text);
    static constexpr int maxCellLength = 32767;
};

} // namespace report
