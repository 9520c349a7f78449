#pragma once

#include "Page.h"

#include <QByteArray>
#include <QColor>
#include <string>

namespace report {

// The operators of one page's content stream, in points from the paper's
// bottom-left corner. An operator is written only when its value changes: a
// listing's texts share one text object, and its rules one path, until
// something else comes between them. Knows nothing of fonts or pictures
// beyond their resource names: the device encodes the glyphs and keeps the
// objects.
class PdfContent
{
public:
    // Clears `out` and writes the page's starting state into it; the page's
    // height places the origin (micrometres).
    PdfContent(std::string &out, int pageHeight);

    // A text run whose glyph codes are already written as a PDF string's
    // bytes; `width` (micrometres) tells whether it passes its clip box.
    // `fontKey` is the same for the same font, `fontResource` its name.
    void text(const TextRun &t, const void *fontKey, const QByteArray &fontResource,
              const std::string &codes, int width);
    void rect(const RectShape &r);
    void line(const LineShape &l);
    void image(const ImageShape &i, const QByteArray &resource);
    // Ends what is open; the stream is whole.
    void finish();

private:
    struct State
    {
        // Black, written so that no library call is made per text.
        QColor fill = QColor(0, 0, 0);
        QColor stroke = QColor(0, 0, 0);
        long long lineWidth = -1; // hundredths of a point; -1: PDF's default
        const void *font = nullptr;
        long long fontSize = 0;
    };
    enum class Open
    {
        Nothing,
        Text,
        Path
    };

    double x(int um) const;
    double y(int um) const;
    void close();
    void setFill(const QColor &c);
    void setStroke(const QColor &c, long long width);
    void appendPoint(QPoint p, const char *op);

    std::string &m_out;
    double m_height; // points
    State m_state;
    Open m_open = Open::Nothing;
    long long m_lineX = 0, m_lineY = 0; // where the text object's line starts
};

} // namespace report
