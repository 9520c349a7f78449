// Archive files come from disk and may be damaged or foreign: reading one must
// end in pages or a ReportError, and the pages read must be safe to search
// and to draw.
#include "platform/report/ArchiveDevice.h"
#include "platform/report/PageRenderer.h"
#include "platform/report/ReportError.h"
#include "platform/report/TextSearch.h"

#include <QBuffer>
#include <QByteArray>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // Fonts and pictures need the GUI application; no display is there.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    // Fontconfig loads its configuration once, before the first input, so that
    // its cost is not taken for that input's; the few bytes its parser never
    // frees are suppressed by library name (scripts/lsan-suppressions.txt).
    QImage image(8, 8, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setFont(QFont(QStringLiteral("Arial"), 8));
    painter.drawText(0, 8, QStringLiteral("a"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    try {
        const auto pages = report::ArchiveReader::read(buffer, QStringLiteral("fuzz.raf"));
        report::PageRenderer renderer;
        QImage image(48, 64, QImage::Format_RGB32);
        for (int i = 0; i < pages->availablePages() && i < 3; ++i) {
            const report::Page &page = pages->page(i);
            report::PageText(page).find(QStringLiteral("a"), report::MatchMode::Loose);
            image.fill(Qt::white);
            QPainter painter(&image);
            renderer.paint(painter, page, 48.0 / page.width);
        }
    } catch (const report::ReportError &) {
    }
    return 0;
}
