#pragma once

#include <QDate>
#include <QWidget>

class QCalendarWidget;
class QLineEdit;
class QToolButton;

// A date box with masked input in the module's short date pattern and a
// calendar that drops down. The user may empty it: date() is then null.
class TcxDateEdit : public QWidget
{
    Q_OBJECT
public:
    explicit TcxDateEdit(QWidget *parent = nullptr);

    QDate date() const;
    void setDate(const QDate &date);
    QLineEdit *editor() const { return m_edit; }
    void dropDown();
    QSize minimumSizeHint() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // A complete text that is no date goes back to the last good one.
    void validate();

    QLineEdit *m_edit;
    QToolButton *m_button;
    QCalendarWidget *m_calendar = nullptr;
    QDate m_lastGood;
};
