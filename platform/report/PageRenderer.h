#pragma once

#include "Page.h"

#include <QHash>
#include <QPointF>
#include <QRawFont>
#include <QRectF>

class QPainter;

namespace report {

// Draws page primitives with a QPainter onto any device: the viewer's widget,
// a printer, a PDF writer. Glyphs are placed one by one from the fonts' design
// metrics, never by the device's text layout, so every device puts each
// character where the page says.
class PageRenderer
{
public:
    // scale: device pixels per micrometre; origin: where the paper's top-left
    // corner lands, in device pixels. exposed: the part of the device that
    // needs drawing (empty: everything).
    void paint(QPainter &painter, const Page &page, double scale, QPointF origin = {},
               const QRectF &exposed = {});

private:
    const QRawFont &rawFont(const FontSpec &font, double pixelSize);

    QHash<QString, QRawFont> m_fonts;
};

} // namespace report
