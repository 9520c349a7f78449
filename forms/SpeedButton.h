#pragma once

#include <QToolButton>
#include <functional>

class QObject;

// A flat command button of the module: bold navy caption under its picture.
// OnClick is the click event as a window definition binds it; a mouse click
// runs it as the event loop would (errors in the error box), Click() runs it
// for code that performs a click, so that errors reach that code.
class TSpeedButton : public QToolButton
{
    Q_OBJECT
public:
    using ClickHandler = std::function<void(QObject *Sender)>;

    explicit TSpeedButton(QWidget *parent = nullptr);

    ClickHandler OnClick;

    // Runs the click event with this button as the sender, even when the
    // button is disabled.
    void Click();

    // Picture for the normal and the disabled state.
    void setPictures(const QString &normal, const QString &disabled);

protected:
    void paintEvent(QPaintEvent *event) override;
};
