#pragma once

#include <QLineEdit>
#include <functional>

class QFocusEvent;
class QKeyEvent;
class QMouseEvent;
class QPaintEvent;

// A one-line box for a single number. With the focus it holds the number in
// edit form (no group separators); without it, it paints the value in display
// form. The value is never stored: it is read from the text each time.
class TNumEdit : public QLineEdit
{
    Q_OBJECT
    Q_PROPERTY(Qt::Alignment Alignment READ alignment WRITE setAlignment)
    Q_PROPERTY(int Decimals READ decimals WRITE setDecimals)
    Q_PROPERTY(bool ShowSeparator READ showSeparator WRITE setShowSeparator)
    Q_PROPERTY(double MinValue READ minValue WRITE setMinValue)
    Q_PROPERTY(double MaxValue READ maxValue WRITE setMaxValue)
    Q_PROPERTY(double Value READ value WRITE setValue)

public:
    using NotifyEvent = std::function<void(TNumEdit *sender)>;
    // Setting the key to a null character cancels it.
    using KeyPressEvent = std::function<void(TNumEdit *sender, QChar &key)>;
    // Setting the key to 0 consumes it.
    using KeyEvent = std::function<void(TNumEdit *sender, int &key, Qt::KeyboardModifiers shift)>;

    explicit TNumEdit(QWidget *parent = nullptr);
    ~TNumEdit() override;

    // Left, right or centred (Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter);
    // anything else throws std::invalid_argument.
    Qt::Alignment alignment() const;
    void setAlignment(Qt::Alignment alignment);

    // 0 to 255; anything else throws std::invalid_argument.
    int decimals() const { return FDecimals; }
    void setDecimals(int decimals);

    bool showSeparator() const { return FShowSeparator; }
    void setShowSeparator(bool show);

    // Both 0 switch the range check off.
    double minValue() const { return FMinValue; }
    void setMinValue(double value);
    double maxValue() const { return FMaxValue; }
    void setMaxValue(double value);

    // An infinity when the text (forced in past the key rules) is beyond a
    // double. Writing an infinity or NaN throws std::invalid_argument.
    double value() const;
    void setValue(double value);

    // What the box paints without the focus.
    QString displayValueText() const;

    // Handlers run as the event loop runs them: an error goes to the error box.
    NotifyEvent OnOutOfRange;
    NotifyEvent OnEnter;
    NotifyEvent OnExit;
    KeyPressEvent OnKeyPress;
    KeyEvent OnKeyDown;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    class Validator;

    void typeCharacter(QChar key);
    void setEditText(const QString &edit);
    bool valueInRange();
    bool accepts(const QString &text) const;
    QRect textArea() const;
    int textLeft(const QRect &area, qreal textWidth) const;

    Qt::Alignment FAlignment;
    quint8 FDecimals = 2;
    double FMaxValue = 0;
    double FMinValue = 0;
    bool FShowSeparator = true;

    // Entered and not yet left, as the module sees it: a trip to another
    // window or a popup takes Qt's focus but is no exit.
    bool m_entered = false;
    bool m_focusedByMouse = false;
    bool m_settingText = false;
};
