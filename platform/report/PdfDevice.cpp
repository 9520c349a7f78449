#include "PdfDevice.h"

#include "ReportError.h"

#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>

namespace report {

namespace {

// Fine enough that rounding to device units never shows; glyph positions are
// written as fractions anyway.
constexpr int pdfResolution = 1200;

QPageLayout pageLayout(const Page &page)
{
    const QPageSize size(QSizeF(page.width / 1000.0, page.height / 1000.0), QPageSize::Millimeter,
                         QString(), QPageSize::ExactMatch);
    return QPageLayout(size, QPageLayout::Portrait, QMarginsF(), QPageLayout::Millimeter);
}

} // namespace

PdfDevice::PdfDevice(const QString &path, const QString &title)
    : m_path(path), m_writer(std::make_unique<QPdfWriter>(path))
{
    m_writer->setTitle(title);
    m_writer->setCreator(title);
    m_writer->setResolution(pdfResolution);
}

PdfDevice::~PdfDevice()
{
    if (m_painter.isActive())
        m_painter.end();
}

void PdfDevice::addPage(const Page &page)
{
    if (m_pages == 0) {
        m_writer->setPageLayout(pageLayout(page));
        if (!m_painter.begin(m_writer.get()))
            throw ReportError(
                QStringLiteral("Não foi possível gravar o arquivo \"%1\".").arg(m_path));
    } else {
        m_writer->setPageLayout(pageLayout(page));
        m_writer->newPage();
    }
    ++m_pages;
    m_renderer.paint(m_painter, page, pdfResolution / 25400.0);
}

void PdfDevice::finish()
{
    if (m_pages == 0)
        throw ReportError(QStringLiteral("Nenhuma página para gravar em \"%1\".").arg(m_path));
    if (!m_painter.end() || !QFileInfo(m_path).isFile())
        throw ReportError(QStringLiteral("Não foi possível gravar o arquivo \"%1\".").arg(m_path));
}

} // namespace report
