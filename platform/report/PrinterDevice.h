#pragma once

#include "PageDevice.h"
#include "PageRenderer.h"

#include <QPainter>

class QPrinter;

namespace report {

// A printer, through QPrinter: the paper of each page is set from the page
// itself and drawing starts at the paper's corner, as on every other device.
class PrinterDevice : public PageDevice
{
public:
    explicit PrinterDevice(QPrinter &printer);
    ~PrinterDevice() override;

    void addPage(const Page &page) override;
    void finish() override;

private:
    QPrinter &m_printer;
    QPainter m_painter;
    PageRenderer m_renderer;
    int m_pages = 0;
};

} // namespace report
