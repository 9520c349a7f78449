/*
 * Base dialog that lays a white strip across its top and looks at typed keys before the focused
 * control gets them. The constructor builds the strip and hooks a filter on the whole application,
 * while resizeEvent fits the strip to the width. A key goes from eventFilter to the virtual
 * FormKeyPress, and what that leaves in Key decides whether the control still receives it. The
 * static helpers stand apart and only set flags on a row set's fields.
 */
#include "forms/C_Global_Form7.h"
#include "platform/ui/Colours.h"
#include "platform/ui/FitContents.h"

#include "forms/DBGrid.h"
#include "platform/data/RowSet.h"
#include "platform/ui/ModuleFonts.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QScreen>

namespace {

QWidget *whitePanel(QWidget *parent, const char *name)
{
    auto *panel = new QWidget(parent);
    panel->setObjectName(QLatin1String(name));
    ui::setPanelColours(panel, Qt::white, Qt::black);
    return panel;
}

} // namespace

TCF_Global_Form7::TCF_Global_Form7(QWidget *parent) : QDialog(parent)
{
    ui::installFontSubstitutes();
    setObjectName(QStringLiteral("CF_Global_Form7"));
    setWindowTitle(QStringLiteral("<Inserir um Título>"));
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    ui::setTextColour(this, QPalette::WindowText, Qt::black);

    Panel_ToolBar = whitePanel(this, "Panel_ToolBar");
    Panel_TopToolBar = whitePanel(Panel_ToolBar, "Panel_TopToolBar");
    ToolBar1 = whitePanel(Panel_ToolBar, "ToolBar1");
    Template_Separator1 = new QWidget(ToolBar1);
    Template_Separator1->setObjectName(QStringLiteral("Template_Separator1"));
    Template_Separator1->setGeometry(0, 0, 4, 26);
    Panel_Separator_1 = whitePanel(ToolBar1, "Panel_Separator_1");
    Panel_Separator_1->setGeometry(4, 0, 1, 26);
    Bevel_Panel = new QFrame(Panel_ToolBar);
    Bevel_Panel->setObjectName(QStringLiteral("Bevel_Panel"));
    Bevel_Panel->setFrameShape(QFrame::HLine);
    Bevel_Panel->setFrameShadow(QFrame::Sunken);

    setClientSize(615, 335);
    // Key preview covers every control of the window, also those added later.
    qApp->installEventFilter(this);
}

TCF_Global_Form7::~TCF_Global_Form7()
{
    // Taken off while this class's part of the object still exists, so that no key reaches a
    // half-destroyed window.
    qApp->removeEventFilter(this);
}

void TCF_Global_Form7::setClientSize(int width, int height)
{
    setFixedSize(width, height);
}

void TCF_Global_Form7::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    const int w = width();
    Panel_ToolBar->setGeometry(0, 0, w, 37);
    Panel_TopToolBar->setGeometry(0, 0, w, 5);
    ToolBar1->setGeometry(0, 5, w, 30);
    // The line starts at 34 and ToolBar1 ends at 35, so they share one pixel row; the line was
    // created later and lies on top.
    Bevel_Panel->setGeometry(0, 34, w, 3);
}

void TCF_Global_Form7::showEvent(QShowEvent *event)
{
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored; the size is fitted only when the program shows the window.
    if (!event->spontaneous())
        ui::fitToContents(this);
    QDialog::showEvent(event);
    // Centred on the screen, not on the window that opened it.
    if (QScreen *screen = this->screen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - rect().center());
    }
}

bool TCF_Global_Form7::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return QDialog::eventFilter(watched, event);
    auto *target = static_cast<QWidget *>(watched);
    // The filter sees the events of every window, hence the first test. The second keeps a key
    // from being handled twice: when the focused control ignores it, Qt offers the same key to its
    // parents, and those pass through here too.
    if (target->window() != this || target != QApplication::focusWidget())
        return QDialog::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    // Keys that type nothing, such as the arrows, skip FormKeyPress and go on to the control.
    if (key->text().isEmpty())
        return false;
    QChar ch = key->text().at(0);
    // Ctrl+Enter types a line feed, not the Enter character: a memo takes
    // it as a new line.
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
        ch = key->modifiers() & Qt::ControlModifier ? QChar(10) : QChar(13);
    // Only the null character has an effect here. Any other change to ch is lost, because the
    // control receives the original event.
    FormKeyPress(target, ch);
    return ch.isNull();
}

void TCF_Global_Form7::keyPressEvent(QKeyEvent *event)
{
    // Not QDialog's: its Esc would reject the window and throw away what the
    // user filled in, and its Enter would press a default button.
    QWidget::keyPressEvent(event);
}

void TCF_Global_Form7::FormKeyPress(QObject *, QChar &Key)
{
    if (Key != QChar(13))
        return;
    QWidget *focused = QApplication::focusWidget();
    if (auto *grid = qobject_cast<TDBGrid *>(focused)) {
        // The grid still gets the Enter afterwards and handles it itself.
        const int columns = grid->model() ? grid->model()->columnCount() : 0;
        // With four columns and column 2 hidden, Enter goes from 1 to 3, and from 3 back to 0.
        int next = grid->SelectedIndex() + 1;
        while (next < columns && grid->isColumnHidden(next))
            ++next;
        grid->setSelectedIndex(next < columns ? next : 0);
        return;
    }
    // Clearing Key makes eventFilter stop the event, so the control being left does not act on the
    // Enter as well.
    Key = QChar();
    focusNextChild();
}

void TCF_Global_Form7::SetFlagField(data::RowSet &DataSet, const QStringList &Field,
                                    data::ProviderFlags Flags)
{
    for (const QString &name : Field) {
        data::Field &field = DataSet.field(name);
        field.setProviderFlags(Flags);
        field.setRequired(false);
    }
}

void TCF_Global_Form7::SetFlagKey(data::RowSet &DataSet, const QStringList &Keys)
{
    // Every field is visited because those not in Keys must lose InWhere; they keep their other
    // flags. A listed field gets exactly these three, whatever it had before, and a name in Keys
    // that matches no field is passed over without an error.
    for (int i = 0; i < DataSet.fieldCount(); ++i) {
        data::Field &field = DataSet.fieldAt(i);
        if (Keys.contains(field.name(), Qt::CaseSensitive))
            field.setProviderFlags({data::ProviderFlag::InUpdate, data::ProviderFlag::InWhere,
                                    data::ProviderFlag::InKey});
        else
            field.setProviderFlags(field.providerFlags() &
                                   ~data::ProviderFlags(data::ProviderFlag::InWhere));
    }
}
