#include "forms/DateEdit.h"

#include "platform/ui/Feedback.h"
#include "platform/ui/FitContents.h"
#include "session/ShortDate.h"

#include <QCalendarWidget>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QToolButton>

namespace {

// "dd/MM/yyyy" becomes the input mask "99/99/9999;_".
QString maskFor(const QString &format)
{
    QString mask;
    for (const QChar c : format)
        mask += c.isLetter() ? QLatin1Char('9') : c;
    return mask + QStringLiteral(";_");
}

bool isBlank(const QString &text)
{
    for (const QChar c : text) {
        if (c.isDigit())
            return false;
    }
    return true;
}

} // namespace

TcxDateEdit::TcxDateEdit(QWidget *parent) : QWidget(parent)
{
    m_edit = new QLineEdit(this);
    m_edit->setInputMask(maskFor(ShortDate::qtFormat()));
    m_button = new QToolButton(this);
    m_button->setArrowType(Qt::DownArrow);
    m_button->setFocusPolicy(Qt::NoFocus);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_edit);
    layout->addWidget(m_button);
    setFocusProxy(m_edit);
    setFocusPolicy(Qt::StrongFocus);
    m_edit->installEventFilter(this);
    connect(m_button, &QToolButton::clicked, this, &TcxDateEdit::dropDown);
}

// A whole date shows in any style and font: another style's padding must not
// scroll "17/12/2026" to "7/12/2026". Measured when asked, in the font and
// style the box has by then.
QSize TcxDateEdit::minimumSizeHint() const
{
    // Every date's digits, each as wide as the widest digit of the font.
    const QFontMetrics fm = m_edit->fontMetrics();
    QChar widest = u'0';
    for (char16_t d = u'1'; d <= u'9'; ++d) {
        if (fm.horizontalAdvance(QChar(d)) > fm.horizontalAdvance(widest))
            widest = QChar(d);
    }
    QString sample = ShortDate::toText(QDate(2000, 12, 28));
    for (QChar &c : sample) {
        if (c.isDigit())
            c = widest;
    }
    const QSize laidOut = QWidget::minimumSizeHint();
    return QSize(
        std::max(laidOut.width(), ui::lineEditWidth(m_edit, sample) + m_button->sizeHint().width()),
        laidOut.height());
}

QDate TcxDateEdit::date() const
{
    const QString text = m_edit->text();
    if (isBlank(text))
        return QDate();
    return ShortDate::fromText(text);
}

void TcxDateEdit::setDate(const QDate &date)
{
    m_edit->setText(ShortDate::toText(date));
    m_lastGood = date;
}

void TcxDateEdit::dropDown()
{
    if (!m_calendar) {
        m_calendar = new QCalendarWidget(this);
        m_calendar->setWindowFlags(Qt::Popup);
        // Month and day names are texts of the window, in its language;
        // the week starts where the user's regional settings say.
        const Qt::DayOfWeek firstDay = QLocale().firstDayOfWeek();
        m_calendar->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
        m_calendar->setFirstDayOfWeek(firstDay);
        // A click picks, and so does Enter (the arrows move the day); Esc
        // closes the popup and changes nothing.
        const auto pick = [this](const QDate &picked) {
            setDate(picked);
            m_calendar->hide();
            m_edit->setFocus();
        };
        connect(m_calendar, &QCalendarWidget::clicked, this, pick);
        connect(m_calendar, &QCalendarWidget::activated, this, pick);
    }
    m_calendar->setSelectedDate(date().isValid() ? date() : QDate::currentDate());
    m_calendar->move(mapToGlobal(QPoint(0, height())));
    m_calendar->show();
    m_calendar->setFocus(Qt::PopupFocusReason);
}

bool TcxDateEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit) {
        if (event->type() == QEvent::FocusOut)
            validate();
        else if (event->type() == QEvent::KeyPress &&
                 static_cast<QKeyEvent *>(event)->key() == Qt::Key_Down &&
                 static_cast<QKeyEvent *>(event)->modifiers() & Qt::AltModifier) {
            dropDown();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TcxDateEdit::validate()
{
    const QString text = m_edit->text();
    if (isBlank(text)) {
        m_lastGood = QDate();
        return;
    }
    const QDate typed = ShortDate::fromText(text);
    if (typed.isValid()) {
        m_lastGood = typed;
        return;
    }
    ui::showError(this, QStringLiteral("\"%1\" não é uma data válida.").arg(text));
    m_edit->setText(ShortDate::toText(m_lastGood));
}
