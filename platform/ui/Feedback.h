#pragma once

#include <QString>

class QWidget;

namespace ui {

// Receives the beeps and error boxes in place of the user, so that tests can
// see them without sounds or modal boxes.
class FeedbackObserver
{
public:
    virtual ~FeedbackObserver() = default;
    virtual void beeped() = 0;
    virtual void errorShown(QWidget *parent, const QString &message) = 0;
};

// nullptr restores the real beep and error box. Returns the previous observer.
FeedbackObserver *setObserver(FeedbackObserver *observer);

// The system's default beep: the answer to a refused keystroke.
void beep();

// The standard error box: a critical message box with the message as its text.
void showError(QWidget *parent, const QString &message);

} // namespace ui
