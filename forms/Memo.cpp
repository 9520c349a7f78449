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

// At a fractional scale factor (1.25) the style's one-pixel frame lines fall
// between device pixels and some are lost: the box then draws its outline
// again on whole device pixels, in the colour the style drew it.
bool TMemo::event(QEvent *event)
{
    const bool handled = QPlainTextEdit::event(event);
    const qreal ratio = devicePixelRatioF();
    if (event->type() != QEvent::Paint || frameShape() == QFrame::NoFrame ||
        ratio == std::floor(ratio))
        return handled;
    QPainter painter(this);
    painter.resetTransform();
    painter.scale(1 / ratio, 1 / ratio);
    const int w = int(std::floor(width() * ratio)), h = int(std::floor(height() * ratio));
    painter.setPen(QPen(palette().color(QPalette::Mid), 1));
    painter.drawRect(QRectF(0.5, 0.5, w - 1, h - 1));
    return handled;
}
