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
    // Not pure, so that observers written before the information box keep
    // compiling; such an observer simply does not see it.
    virtual void informationShown(QWidget *parent, const QString &message);
};

// nullptr restores the real beep and error box. Returns the previous observer.
FeedbackObserver *setObserver(FeedbackObserver *observer);

// The system's default beep: the answer to a refused keystroke.
void beep();

// The title of the boxes below: the module's name, set where it loads, so
// that a box does not carry the name of the host program it runs in. Until
// set, the application's name.
void setBoxTitle(const QString &title);

// The standard error box: a critical message box with the message as its text.
void showError(QWidget *parent, const QString &message);

// An information box with the message as its text and one OK button.
void showInformation(QWidget *parent, const QString &message);

} // namespace ui
