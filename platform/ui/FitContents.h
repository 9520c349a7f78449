#pragma once

class QLineEdit;
class QString;
class QWidget;

namespace ui {

// Widgets placed by hand keep their designed place and size wherever their
// text fits. Where a style, a font or a scale needs more room (Adwaita's
// padding, for one), a widget widens to show its text whole, the siblings to
// its right on the same row move along, and the panel or window that holds
// them grows, so no value is shown cut. Call when the window is about to show
// (after its texts and items are in place); layouts are left to themselves.
void fitToContents(QWidget *window);

// The width a widget needs to show its text whole, or 0 when it has none to
// show or sizes itself (for tests of the windows).
int neededWidth(const QWidget *widget);

// The width a line box needs, in its font and style, to show that text whole.
int lineEditWidth(const QLineEdit *edit, const QString &text);

} // namespace ui
