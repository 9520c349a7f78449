/*
 * Puts pages on a QPrinter one at a time. The first page added starts the painter and with it the
 * print job, later ones ask the printer for a new page, and finishing ends the painter. The
 * printer is held by reference and must outlive the device.
 */
#include "PrinterDevice.h"

#include "ReportError.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>

namespace report {

namespace {

// Page sizes are in thousandths of a millimetre: 297000 by 210000 becomes a 210 x 297 mm size
// turned to landscape.
QPageLayout pageLayout(const Page &page)
{
    const bool landscape = page.width > page.height;
    const QSizeF portrait(std::min(page.width, page.height) / 1000.0,
                          std::max(page.width, page.height) / 1000.0);
    return QPageLayout(QPageSize(portrait, QPageSize::Millimeter),
                       landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(),
                       QPageLayout::Millimeter);
}

} // namespace

PrinterDevice::PrinterDevice(QPrinter &printer) : m_printer(printer)
{
    m_printer.setFullPage(true);
}

PrinterDevice::~PrinterDevice()
{
    // Still active when printing was abandoned before finish().
    if (m_painter.isActive())
        m_painter.end();
}

void PrinterDevice::addPage(const Page &page)
{
    // Must come before begin() or newPage(), since a layout applies to the page started next.
    m_printer.setPageLayout(pageLayout(page));
    if (m_pages == 0) {
        if (!m_painter.begin(&m_printer))
            throw ReportError(QStringLiteral("Não foi possível iniciar a impressão em \"%1\".")
                                  .arg(m_printer.printerName()));
    } else if (!m_printer.newPage()) {
        throw ReportError(QStringLiteral("A impressora recusou uma nova página."));
    }
    ++m_pages;
    // Drawing in paper coordinates: the printable area's offset is taken out.
    const QRectF paper = m_printer.paperRect(QPrinter::DevicePixel);
    // An inch is 25400 units, so at 600 dpi 25400 units become 600 pixels.
    m_renderer.paint(m_painter, page, m_printer.resolution() / 25400.0, -paper.topLeft());
}

void PrinterDevice::finish()
{
    if (m_pages == 0)
        throw ReportError(QStringLiteral("Nenhuma página para imprimir."));
    if (!m_painter.end())
        throw ReportError(QStringLiteral("A impressão não foi concluída."));
}

} // namespace report
