#include "forms/NumEdit.h"

#include "forms/NumEditRules.h"
#include "platform/ui/Feedback.h"
#include "platform/ui/RunHandler.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextLayout>
#include <QValidator>
#include <cmath>
#include <stdexcept>

namespace {

// The line edit's own space between the text area and the text.
constexpr int lineEditHorizontalMargin = 2;

qreal naturalWidth(const QString &text, const QFont &font)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    return line.naturalTextWidth();
}

// The characters a key press types, as the keystroke rules count them: Ctrl
// with a letter is a control character (Ctrl+C is 3); keys that type nothing
// (arrows, Delete, function keys) give none and go to the line edit as usual.
QString typedCharacters(const QKeyEvent *event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    const int key = event->key();
    if (modifiers & Qt::AltModifier)
        return {};
    if (modifiers & Qt::ControlModifier) {
        if (key >= Qt::Key_A && key <= Qt::Key_Z)
            return QString(QChar(char16_t(key - Qt::Key_A + 1)));
        // Ctrl+Backspace types the DEL character; Qt's word deletes (this and
        // Ctrl+Delete) would change the text past the rules.
        if (key == Qt::Key_Backspace || key == Qt::Key_Delete)
            return QString(QChar(char16_t(127)));
        return {};
    }
    switch (key) {
    case Qt::Key_Backspace:
        return QString(QChar(char16_t(8)));
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return QString(QChar(char16_t(13)));
    case Qt::Key_Escape:
        return QString(QChar(char16_t(27)));
    case Qt::Key_Delete:
        return {};
    default:
        return event->text();
    }
}

} // namespace

// Every change the line edit makes on its own (paste, drop, cut, the context
// menu) passes here: a text the box could not read back or that would have
// to scroll sideways is rejected, and the rejection beeps.
class TNumEdit::Validator : public QValidator
{
public:
    explicit Validator(TNumEdit *edit) : QValidator(edit), m_edit(edit) {}
    State validate(QString &input, int &) const override
    {
        return m_edit->accepts(input) ? Acceptable : Invalid;
    }

private:
    TNumEdit *m_edit;
};

TNumEdit::TNumEdit(QWidget *parent) : QLineEdit(parent), FAlignment(Qt::AlignRight)
{
    QLineEdit::setAlignment(FAlignment | Qt::AlignVCenter);
    // A number needs no input method, and its text would bypass the key rules.
    setAttribute(Qt::WA_InputMethodEnabled, false);
    setValidator(new Validator(this));
    connect(this, &QLineEdit::inputRejected, this, [this] {
        if (!m_settingText)
            ui::beep();
    });
}

TNumEdit::~TNumEdit() = default;

Qt::Alignment TNumEdit::alignment() const
{
    return FAlignment;
}

void TNumEdit::setAlignment(Qt::Alignment alignment)
{
    const Qt::Alignment horizontal = alignment & Qt::AlignHorizontal_Mask;
    if (horizontal != Qt::AlignLeft && horizontal != Qt::AlignRight &&
        horizontal != Qt::AlignHCenter)
        throw std::invalid_argument(
            "Alinhamento inválido para o campo numérico: use esquerda, direita ou centro.");
    if (horizontal == FAlignment)
        return;
    FAlignment = horizontal;
    QLineEdit::setAlignment(FAlignment | Qt::AlignVCenter);
    if (hasFocus())
        selectAll();
    update();
}

void TNumEdit::setDecimals(int decimals)
{
    if (decimals < 0 || decimals > 255)
        throw std::invalid_argument("Número de casas decimais inválido (de 0 a 255).");
    FDecimals = quint8(decimals);
    const double current = value();
    // A text beyond a double's range has no value to re-format; it stays.
    if (std::isfinite(current))
        setEditText(
            NumEditRules::format(current, FDecimals, NumEditRules::Separators::current(), false));
    if (hasFocus())
        selectAll();
    update();
}

void TNumEdit::setShowSeparator(bool show)
{
    if (show == FShowSeparator)
        return;
    FShowSeparator = show;
    update();
}

void TNumEdit::setMinValue(double value)
{
    if (std::isnan(value))
        throw std::invalid_argument("Limite inferior inválido para o campo numérico.");
    FMinValue = value;
}

void TNumEdit::setMaxValue(double value)
{
    if (std::isnan(value))
        throw std::invalid_argument("Limite superior inválido para o campo numérico.");
    FMaxValue = value;
}

double TNumEdit::value() const
{
    return NumEditRules::valueFromText(text(), NumEditRules::Separators::current().decimal);
}

void TNumEdit::setValue(double value)
{
    setEditText(NumEditRules::format(value, FDecimals, NumEditRules::Separators::current(), false));
    if (hasFocus())
        selectAll();
    update();
}

// The line edit's validator also looks at text set by the program, and its
// rejection is no refused keystroke: a value too wide for the box is shown,
// clipped, without a beep.
void TNumEdit::setEditText(const QString &edit)
{
    m_settingText = true;
    setText(edit);
    m_settingText = false;
}

QString TNumEdit::displayValueText() const
{
    const double current = value();
    if (!std::isfinite(current))
        return text();
    return NumEditRules::format(current, FDecimals, NumEditRules::Separators::current(),
                                FShowSeparator);
}

void TNumEdit::keyPressEvent(QKeyEvent *event)
{
    if (OnKeyDown) {
        int key = event->key();
        const bool ran = ui::runHandler(this, [&] { OnKeyDown(this, key, event->modifiers()); });
        if (!ran || key == 0) {
            event->accept();
            return;
        }
    }
    const QString characters = typedCharacters(event);
    if (characters.isEmpty() || isReadOnly()) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    for (const QChar c : characters)
        typeCharacter(c);
    // Enter and Esc are refused here, yet a dialog around the box may still
    // want them for its default and cancel buttons.
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape)
        event->ignore();
    else
        event->accept();
}

void TNumEdit::typeCharacter(QChar key)
{
    if (OnKeyPress && !ui::runHandler(this, [&] { OnKeyPress(this, key); }))
        return;
    if (key.isNull())
        return;

    NumEditRules::State state;
    state.text = text();
    state.selStart = hasSelectedText() ? selectionStart() : cursorPosition();
    state.selLength = hasSelectedText() ? selectionLength() : 0;
    const NumEditRules::KeyResult result =
        NumEditRules::keyPress(state, key, FDecimals, NumEditRules::Separators::current());

    switch (result.outcome) {
    case NumEditRules::Outcome::Refused:
        ui::beep();
        return;
    case NumEditRules::Outcome::Passed:
        switch (result.key.unicode()) {
        case 8:
            backspace();
            break;
        case 3:
            copy();
            break;
        case 22:
            paste();
            break;
        case 24:
            cut();
            break;
        default:
            break;
        }
        return;
    case NumEditRules::Outcome::Edited:
        if (result.text != text()) {
            const bool signToggle = result.key == QLatin1Char('-') && !result.typed;
            if (signToggle && !accepts(result.text)) {
                // The sign always changes, even where one more character
                // no longer fits the box.
                setEditText(result.text);
            } else {
                if (accepts(text()) && !accepts(result.text)) {
                    ui::beep();
                    return;
                }
                // One undoable change, as the line edit's own typing would be.
                selectAll();
                insert(result.text);
            }
        }
        setCursorPosition(result.caret);
        return;
    }
}

void TNumEdit::focusInEvent(QFocusEvent *event)
{
    if (m_entered) {
        QLineEdit::focusInEvent(event);
        return;
    }
    m_entered = true;
    m_focusedByMouse = event->reason() == Qt::MouseFocusReason;
    const double current = value();
    if (std::isfinite(current)) {
        const QString edit =
            NumEditRules::format(current, FDecimals, NumEditRules::Separators::current(), false);
        if (edit != text())
            setEditText(edit);
    }
    QLineEdit::focusInEvent(event);
    ui::runHandler(this, [this] {
        if (OnEnter)
            OnEnter(this);
    });
    selectAll();
}

void TNumEdit::focusOutEvent(QFocusEvent *event)
{
    const Qt::FocusReason reason = event->reason();
    m_focusedByMouse = false;
    if (!m_entered || reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) {
        QLineEdit::focusOutEvent(event);
        return;
    }
    if (!valueInRange()) {
        // The focus is back (or comes back when the window is active again,
        // after a message box in OnOutOfRange), and the exit never happened.
        // A box that may not have the focus (hidden or disabled) is left all
        // the same.
        if (!isEnabled() || !isVisible()) {
            m_entered = false;
            QLineEdit::focusOutEvent(event);
        }
        return;
    }
    m_entered = false;
    QLineEdit::focusOutEvent(event);
    update();
    ui::runHandler(this, [this] {
        if (OnExit)
            OnExit(this);
    });
}

bool TNumEdit::valueInRange()
{
    if (FMaxValue == 0 && FMinValue == 0)
        return true;
    const double current = value();
    if (FMinValue <= current && current <= FMaxValue)
        return true;
    if (OnOutOfRange)
        ui::runHandler(this, [this] { OnOutOfRange(this); });
    else
        ui::beep();
    selectAll();
    setFocus();
    return false;
}

void TNumEdit::mousePressEvent(QMouseEvent *event)
{
    // Qt focuses the box before the press arrives, so "did not have the focus"
    // is remembered from the focus event.
    const bool entering = m_focusedByMouse;
    m_focusedByMouse = false;
    QLineEdit::mousePressEvent(event);
    if (entering && event->button() == Qt::LeftButton)
        selectAll();
}

bool TNumEdit::accepts(const QString &candidate) const
{
    if (!NumEditRules::isReadable(candidate, NumEditRules::Separators::current().decimal))
        return false;
    // The same test the line edit makes before it scrolls.
    const int widthUsed = qRound(naturalWidth(candidate, font())) + 1;
    return widthUsed <= textArea().width();
}

// Where the line edit lays out its line of text: the contents rectangle less
// the text margins, 2 px in from each side, vertically centred.
QRect TNumEdit::textArea() const
{
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    const QRect contents = style()
                               ->subElementRect(QStyle::SE_LineEditContents, &panel, this)
                               .marginsRemoved(textMargins());
    const int height = fontMetrics().height();
    const int top = contents.y() + (contents.height() - height + 1) / 2;
    return QRect(contents.x() + lineEditHorizontalMargin, top,
                 contents.width() - 2 * lineEditHorizontalMargin, height);
}

// The left edge of the text, placed as the line edit places text that fits;
// wider text keeps the same rule and is clipped.
int TNumEdit::textLeft(const QRect &area, qreal textWidth) const
{
    const int widthUsed = qRound(textWidth) + 1;
    const Qt::Alignment visual = QStyle::visualAlignment(layoutDirection(), FAlignment);
    switch (visual & (Qt::AlignLeft | Qt::AlignRight | Qt::AlignHCenter)) {
    case Qt::AlignRight:
        return area.x() - (widthUsed - area.width() + 1);
    case Qt::AlignHCenter:
        return area.x() - (widthUsed - area.width()) / 2;
    default:
        return area.x();
    }
}

void TNumEdit::paintEvent(QPaintEvent *event)
{
    if (hasFocus()) {
        QLineEdit::paintEvent(event);
        return;
    }
    QPainter painter(this);
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, this);

    const QString shown = displayValueText();
    QTextLayout layout(shown, font());
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();

    const QRect area = textArea();
    const QPoint topLeft(textLeft(area, line.naturalTextWidth()),
                         area.y() - qRound(line.ascent() - fontMetrics().ascent()));
    painter.setClipRect(style()->subElementRect(QStyle::SE_LineEditContents, &panel, this));
    painter.setPen(isEnabled() ? palette().color(QPalette::Text)
                               : palette().color(QPalette::Disabled, QPalette::Text));
    layout.draw(&painter, topLeft);
}
