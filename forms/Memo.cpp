#include "forms/Memo.h"

#include <QKeyEvent>
#include <QPainter>
#include <QStyleOptionFrame>
#include <cmath>

TMemo::TMemo(QWidget *parent) : QPlainTextEdit(parent) {}

void TMemo::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const Qt::KeyboardModifiers held = event->modifiers() & ~Qt::KeypadModifier;
    // Qt's text box ignores Ctrl+Enter.
    if (enter && held == Qt::ControlModifier && !isReadOnly()) {
        insertPlainText(QStringLiteral("\n"));
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

// Scaled, a style's one-pixel frame lines can fall between device pixels or
// inside the edge (1.25 loses some; Adwaita at 2 its bottom line): the box
// then draws its outline again on its outermost device pixels.
bool TMemo::event(QEvent *event)
{
    const bool handled = QPlainTextEdit::event(event);
    const qreal ratio = devicePixelRatioF();
    if (event->type() != QEvent::Paint || frameShape() == QFrame::NoFrame || ratio == 1)
        return handled;
    QPainter painter(this);
    painter.resetTransform();
    painter.scale(1 / ratio, 1 / ratio);
    const int w = int(std::floor(width() * ratio)), h = int(std::floor(height() * ratio));
    painter.setPen(QPen(palette().color(QPalette::Mid), 1));
    painter.drawRect(QRectF(0.5, 0.5, w - 1, h - 1));
    return handled;
}
