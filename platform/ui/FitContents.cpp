#include "FitContents.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QHash>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QToolButton>
#include <algorithm>
#include <cmath>

namespace ui {

namespace {

QString shownText(QString text)
{
    // An access key's marker takes no room.
    text.replace(QLatin1String("&&"), QString(QChar(0x1)));
    text.remove(QLatin1Char('&'));
    text.replace(QChar(0x1), QLatin1Char('&'));
    return text;
}

} // namespace

int lineEditWidth(const QLineEdit *edit, const QString &text)
{
    // QLineEdit keeps two pixels each side of its text, and one for the caret.
    const QFontMetrics fm = edit->fontMetrics();
    const QMargins margins = edit->textMargins();
    const QSize contents(fm.horizontalAdvance(text) + 4 + 1 + margins.left() + margins.right(),
                         fm.height());
    // A style may frame a box by its height; the box is measured at the
    // height it has and at the height it asks for (before a layout placed
    // it), and the wider is taken.
    int width = 0;
    for (const int height : {edit->height(), edit->sizeHint().height()}) {
        QStyleOptionFrame option;
        option.initFrom(edit);
        option.rect = QRect(0, 0, edit->width(), height);
        option.lineWidth =
            edit->hasFrame()
                ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit)
                : 0;
        option.midLineWidth = 0;
        option.state |= QStyle::State_Sunken;
        option.features = QStyleOptionFrame::None;
        width = std::max(
            width,
            edit->style()->sizeFromContents(QStyle::CT_LineEdit, &option, contents, edit).width());
    }
    return width;
}

namespace {

bool isContainer(const QWidget *w)
{
    if (w->layout())
        return false;
    const QMetaObject *kind = w->metaObject();
    const bool plain = kind == &QWidget::staticMetaObject || kind == &QFrame::staticMetaObject ||
                       qobject_cast<const QDialog *>(w);
    if (!plain)
        return false;
    for (const QObject *child : w->children()) {
        if (child->isWidgetType() && !static_cast<const QWidget *>(child)->isWindow())
            return true;
    }
    return false;
}

bool rowsOverlap(const QRect &a, const QRect &b)
{
    return a.top() < b.bottom() && b.top() < a.bottom();
}

// Fits a container's children, the panels inside first.
void fitContainer(QWidget *container)
{
    QList<QWidget *> children;
    for (QObject *child : container->children()) {
        if (child->isWidgetType() && !static_cast<QWidget *>(child)->isWindow())
            children.append(static_cast<QWidget *>(child));
    }
    // As designed, before the panels inside have grown. What the design lets
    // run past the panel's edge (a rule drawn 4000 px long) does not count
    // toward the panel's width.
    const int inside = container->width() - 1;
    int designedRight = 0;
    QHash<QWidget *, QRect> designed;
    for (QWidget *child : std::as_const(children)) {
        designed.insert(child, child->geometry());
        if (child->geometry().right() <= inside)
            designedRight = std::max(designedRight, child->geometry().right());
    }
    for (QWidget *child : std::as_const(children)) {
        if (isContainer(child))
            fitContainer(child);
    }
    std::stable_sort(children.begin(), children.end(),
                     [&](QWidget *a, QWidget *b) { return designed[a].x() < designed[b].x(); });

    // A widget that widens moves what lies to its right on its row by as much.
    QHash<QWidget *, int> shift;
    bool changed = false;
    for (qsizetype i = 0; i < children.size(); ++i) {
        QWidget *child = children.at(i);
        const QRect was = designed[child];
        const int moved = shift.value(child);
        const int needed = child->isHidden() ? 0 : neededWidth(child);
        const int grown = std::max(0, needed - child->width()) + (child->width() - was.width());
        if (moved == 0 && grown == 0)
            continue;
        changed = true;
        child->setGeometry(was.x() + moved, child->y(), was.width() + grown, child->height());
        for (qsizetype k = i + 1; k < children.size(); ++k) {
            QWidget *other = children.at(k);
            const QRect there = designed[other];
            if (there.x() >= was.right() - 1 && rowsOverlap(there, was))
                shift[other] = std::max(shift.value(other), moved + grown);
        }
    }
    // What must lie inside: every child the design put inside, and every
    // text whole, also one the design let run past the edge.
    int right = 0;
    bool textPastEdge = false;
    for (QWidget *child : std::as_const(children)) {
        if (designed[child].right() <= inside)
            right = std::max(right, child->geometry().right());
        const int needed = child->isHidden() ? 0 : neededWidth(child);
        if (needed > 0 && child->x() + needed - 1 > inside) {
            right = std::max(right, child->x() + needed - 1);
            textPastEdge = true;
        }
    }
    if (!changed && !textPastEdge)
        return;
    // The space the design left on the right is used up first; a little of
    // it stays, so nothing touches the edge.
    const int margin = std::min(std::max(0, inside - designedRight), 8);
    const int width = right + 1 + margin;
    if (width <= container->width())
        return;
    if (container->isWindow()) {
        const bool fixed = container->minimumWidth() == container->maximumWidth();
        if (fixed)
            container->setFixedWidth(width);
        else
            container->resize(width, container->height());
    } else if (container->parentWidget() && container->parentWidget()->layout()) {
        container->setMinimumWidth(width);
    } else {
        container->resize(width, container->height());
    }
}

} // namespace

int neededWidth(const QWidget *w)
{
    if (const auto *label = qobject_cast<const QLabel *>(w)) {
        if (label->wordWrap() || label->text().isEmpty())
            return 0;
        return label->sizeHint().width();
    }
    if (const auto *tool = qobject_cast<const QToolButton *>(w)) {
        if (tool->text().isEmpty() || tool->toolButtonStyle() == Qt::ToolButtonIconOnly)
            return 0;
        // Tool bar buttons are drawn flat: their text needs its own width
        // and a little air, not the style's padding of a raised button.
        return tool->fontMetrics().horizontalAdvance(shownText(tool->text())) + 6;
    }
    if (const auto *push = qobject_cast<const QPushButton *>(w)) {
        if (push->text().isEmpty())
            return 0;
        // The text and the style's margins; the style's least width for a
        // dialog's buttons is a habit, not a need ("..." fits in 30 px).
        const QStyle *style = push->style();
        return push->fontMetrics().horizontalAdvance(shownText(push->text())) +
               2 * style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, push) +
               2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, push);
    }
    if (qobject_cast<const QCheckBox *>(w) || qobject_cast<const QRadioButton *>(w)) {
        if (static_cast<const QAbstractButton *>(w)->text().isEmpty())
            return 0;
        return w->sizeHint().width();
    }
    if (qobject_cast<const QComboBox *>(w))
        return w->minimumSizeHint().width();
    if (qobject_cast<const QAbstractSpinBox *>(w))
        return w->minimumSizeHint().width();
    if (const auto *edit = qobject_cast<const QLineEdit *>(w)) {
        // A value of a set form (a masked or checked box, the module's own
        // number box); a free text scrolls in its box, as texts do.
        const bool value = !edit->inputMask().isEmpty() || edit->validator() ||
                           edit->metaObject() != &QLineEdit::staticMetaObject;
        if (!value || edit->text().isEmpty() || edit->echoMode() != QLineEdit::Normal)
            return 0;
        return lineEditWidth(edit, edit->displayText());
    }
    // A hand-placed composite (a box with its button) says what it needs.
    const QWidget *parent = w->parentWidget();
    if (w->layout() && parent && !parent->layout())
        return w->minimumSizeHint().width();
    return 0;
}

namespace {

// At a fractional scale factor a frame's one-pixel lines fall between device
// pixels and are lost unless the box's edges lie on whole ones: at 1.25 every
// fourth logical pixel, at 1.5 every second.
int deviceGrid(qreal ratio)
{
    for (int n = 1; n <= 8; ++n) {
        const qreal device = n * ratio;
        if (std::abs(device - std::round(device)) < 0.001)
            return n;
    }
    return 1;
}

void snapFramedBoxes(QWidget *window)
{
    const int grid = deviceGrid(window->devicePixelRatioF());
    if (grid == 1)
        return;
    const auto snap = [grid](int v) { return int(std::lround(double(v) / grid)) * grid; };
    for (QAbstractScrollArea *box : window->findChildren<QAbstractScrollArea *>()) {
        QWidget *parent = box->parentWidget();
        if (!parent || parent->layout() || box->frameShape() == QFrame::NoFrame)
            continue;
        // Where the box lies in the window, so that its parents' offsets count.
        const QPoint at = box->mapTo(window, QPoint(0, 0));
        const QRect g = box->geometry();
        const int left = snap(at.x()) - (at.x() - g.x());
        const int top = snap(at.y()) - (at.y() - g.y());
        const int right = snap(at.x() + g.width()) - (at.x() - g.x());
        const int bottom = snap(at.y() + g.height()) - (at.y() - g.y());
        box->setGeometry(left, top, std::max(grid, right - left), std::max(grid, bottom - top));
    }
}

} // namespace

void fitToContents(QWidget *window)
{
    window->ensurePolished();
    const auto all = window->findChildren<QWidget *>();
    for (QWidget *w : all)
        w->ensurePolished();
    snapFramedBoxes(window);
    if (isContainer(window) || !window->layout())
        fitContainer(window);
    else {
        // A window with a layout: its hand-placed panels are fitted.
        for (QWidget *w : all) {
            if (!w->isWindow() && isContainer(w) && w->parentWidget() &&
                !isContainer(w->parentWidget()))
                fitContainer(w);
        }
        // The window takes the size its panels now need before it is placed.
        window->layout()->activate();
    }
}

} // namespace ui
