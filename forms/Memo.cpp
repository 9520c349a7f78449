#include "forms/Memo.h"

#include <QKeyEvent>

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
