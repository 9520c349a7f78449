/*
 * Paints a page's items in list order, so a later item covers an earlier one. One pass maps
 * micrometres to device pixels, skips what lies outside the exposed area and hands the rest to the
 * painter, whose state is put back at the end. Text also needs a font at the exact pixel size,
 * which a cache held by the renderer supplies.
 */
#include "PageRenderer.h"

#include "FontCatalog.h"

#include <QGlyphRun>
#include <QPainter>

namespace report {

// The reference points into m_fonts, where a later insertion may move the entries, so use it
// before the next call.
const QRawFont &PageRenderer::rawFont(const FontSpec &font, double pixelSize)
{
    // Colour is left out because it does not change the glyphs, and pixelSize stands in for the
    // point size.
    const QString key = QStringLiteral("%1|%2|%3|%4")
                            .arg(font.family)
                            .arg(font.bold)
                            .arg(font.italic)
                            .arg(pixelSize, 0, 'f', 4);
    auto it = m_fonts.find(key);
    if (it != m_fonts.end())
        return *it;
    // The size is set on a copy, so the catalogue's face keeps its own.
    QRawFont raw = FontCatalog::instance().face(font).raw();
    raw.setPixelSize(pixelSize);
    return *m_fonts.insert(key, raw);
}

void PageRenderer::paint(QPainter &painter, const Page &page, double scale, QPointF origin,
                         const QRectF &exposed)
{
    auto map = [&](const QPointF &p) { return origin + p * scale; };
    auto mapRect = [&](const QRectF &r) { return QRectF(map(r.topLeft()), r.size() * scale); };
    // Declared outside the loop so that their storage can be reused from one text to the next.
    QList<quint32> glyphs;
    QList<double> offsets;
    QList<QPointF> positions;

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    for (const Primitive &item : page.items) {
        if (const TextRun *t = std::get_if<TextRun>(&item)) {
            const QRectF clip = mapRect(t->clip);
            // Glyphs may rise above or hang below their box, so the test allows one box height on
            // either side.
            if (!exposed.isEmpty() &&
                !exposed.intersects(clip.adjusted(0, -clip.height(), 0, clip.height())))
                continue;
            const FontFace &face = FontCatalog::instance().face(t->font);
            // Device pixels per font design unit. Glyph size and offsets both come from it, so
            // they scale together.
            const double unit =
                FontFace::micrometresPerUnit(t->font.pointSize, face.unitsPerEm()) * scale;
            const double pixelSize = face.unitsPerEm() * unit;
            face.glyphs(t->text, &glyphs, &offsets);
            positions.resize(glyphs.size());
            const QPointF start = map(QPointF(t->x, t->baseline));
            for (qsizetype i = 0; i < glyphs.size(); ++i)
                positions[i] = QPointF(start.x() + offsets[i] * unit, start.y());
            QGlyphRun run;
            run.setRawFont(rawFont(t->font, pixelSize));
            run.setGlyphIndexes(glyphs);
            run.setPositions(positions);
            const int width = face.width(t->text, t->font.pointSize);
            // Compared in micrometres, so the answer does not depend on the scale. QRect::right()
            // would be one less than x() + width().
            const bool overflows =
                t->x < t->clip.left() || t->x + width > t->clip.x() + t->clip.width();
            painter.setPen(t->font.color);
            if (overflows) {
                painter.save();
                // Cuts at the box's left and right but leaves one box height free above and below:
                // a box at top 100 with height 20 clips from 80 to 140.
                painter.setClipRect(QRectF(clip.left(), clip.top() - clip.height(), clip.width(),
                                           clip.height() * 3),
                                    Qt::IntersectClip);
                painter.drawGlyphRun(QPointF(), run);
                painter.restore();
            } else {
                painter.drawGlyphRun(QPointF(), run);
            }
        } else if (const RectShape *r = std::get_if<RectShape>(&item)) {
            const QRectF rect = mapRect(r->rect);
            if (!exposed.isEmpty() && !exposed.intersects(rect.adjusted(-2, -2, 2, 2)))
                continue;
            // Brush and pen carry over from the item before, so both are set for every rectangle.
            painter.setBrush(r->fill.isValid() ? QBrush(r->fill) : QBrush(Qt::NoBrush));
            if (r->penWidth > 0) {
                QPen pen(Qt::black, r->penWidth * scale);
                pen.setJoinStyle(Qt::MiterJoin);
                painter.setPen(pen);
            } else {
                // A Qt pen of width 0 still draws a one-pixel line, so no outline needs NoPen.
                painter.setPen(Qt::NoPen);
            }
            painter.drawRect(rect);
        } else if (const LineShape *l = std::get_if<LineShape>(&item)) {
            const QPointF a = map(l->from), b = map(l->to);
            // A horizontal or vertical rule has no area and would intersect nothing without the
            // margin; normalized() allows its ends in either order.
            if (!exposed.isEmpty() &&
                !exposed.intersects(QRectF(a, b).normalized().adjusted(-2, -2, 2, 2)))
                continue;
            QPen pen(l->color, l->width * scale);
            // Ends the line exactly at its points; Qt's default square cap adds half the width at
            // each end.
            pen.setCapStyle(Qt::FlatCap);
            painter.setPen(pen);
            painter.drawLine(a, b);
        } else if (const ImageShape *i = std::get_if<ImageShape>(&item)) {
            const QRectF target = mapRect(i->target);
            if (!exposed.isEmpty() && !exposed.intersects(target))
                continue;
            painter.save();
            painter.setClipRect(mapRect(i->clip), Qt::IntersectClip);
            painter.drawImage(target, i->image);
            painter.restore();
        }
    }
    painter.restore();
}

} // namespace report
