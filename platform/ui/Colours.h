#pragma once

#include <QColor>
#include <QPalette>

class QWidget;

namespace ui {

// WCAG's contrast ratio of two colours, from 1 to 21.
double contrastRatio(const QColor &a, const QColor &b);

// The least contrast every text of the module's windows keeps (WCAG AA).
inline constexpr double ReadableContrast = 4.5;

// Gives a widget the design's text colour where it reads on the colour the
// text is drawn on (background, from the widget's palette). On a desktop whose
// colours would not carry it (a dark scheme), the desktop's own text colour
// stays: a text colour is never forced onto a background it was not chosen
// for.
void setTextColour(QWidget *widget, QPalette::ColorRole text, const QColor &colour,
                   QPalette::ColorRole background = QPalette::Window);

// Paints a panel in a colour of the design together with the text colours
// that go on it, so that its captions read under any colour scheme.
void setPanelColours(QWidget *panel, const QColor &background, const QColor &text);

} // namespace ui
