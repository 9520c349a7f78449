/*
 * Turns a page into plain text, a header line and then one line per primitive in stored order,
 * with std::visit picking the format by the primitive's type.
 */
#include "Page.h"

namespace report {

namespace {

// Position, then size: x 1000, y 2000, width 50000 and height 8000 give "1000,2000 50000x8000".
QString box(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

QString fontText(const FontSpec &f)
{
    QString s = QStringLiteral("%1 %2").arg(f.family).arg(f.pointSize);
    if (f.bold)
        s += QStringLiteral(" bold");
    if (f.italic)
        s += QStringLiteral(" italic");
    if (f.color != Qt::black)
        s += QLatin1Char(' ') + f.color.name();
    return s;
}

// Needs an overload for each alternative of Primitive, or the std::visit in dump() does not
// compile.
struct Dumper
{
    QString operator()(const TextRun &t) const
    {
        // Font and text go in through one arg() call, so a "%1" inside the text is printed as it
        // stands.
        return QStringLiteral("text %1 at %2,%3 %4 \"%5\"")
            .arg(box(t.clip))
            .arg(t.x)
            .arg(t.baseline)
            .arg(fontText(t.font), t.text);
    }
    QString operator()(const RectShape &r) const
    {
        // An invalid QColor's name() is "#000000", hence the explicit "none".
        return QStringLiteral("rect %1 pen %2 fill %3")
            .arg(box(r.rect))
            .arg(r.penWidth)
            .arg(r.fill.isValid() ? r.fill.name() : QStringLiteral("none"));
    }
    QString operator()(const LineShape &l) const
    {
        return QStringLiteral("line %1,%2 %3,%4 width %5")
            .arg(l.from.x())
            .arg(l.from.y())
            .arg(l.to.x())
            .arg(l.to.y())
            .arg(l.width);
    }
    QString operator()(const ImageShape &i) const
    {
        return QStringLiteral("image %1 clip %2 picture %3x%4")
            .arg(box(i.target), box(i.clip))
            .arg(i.image.width())
            .arg(i.image.height());
    }
};

} // namespace

QStringList Page::dump() const
{
    QStringList lines;
    lines << QStringLiteral("page %1 %2x%3").arg(number).arg(width).arg(height);
    for (const Primitive &p : items)
        lines << std::visit(Dumper{}, p);
    return lines;
}

} // namespace report
