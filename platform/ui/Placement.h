#pragma once

#include <QRect>

class QWidget;

namespace ui {

// Where a window of that frame (title bar and borders included) goes so
// that it lies whole inside the screen's free area: its designed place where
// it fits, else moved in by the least, and made smaller only where it is
// larger than the area.
QRect placeWithin(const QRect &frame, const QRect &area);

// Moves and sizes a window that is about to show to its designed place
// (topLeft, the window's own corner from the screen's corner), kept whole on the
// screen of the window it opens from (or the primary one). The title bar's
// height is estimated from the style until the window manager has framed it.
void placeOnScreenOf(QWidget *window, const QPoint &topLeft, const QWidget *opener);

} // namespace ui
