#pragma once

#include "PageDevice.h"
#include "PageRenderer.h"

#include <QPainter>
#include <QString>
#include <memory>

class QPdfWriter;

namespace report {

// A PDF file with its fonts embedded as subsets; the text stays extractable.
class PdfDevice : public PageDevice
{
public:
    PdfDevice(const QString &path, const QString &title);
    ~PdfDevice() override;

    void addPage(const Page &page) override;
    void finish() override;

private:
    QString m_path;
    std::unique_ptr<QPdfWriter> m_writer;
    QPainter m_painter;
    PageRenderer m_renderer;
    int m_pages = 0;
};

} // namespace report
