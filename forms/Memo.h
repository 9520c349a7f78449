#pragma once

#include <QPlainTextEdit>

// A multi-line text box. Plain Enter belongs to the window (it moves on like
// Tab); Ctrl+Enter starts a new line here.
class TMemo : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit TMemo(QWidget *parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool event(QEvent *event) override;
};
