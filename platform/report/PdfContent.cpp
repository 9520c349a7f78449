/*
 * Writes a page's items as PDF operators while remembering the graphics state and whether a text
 * object or a path is open. Each drawing call first closes whatever it cannot continue, then
 * writes the state that differs, then its own operators. Items must come in drawing order, and
 * finish() must follow the last one, or an open text object or path is left without its end.
 */
#include "PdfContent.h"

#include "PdfNumbers.h"

namespace report {

using namespace pdf;

PdfContent::PdfContent(std::string &out, int pageHeight)
    : m_out(out), m_height(pageHeight * pointsPerMicrometre)
{
    // The colour written here matches State's default fill, so black text needs no colour operator
    // of its own.
    m_out.clear();
    m_out += "0 0 0 rg\n";
}

double PdfContent::x(int um) const
{
    return um * pointsPerMicrometre;
}

// PDF counts upwards from the bottom, so callers pass a box's lower edge, top plus height. On a
// page 297000 high, a box at 10000 with height 20000 starts at 267000 from the bottom, about
// 756.85 points.
double PdfContent::y(int um) const
{
    return m_height - um * pointsPerMicrometre;
}

void PdfContent::close()
{
    // A path's lines are not painted until S is written, so the stroke colour and width must not
    // change before this.
    if (m_open == Open::Text)
        m_out += "ET\n";
    else if (m_open == Open::Path)
        m_out += "S\n";
    m_open = Open::Nothing;
}

void PdfContent::setFill(const QColor &c)
{
    if (c != m_state.fill) {
        m_state.fill = c;
        appendColour(m_out, c, "rg");
    }
}

void PdfContent::setStroke(const QColor &c, long long width)
{
    if (c != m_state.stroke) {
        m_state.stroke = c;
        appendColour(m_out, c, "RG");
    }
    if (width != m_state.lineWidth) {
        m_state.lineWidth = width;
        appendHundredths(m_out, width);
        m_out += " w\n";
    }
}

void PdfContent::appendPoint(QPoint p, const char *op)
{
    appendNumber(m_out, x(p.x()));
    m_out += ' ';
    appendNumber(m_out, y(p.y()));
    m_out += op;
}

void PdfContent::text(const TextRun &t, const void *fontKey, const QByteArray &fontResource,
                      const std::string &codes, int width)
{
    // A text that passes its box is drawn inside a clip of its own, in a
    // saved state: what it sets is forgotten after it.
    const bool clip = t.x < t.clip.left() || t.x + width > t.clip.x() + t.clip.width();
    State outside;
    if (clip) {
        // PDF does not allow q inside a text object, so that is ended first. The state is copied
        // here to match what Q brings back.
        close();
        outside = m_state;
        m_out += "q ";
        appendNumber(m_out, x(t.clip.x()));
        m_out += ' ';
        // The clip reaches one box height above and below the box: top 10000 and height 5000 give
        // 5000 to 20000.
        appendNumber(m_out, y(t.clip.y() + t.clip.height() * 2));
        m_out += ' ';
        appendNumber(m_out, x(t.clip.width()));
        m_out += ' ';
        appendNumber(m_out, x(t.clip.height() * 3));
        m_out += " re W n\n";
    } else if (m_open == Open::Path) {
        // Colour operators may not stand between building a path and painting it.
        close();
    }
    setFill(t.font.color);
    if (m_open != Open::Text) {
        m_out += "BT\n";
        m_open = Open::Text;
        // BT puts the line start back at the origin. The font outlives ET, so m_state.font still
        // holds.
        m_lineX = m_lineY = 0;
    }
    const long long size = hundredths(t.font.pointSize);
    if (m_state.font != fontKey || m_state.fontSize != size) {
        m_state.font = fontKey;
        m_state.fontSize = size;
        m_out += '/';
        m_out += fontResource.constData();
        m_out += ' ';
        appendHundredths(m_out, size);
        m_out += " Tf\n";
    }
    // Td moves from the start of the last line.
    const long long tx = hundredths(x(t.x)), ty = hundredths(y(t.baseline));
    // Differences of whole hundredths add up exactly, so rounding does not build up down the page.
    // A baseline at 70000 followed by one at 68800 moves by -1200, or -12 points.
    appendHundredths(m_out, tx - m_lineX);
    m_out += ' ';
    appendHundredths(m_out, ty - m_lineY);
    m_lineX = tx;
    m_lineY = ty;
    m_out += " Td (";
    m_out += codes;
    m_out += ") Tj\n";
    if (clip) {
        m_out += "ET Q\n";
        m_open = Open::Nothing;
        // Q has undone the colour and font set inside the clip, so the record goes back with it.
        m_state = outside;
    }
}

void PdfContent::rect(const RectShape &r)
{
    // Colours and width have to be written before the rectangle's path begins.
    close();
    if (r.fill.isValid())
        setFill(r.fill);
    if (r.penWidth > 0)
        setStroke(Qt::black, hundredths(x(r.penWidth)));
    appendNumber(m_out, x(r.rect.x()));
    m_out += ' ';
    appendNumber(m_out, y(r.rect.y() + r.rect.height()));
    m_out += ' ';
    appendNumber(m_out, x(r.rect.width()));
    m_out += ' ';
    appendNumber(m_out, x(r.rect.height()));
    m_out += r.fill.isValid() ? (r.penWidth > 0 ? " re B\n" : " re f\n") : " re S\n";
}

void PdfContent::line(const LineShape &l)
{
    // Rules of one colour and width make one path.
    const long long width = hundredths(x(l.width));
    // Rules that match join the open path and are stroked together by one S.
    if (m_open != Open::Path || l.color != m_state.stroke || width != m_state.lineWidth) {
        close();
        setStroke(l.color, width);
        m_open = Open::Path;
    }
    appendPoint(l.from, " m ");
    appendPoint(l.to, " l\n");
}

void PdfContent::image(const ImageShape &i, const QByteArray &resource)
{
    close();
    m_out += "q ";
    appendNumber(m_out, x(i.clip.x()));
    m_out += ' ';
    appendNumber(m_out, y(i.clip.y() + i.clip.height()));
    m_out += ' ';
    appendNumber(m_out, x(i.clip.width()));
    m_out += ' ';
    appendNumber(m_out, x(i.clip.height()));
    m_out += " re W n ";
    // A PDF image fills a unit square, so this matrix stretches it to the target's size and moves
    // it to the lower-left corner. The q and Q around it keep clip and matrix from later items,
    // and m_state needs no change.
    appendNumber(m_out, x(i.target.width()));
    m_out += " 0 0 ";
    appendNumber(m_out, x(i.target.height()));
    m_out += ' ';
    appendNumber(m_out, x(i.target.x()));
    m_out += ' ';
    appendNumber(m_out, y(i.target.y() + i.target.height()));
    m_out += " cm /";
    m_out += resource.constData();
    m_out += " Do Q\n";
}

void PdfContent::finish()
{
    close();
}

} // namespace report
