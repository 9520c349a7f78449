/*
 * Turns print settings into output, either from a report that is generated anew or from a source
 * of pages. Both ways meet in send(), which picks the spreadsheet writer, a PDF or archive device,
 * or a printer. For a report, the device type is switched around that call, and the dialog path
 * merely obtains the settings first.
 */
#include "ReportPrinter.h"

#include "ArchiveDevice.h"
#include "PageSource.h"
#include "PdfDevice.h"
#include "PrintDialog.h"
#include "PrinterDevice.h"
#include "Report.h"
#include "ReportError.h"
#include "SpreadsheetWriter.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPrinter>
#include <QScopeGuard>
#include <memory>
#include <type_traits>

namespace report {

namespace {

// The wait cursor while the pages go out, also when that fails; a host
// without a GUI has no cursor.
class Busy
{
public:
    // Remembered so that the destructor takes back an override cursor only if one was set; Qt
    // keeps them on a stack.
    Busy() : m_shown(qGuiApp != nullptr)
    {
        if (m_shown)
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
    ~Busy()
    {
        if (m_shown && qGuiApp)
            QGuiApplication::restoreOverrideCursor();
    }
    // A copy would restore the cursor a second time.
    Busy(const Busy &) = delete;
    Busy &operator=(const Busy &) = delete;

private:
    bool m_shown;
};

// Pages is Report or PageSource. The spreadsheet branch is chosen at compile time, because the
// writer takes a Report and would not compile for a PageSource.
template <typename Pages>
void send(Pages &pages, const QString &documentName, const PrintSettings &settings)
{
    const Busy busy;
    if (settings.toFile) {
        if (settings.fileName.isEmpty())
            throw ReportError(QStringLiteral("Informe o nome do arquivo."));
        if (settings.fileKind == PrintSettings::FileKind::Spreadsheet) {
            // Made from the report's data: pages already drawn hold only text.
            if constexpr (std::is_same_v<Pages, Report>)
                SpreadsheetWriter::write(pages, settings.fileName);
            else
                throw ReportError(QStringLiteral(
                    "A planilha só pode ser gerada a partir do relatório, não de um arquivo "
                    "de relatório já gravado."));
            return;
        }
        std::unique_ptr<PageDevice> device;
        if (settings.fileKind == PrintSettings::FileKind::Pdf)
            device = std::make_unique<PdfDevice>(settings.fileName, documentName);
        else
            device = std::make_unique<ArchiveDevice>(settings.fileName, documentName);
        PageDevice::print(pages, *device, settings.range);
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    if (!settings.printerName.isEmpty())
        printer.setPrinterName(settings.printerName);
    printer.setDocName(documentName);
    // A count of 0 or less still prints one copy.
    printer.setCopyCount(std::max(1, settings.copies));
    // Declared after the printer, so it is destroyed first and its painter ends while the printer
    // still exists.
    PrinterDevice device(printer);
    PageDevice::print(pages, device, settings.range);
}

} // namespace

void ReportPrinter::print(Report &report, const PrintSettings &settings)
{
    const QString previous = report.deviceType();
    // Switched before send(), so handlers that ask for the device type during generation see
    // "Printer".
    report.setDeviceType(QStringLiteral("Printer"));
    const auto restore = qScopeGuard([&] { report.setDeviceType(previous); });
    send(report, report.layout().documentName, settings);
}

bool ReportPrinter::printWithDialog(Report &report, QWidget *parent)
{
    PrintDialog dialog(parent);
    dialog.setPageCount(9999, 1);
    // Cancelling returns before the report is touched, so its device type and states stay as they
    // were.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    print(report, dialog.settings());
    return true;
}

void ReportPrinter::print(PageSource &pages, const PrintSettings &settings)
{
    // Drawn pages have no device type to switch; asking for a spreadsheet here ends in a
    // ReportError.
    send(pages, pages.documentName(), settings);
}

} // namespace report
