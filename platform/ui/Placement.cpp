/*
 * Fits a window, frame included, into the free area of a screen. placeOnScreenOf works out the
 * frame's margins, has placeWithin clamp the framed rectangle, then takes the margins off again to
 * size the window.
 */
#include "Placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QWidget>
#include <algorithm>

namespace ui {

QRect placeWithin(const QRect &frame, const QRect &area)
{
    const int width = std::min(frame.width(), area.width());
    const int height = std::min(frame.height(), area.height());
    // The size is cut first, so the upper bound is never below the area's left edge, as std::clamp
    // requires. An area from 0 of width 1000 and a frame 300 wide at 900 give the range 0 to 700,
    // so x becomes 700.
    const int x = std::clamp(frame.x(), area.left(), area.left() + area.width() - width);
    const int y = std::clamp(frame.y(), area.top(), area.top() + area.height() - height);
    return QRect(x, y, width, height);
}

void placeOnScreenOf(QWidget *window, const QPoint &topLeft, const QWidget *opener)
{
    const QScreen *screen = opener ? opener->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // Borders and title bar: as framed once shown, else as the style says.
    QMargins margins(0, 0, 0, 0);
    if (window->isVisible()) {
        const QRect outer = window->frameGeometry(), inner = window->geometry();
        margins = QMargins(inner.left() - outer.left(), inner.top() - outer.top(),
                           outer.right() - inner.right(), outer.bottom() - inner.bottom());
    } else {
        const int border = window->style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth);
        const int title = window->style()->pixelMetric(QStyle::PM_TitleBarHeight);
        margins = QMargins(border, title + border, border, border);
    }
    // The designed place is on the screen's own corner, whichever screen.
    const QRect frame(screen->geometry().topLeft() + topLeft -
                          QPoint(margins.left(), margins.top()),
                      window->size().grownBy(margins));
    const QRect placed = placeWithin(frame, screen->availableGeometry());
    const QSize inside = placed.size().shrunkBy(margins);
    // Differs only when placeWithin cut the frame; the shrink stops at the window's minimum size.
    if (inside != window->size())
        window->resize(inside.expandedTo(window->minimumSize()));
    window->move(placed.topLeft() + QPoint(margins.left(), margins.top()));
}

} // namespace ui
