#pragma once

#include "Layout.h"

#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>
#include <variant>
#include <vector>

namespace report {

// Device-independent page content, in micrometres from the top-left corner of
// the paper. Devices draw these and nothing else, so the screen, the printer,
// a PDF and an archive show the same page.

struct TextRun
{
    QRect clip; // the component's box; nothing is drawn outside it
    int x = 0;  // start of the text's advance
    int baseline = 0;
    FontSpec font;
    QString text;
};

struct RectShape
{
    QRect rect;
    int penWidth = 0; // 0: no outline
    QColor fill;      // invalid: not filled
};

struct LineShape
{
    QPoint from;
    QPoint to;
    int width = 0;
    QColor color = QColor(0, 0, 0); // black, without a library call per line
};

struct ImageShape
{
    QRect target; // where the picture is drawn, scaled
    QRect clip;
    QImage image;
};

using Primitive = std::variant<TextRun, RectShape, LineShape, ImageShape>;

struct Page
{
    int number = 0; // from 1
    int width = 0;
    int height = 0;
    std::vector<Primitive> items;

    // One line per primitive, in drawing order, for tests and for reading a
    // page's content when something looks wrong on paper.
    QStringList dump() const;
};

} // namespace report
