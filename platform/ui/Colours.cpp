/*
 * Measures the contrast of two colours and fills in widget palettes with it. setTextColour tests
 * each colour group before changing it, while setPanelColours sets background and text as a pair
 * without a test. Both edit a copy of the palette, which takes effect only through setPalette.
 */
#include "Colours.h"

#include <QWidget>
#include <algorithm>
#include <cmath>

namespace ui {

namespace {

double channel(int value)
{
    const double c = value / 255.0;
    // Undoes the sRGB curve, because the weights in luminance hold for linear light: 128 gives
    // about 0.216, not 0.5.
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(const QColor &c)
{
    const QColor rgb = c.toRgb();
    return 0.2126 * channel(rgb.red()) + 0.7152 * channel(rgb.green()) +
           0.0722 * channel(rgb.blue());
}

} // namespace

double contrastRatio(const QColor &a, const QColor &b)
{
    const double la = luminance(a), lb = luminance(b);
    // Black on white gives 1.05 / 0.05 = 21, in either argument order; the 0.05 also keeps the
    // divisor above zero.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

void setTextColour(QWidget *widget, QPalette::ColorRole text, const QColor &colour,
                   QPalette::ColorRole background)
{
    QPalette p = widget->palette();
    bool changed = false;
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        if (contrastRatio(colour, p.color(group, background)) >= ReadableContrast) {
            p.setColor(group, text, colour);
            changed = true;
        }
    }
    if (changed)
        widget->setPalette(p);
}

void setPanelColours(QWidget *panel, const QColor &background, const QColor &text)
{
    // A plain child widget does not paint its Window colour unless this is on.
    panel->setAutoFillBackground(true);
    QPalette p = panel->palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        p.setColor(group, QPalette::Window, background);
        if (group != QPalette::Disabled) {
            p.setColor(group, QPalette::WindowText, text);
            p.setColor(group, QPalette::ButtonText, text);
        }
    }
    panel->setPalette(p);
}

} // namespace ui
