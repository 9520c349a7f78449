/*
 * Builds the report preview dialog and keeps its parts in step. Execute or ExecuteArchive gives
 * the viewer its pages and runs the dialog, and the first entry into the page box then starts the
 * generation. That box is also the viewer's keyboard: its keys scroll and turn pages, and leaving
 * it jumps to the typed page. Signals come back from the viewer to refresh the box and the status
 * line. Executed marks a showing whose generation has started without an error, and
 * m_lastPagePending a jump to the last page that waits for generation to end.
 */
#include "forms/U_Preview7.h"
#include "platform/ui/Colours.h"
#include "platform/ui/FitContents.h"

#include "forms/C_Localizar7.h"
#include "forms/NumEdit.h"
#include "forms/SpeedButton.h"
#include "platform/report/Report.h"
#include "platform/report/ReportError.h"
#include "platform/report/ThumbnailView.h"
#include "platform/report/Viewer.h"
#include "platform/ui/Feedback.h"
#include "platform/ui/RunHandler.h"
#include "platform/ui/WaitCursor.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QScreen>
#include <QScrollBar>
#include <QShowEvent>
#include <QSplitter>
#include <QVBoxLayout>
#include <cmath>
#include <stdexcept>
#include <utility>

namespace {

const QColor navy(0, 0, 128);

QFont interfaceFont(int points, bool bold = false)
{
    QFont font(QStringLiteral("MS Sans Serif"), points);
    font.setBold(bold);
    return font;
}

// Fixes the role to WindowText, which labels and the dialog draw with; the buttons set ButtonText
// for themselves in TSpeedButton.
void setTextColour(QWidget *widget, const QColor &colour)
{
    ui::setTextColour(widget, QPalette::WindowText, colour);
}

// The geometry is in the parent's coordinates, as no layout manages the tool bar. With lowered
// false the frame keeps QFrame's default of no border and serves only as a container.
QFrame *panel(QWidget *parent, const char *name, const QRect &geometry, bool lowered)
{
    auto *frame = new QFrame(parent);
    frame->setObjectName(QLatin1String(name));
    frame->setGeometry(geometry);
    if (lowered) {
        frame->setFrameShape(QFrame::Panel);
        frame->setFrameShadow(QFrame::Sunken);
    }
    return frame;
}

// Without a layout nobody else sizes the label, so adjustSize has to fit it to the caption; it
// measures with the font inherited from the parent at that moment.
QLabel *label(QWidget *parent, const char *name, const QString &caption, QPoint at)
{
    auto *l = new QLabel(caption, parent);
    l->setObjectName(QLatin1String(name));
    l->move(at);
    l->adjustSize();
    setTextColour(l, navy);
    return l;
}

// The picture name stands for two resources: "proxima" gives :/forms/preview_proxima.xpm for the
// normal state and :/forms/preview_proxima_disabled.xpm for the disabled one. Both must exist for
// a new button.
TSpeedButton *pagingButton(QWidget *parent, const char *name, int x, const QString &hint,
                           const char *picture)
{
    auto *b = new TSpeedButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(x, 20, 25, 25);
    b->setToolButtonStyle(Qt::ToolButtonIconOnly);
    b->setToolTip(hint);
    b->setPictures(QStringLiteral(":/forms/preview_%1.xpm").arg(QLatin1String(picture)),
                   QStringLiteral(":/forms/preview_%1_disabled.xpm").arg(QLatin1String(picture)));
    return b;
}

// Starts as a paging button to share the naming, hint and pictures, then overrides what differs.
// The style has to change as well as the text, because an icon-only button would not show its
// caption.
TSpeedButton *commandButton(QWidget *parent, const char *name, int x, const QString &caption,
                            const QString &hint, const char *picture)
{
    auto *b = pagingButton(parent, name, x, hint, picture);
    b->setGeometry(x, 0, 65, 50);
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setText(caption);
    return b;
}

// The page box holds a floating-point value; it is written out in the
// default number format and that text read as an integer, so a value too
// large for a page number fails with the text the user can see.
int pageNumberOf(double value)
{
    QString text;
    if (std::isnan(value)) {
        text = QStringLiteral("NAN");
    } else if (std::isinf(value)) {
        // TNumEdit::value gives an infinity for a text beyond a double; spelled out like this,
        // toInt refuses it and the error message shows INF.
        text = value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    } else {
        // toInt reads plain digits only: with group separators, page 1234 could come out as
        // "1.234" and be refused although it is a valid number.
        QLocale locale;
        locale.setNumberOptions(QLocale::OmitGroupSeparator);
        // Fifteen digits keep a large whole number readable in the message: 3000000000 stays
        // "3000000000", overflows an int in toInt and is reported in that form. A fraction is
        // refused as well, not rounded.
        text = locale.toString(value, 'g', 15);
    }
    bool ok = false;
    const int page = text.toInt(&ok);
    if (!ok)
        throw std::runtime_error(
            QStringLiteral("'%1' não é um valor inteiro válido.").arg(text).toStdString());
    return page;
}

// True for Ctrl alone: Ctrl+End turns to the last page, while Ctrl+Shift+End counts as a plain End
// and only scrolls.
bool exactlyCtrl(Qt::KeyboardModifiers shift)
{
    // The keypad flag says where the key is, not what is held down.
    return (shift & ~Qt::KeypadModifier) == Qt::ControlModifier;
}

} // namespace

// The order of the steps matters: the thumbnails need the viewer, the layout needs the tool bar,
// and the handlers wired by connectViewer write to NumEdit1 and L_Status, which must exist by
// then.
TCF_Preview7::TCF_Preview7(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CF_Preview7"));
    setWindowTitle(QStringLiteral("Visualização"));
    // Set before the tool bar is built, because label() sizes its caption with the font in force
    // when it runs.
    setFont(interfaceFont(8));
    setTextColour(this, Qt::black);

    buildToolBar();

    ppViewer1 = new report::Viewer(this);
    ppViewer1->setObjectName(QStringLiteral("ppViewer1"));
    ppViewer1->setDeadSpace(30);
    ppViewer1->setZoomSetting(report::Viewer::ZoomSetting::PageWidth);
    // Every key for the viewer goes through the page box; a viewer with the
    // focus would scroll by its own rules and leave the box out of step.
    ppViewer1->setFocusPolicy(Qt::NoFocus);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(15);
    L_Status = new QLabel(QStringLiteral("..."), Panel1);
    L_Status->setObjectName(QStringLiteral("L_Status"));
    L_Status->setFont(interfaceFont(8, true));
    setTextColour(L_Status, Qt::black);
    L_Status->setGeometry(11, 2, 900, 13);

    // The thumbnails share the viewer's place between tool bar and status
    // line; the user may narrow or close the pane.
    Splitter1 = new QSplitter(Qt::Horizontal, this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->setChildrenCollapsible(true);
    ppThumbnails = new report::ThumbnailView(ppViewer1, Splitter1);
    ppThumbnails->setObjectName(QStringLiteral("ppThumbnails"));
    Splitter1->addWidget(ppThumbnails);
    // Takes the viewer over from the dialog as its parent. The order of the two addWidget calls
    // fixes the indexes used below: 0 is the thumbnails, 1 the viewer.
    Splitter1->addWidget(ppViewer1);
    // Extra width goes to the viewer; the thumbnails keep theirs when the window grows.
    Splitter1->setStretchFactor(0, 0);
    Splitter1->setStretchFactor(1, 1);
    Splitter1->setSizes({ppThumbnails->sizeHint().width(), 941});
    // A page picked by hand, here or by turning pages in the viewer, cancels a waiting jump to the
    // last page; otherwise the end of the generation would pull the user away from it.
    connect(ppThumbnails, &report::ThumbnailView::pageChosen, this,
            [this] { m_lastPagePending = false; });
    connect(ppViewer1, &report::Viewer::pageTurned, this, [this] { m_lastPagePending = false; });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ToolBar1);
    layout->addWidget(Splitter1, 1);
    layout->addWidget(Panel1);

    buildPopupMenu();
    connectViewer();

    setTabOrder(ppViewer1, NumEdit1);
    setTabOrder(NumEdit1, AdrockComboBox1);

    // Size and centred position for the window when it is not maximised; it opens maximised all
    // the same.
    resize(941, 658);
    if (QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    setWindowState(Qt::WindowMaximized);
}

TCF_Preview7::~TCF_Preview7() = default;

// Everything here sits at fixed pixel positions, so widening one part means moving its neighbours:
// B_Sair covers 0 to 65, B_Imprime 65 to 130, the divider starts at 130 and Panel4 at 138. The
// OnClick and page box events are bound to the handler methods here.
void TCF_Preview7::buildToolBar()
{
    ToolBar1 = new QFrame(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setFixedHeight(55);
    auto *bottomLine = new QFrame(ToolBar1);
    bottomLine->setFrameShape(QFrame::HLine);
    bottomLine->setFrameShadow(QFrame::Sunken);
    // No layout stretches the line with the window, so it is made far wider than needed and the
    // tool bar clips the rest.
    bottomLine->setGeometry(0, 53, 4000, 2);

    B_Sair = commandButton(ToolBar1, "B_Sair", 0, QStringLiteral("&Sair"),
                           QStringLiteral("Fechar a janela"), "sair");
    B_Sair->OnClick = [this](QObject *sender) { B_SairClick(sender); };
    B_Imprime = commandButton(ToolBar1, "B_Imprime", 65, QStringLiteral("&Imprime"),
                              QStringLiteral("Imprimir o relatório"), "imprime");
    B_Imprime->OnClick = [this](QObject *sender) { B_ImprimeClick(sender); };

    ToolButton7 = new QFrame(ToolBar1);
    ToolButton7->setObjectName(QStringLiteral("ToolButton7"));
    ToolButton7->setFrameShape(QFrame::VLine);
    ToolButton7->setFrameShadow(QFrame::Sunken);
    ToolButton7->setGeometry(130, 2, 8, 46);

    Panel4 = panel(ToolBar1, "Panel4", QRect(138, 0, 543, 50), false);

    Panel2 = panel(Panel4, "Panel2", QRect(0, 0, 155, 49), true);
    Label2 = label(Panel2, "Label2", QStringLiteral("Paginação"), QPoint(53, 2));
    SpeedButton3 =
        pagingButton(Panel2, "SpeedButton3", 7, QStringLiteral("Primeira página"), "primeira");
    SpeedButton3->OnClick = [this](QObject *sender) { SpeedButton3Click(sender); };
    SpeedButton4 =
        pagingButton(Panel2, "SpeedButton4", 34, QStringLiteral("Página anterior"), "anterior");
    SpeedButton4->OnClick = [this](QObject *sender) { SpeedButton4Click(sender); };

    NumEdit1 = new TNumEdit(Panel2);
    NumEdit1->setObjectName(QStringLiteral("NumEdit1"));
    NumEdit1->setGeometry(61, 19, 34, 24);
    NumEdit1->setToolTip(QStringLiteral("Ir para a página ..."));
    NumEdit1->setAlignment(Qt::AlignHCenter);
    // With no decimals the key rules refuse the separator key, so only whole numbers can be typed.
    // MinValue and MaxValue stay at 0, which leaves the box's range check off.
    NumEdit1->setDecimals(0);
    NumEdit1->setShowSeparator(true);
    NumEdit1->setValue(1);
    // Sized in pixels, unlike interfaceFont, so that the digits keep their height in the 24-pixel
    // box whatever the screen's DPI.
    QFont boxFont(QStringLiteral("MS Sans Serif"));
    boxFont.setPixelSize(13);
    boxFont.setBold(true);
    NumEdit1->setFont(boxFont);
    NumEdit1->OnEnter = [this](TNumEdit *sender) { NumEdit1Enter(sender); };
    NumEdit1->OnExit = [this](TNumEdit *sender) { NumEdit1Exit(sender); };
    NumEdit1->OnKeyDown = [this](TNumEdit *sender, int &key, Qt::KeyboardModifiers shift) {
        NumEdit1KeyDown(sender, key, shift);
    };
    NumEdit1->installEventFilter(this);

    SpeedButton5 =
        pagingButton(Panel2, "SpeedButton5", 98, QStringLiteral("Próxima página"), "proxima");
    SpeedButton5->OnClick = [this](QObject *sender) { SpeedButton5Click(sender); };
    SpeedButton6 =
        pagingButton(Panel2, "SpeedButton6", 125, QStringLiteral("Última página"), "ultima");
    SpeedButton6->OnClick = [this](QObject *sender) { SpeedButton6Click(sender); };

    Panel3 = panel(Panel4, "Panel3", QRect(158, 0, 138, 49), true);
    Label3 = label(Panel3, "Label3", QStringLiteral("Zoom"), QPoint(51, 3));
    AdrockComboBox1 = new QComboBox(Panel3);
    AdrockComboBox1->setObjectName(QStringLiteral("AdrockComboBox1"));
    AdrockComboBox1->setGeometry(7, 21, 124, 22);
    AdrockComboBox1->setToolTip(QStringLiteral("Zoom"));
    AdrockComboBox1->setEditable(false);
    // AdrockComboBox1Change recognises the choice by these exact texts, so a changed or added item
    // needs the same change there. The first item matches the PageWidth zoom the constructor sets.
    AdrockComboBox1->addItems({QStringLiteral("Largura da Página"),
                               QStringLiteral("Página Inteira"), QStringLiteral("Tamanho Normal"),
                               QStringLiteral("10%"), QStringLiteral("25%"), QStringLiteral("50%"),
                               QStringLiteral("75%"), QStringLiteral("100%"),
                               QStringLiteral("150%")});
    // activated, not currentIndexChanged: only the user's choice is a change,
    // so FormShow can select the first item without zooming.
    connect(AdrockComboBox1, &QComboBox::activated, this,
            [this] { ui::runHandler(this, [this] { AdrockComboBox1Change(AdrockComboBox1); }); });
}

// The handlers run through ui::runHandler, so an error in one ends in the error box. eventFilter
// reads the actions back from this menu, so a shortcut added here also works while the page box
// has the focus.
void TCF_Preview7::buildPopupMenu()
{
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    const auto item = [this](const char *name, const QString &caption, const QKeySequence &shortcut,
                             void (TCF_Preview7::*handler)(QObject *)) {
        auto *action = new QAction(caption, this);
        action->setObjectName(QLatin1String(name));
        action->setShortcut(shortcut);
        connect(action, &QAction::triggered, this, [this, action, handler] {
            ui::runHandler(this, [this, action, handler] { (this->*handler)(action); });
        });
        PopupMenu1->addAction(action);
        // Added to the window as well, so the shortcut works wherever the
        // focus is, not only while the menu is open.
        addAction(action);
        return action;
    };
    const auto separator = [this](const char *name) {
        QAction *action = PopupMenu1->addSeparator();
        action->setObjectName(QLatin1String(name));
        return action;
    };
    Imprime1 = item("Imprime1", QStringLiteral("Imprime"), QKeySequence(Qt::CTRL | Qt::Key_P),
                    &TCF_Preview7::Imprime1Click);
    N1 = separator("N1");
    Irparapgina1 = item("Irparapgina1", QStringLiteral("Ir para página ..."),
                        QKeySequence(Qt::CTRL | Qt::Key_G), &TCF_Preview7::Irparapgina1Click);
    Zoom1 = item("Zoom1", QStringLiteral("Zoom"), QKeySequence(Qt::CTRL | Qt::Key_Z),
                 &TCF_Preview7::Zoom1Click);
    N2 = separator("N2");
    Localizar1 = item("Localizar1", QStringLiteral("Localizar..."),
                      QKeySequence(Qt::CTRL | Qt::Key_F), &TCF_Preview7::Localizar1Click);
    LocalizarProxima1 = item("LocalizarProxima1", QStringLiteral("Localizar próxima"),
                             QKeySequence(Qt::Key_F3), &TCF_Preview7::LocalizarProxima1Click);
    N3 = separator("N3");
    // As a window shortcut, Escape is taken before it could reach QDialog's own handling of the
    // key, and so leaves by the same way as the B_Sair button.
    Sair1 = item("Sair1", QStringLiteral("Sair"), QKeySequence(Qt::Key_Escape),
                 &TCF_Preview7::Sair1Click);

    // The signal gives the position in the dialog's coordinates, while popup wants it in the
    // screen's, hence mapToGlobal.
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { PopupMenu1->popup(mapToGlobal(at)); });
}

// generationFailed is connected without runHandler because it reports the error itself, either by
// storing it or by showing it.
void TCF_Preview7::connectViewer()
{
    connect(ppViewer1, &report::Viewer::pageChanged, this,
            [this] { ui::runHandler(this, [this] { ppViewer1PageChange(ppViewer1); }); });
    connect(ppViewer1, &report::Viewer::statusChanged, this, [this] {
        ui::runHandler(this, [this] { ppViewer1StatusChange(ppViewer1); });
        if (m_lastPagePending && !ppViewer1->isGenerating()) {
            // Cleared before the jump: should lastPage change the status and bring control back
            // here, nothing is pending any more and the jump is not repeated.
            m_lastPagePending = false;
            ppViewer1->lastPage();
        }
    });
    connect(ppViewer1, &report::Viewer::generationFailed, this,
            [this](const QString &message) { generationFailed(message); });
}

// The viewer is given the report's address, so the caller must keep the report alive at least
// until this returns, which is when the dialog closes. No page is asked for here; the first entry
// into the page box does that.
void TCF_Preview7::Execute(report::Report &Report)
{
    ppViewer1->setReport(&Report);
    exec();
}

// Once the archive is loaded the path is the same as for Execute: showing the window resets
// Executed, and the first entry into the page box calls printToDevices.
void TCF_Preview7::ExecuteArchive(const QString &FileName)
{
    // Read whole before the window shows: a bad file leaves nothing open.
    ppViewer1->openArchive(FileName);
    exec();
}

void TCF_Preview7::showEvent(QShowEvent *event)
{
    // A window restored from the task bar is shown again by the system; only
    // the program's showing is a new showing.
    if (!event->spontaneous()) {
        ui::fitToContents(this);
        // Must come before the page box gets the focus, since NumEdit1Enter does nothing while
        // Executed is still true from an earlier showing.
        ui::runHandler(this, [this] { FormShow(this); });
    }
    QDialog::showEvent(event);
}

// The page box's own shortcuts (undo is Ctrl+Z) would otherwise hide the
// window's, and the menu's shortcuts must act wherever the focus is.
bool TCF_Preview7::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == NumEdit1 && event->type() == QEvent::ShortcutOverride) {
        auto *key = static_cast<QKeyEvent *>(event);
        // The keypad flag is dropped, as a menu shortcut does not carry it and the comparison
        // would fail.
        const QKeySequence pressed(
            QKeyCombination(key->modifiers() & ~Qt::KeypadModifier, Qt::Key(key->key())));
        for (const QAction *action : PopupMenu1->actions()) {
            if (!action->isSeparator() && action->shortcut() == pressed) {
                // Ignored but filtered out: the line edit does not see the event, cannot claim the
                // key, and Qt goes on to run the window's shortcut. Ctrl+Z thus reaches Zoom1,
                // while Ctrl+C matches no menu item and remains the box's copy.
                event->ignore();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TCF_Preview7::FormShow(QObject *)
{
    Executed = false;
    m_lastPagePending = false;
    AdrockComboBox1->setCurrentIndex(0);
}

// Generates on the first entry of a showing and returns at once on later ones. A failure signalled
// during printToDevices is stored by generationFailed and thrown from here, after the wait
// cursor's block has ended, so the error box does not appear under a busy cursor.
void TCF_Preview7::NumEdit1Enter(QObject *)
{
    if (Executed)
        return;
    m_firstPageError.clear();
    m_generatingFirstPage = true;
    {
        const ui::WaitCursor wait;
        ppViewer1->printToDevices();
    }
    m_generatingFirstPage = false;
    // Left false, the next entry into the box tries again.
    if (!m_firstPageError.isEmpty())
        throw report::ReportError(std::exchange(m_firstPageError, QString()));
    Executed = true;
}

// Runs when the box is left and also for Enter. The number is converted first, so one that is not
// a valid integer throws before the viewer or the pending jump is touched.
void TCF_Preview7::NumEdit1Exit(QObject *)
{
    const int page = pageNumberOf(NumEdit1->value());
    // Leaving the box with the current page still in it is no choice of a page, so a jump to the
    // last page asked for during generation stays pending.
    if (page != ppViewer1->absolutePageNo())
        m_lastPagePending = false;
    ppViewer1->gotoPage(page);
}

// Lets the page box steer the viewer, which takes no focus itself. Key is not set to 0 in any
// case, so the keys are not consumed here and the box may act on them too.
void TCF_Preview7::NumEdit1KeyDown(QObject *Sender, int &Key, Qt::KeyboardModifiers Shift)
{
    QScrollBar *vertical = ppViewer1->verticalScrollBar();
    QScrollBar *horizontal = ppViewer1->horizontalScrollBar();
    // Qt's maximum is already the range less the visible height.
    const int bottom = vertical->maximum();
    switch (Key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        NumEdit1Exit(Sender);
        break;
    case Qt::Key_PageUp:
        if (vertical->value() != 0) {
            // The scroll bar limits the value to its range: with a single step of 20, going up
            // from 150 asks for -50 and stops at 0. The next press then turns the page.
            vertical->setValue(vertical->value() - 10 * vertical->singleStep());
        } else {
            m_lastPagePending = false;
            ppViewer1->priorPage();
            // Going back continues at the foot of the previous page. The maximum is read again
            // because bottom was taken before the turn and the new page may have another height.
            vertical->setValue(vertical->maximum());
        }
        break;
    case Qt::Key_PageDown:
        // A page that fits the view whole has a maximum of 0, so the value already equals bottom
        // and each press turns the page.
        if (vertical->value() != bottom) {
            vertical->setValue(vertical->value() + 10 * vertical->singleStep());
        } else {
            m_lastPagePending = false;
            ppViewer1->nextPage();
            vertical->setValue(0);
        }
        break;
    case Qt::Key_End:
        if (exactlyCtrl(Shift))
            goToLastPage();
        else
            vertical->setValue(bottom);
        break;
    case Qt::Key_Home:
        if (exactlyCtrl(Shift)) {
            m_lastPagePending = false;
            ppViewer1->firstPage();
        } else {
            vertical->setValue(0);
        }
        break;
    case Qt::Key_Left:
        horizontal->setValue(horizontal->value() - horizontal->singleStep());
        break;
    case Qt::Key_Right:
        horizontal->setValue(horizontal->value() + horizontal->singleStep());
        break;
    case Qt::Key_Up:
        vertical->setValue(vertical->value() - vertical->singleStep());
        break;
    case Qt::Key_Down:
        vertical->setValue(vertical->value() + vertical->singleStep());
        break;
    default:
        break;
    }
}

// Keeps the box in step with page changes that come from elsewhere; an old number left in it would
// send the viewer back when the box is next left.
void TCF_Preview7::ppViewer1PageChange(QObject *)
{
    NumEdit1->setValue(ppViewer1->absolutePageNo());
}

void TCF_Preview7::ppViewer1StatusChange(QObject *)
{
    L_Status->setText(ppViewer1->status());
}

// Like the previous and next buttons, drops a waiting jump first, so that the end of the
// generation does not override this choice. The buttons take no focus, so a click does not make
// the user leave the page box.
void TCF_Preview7::SpeedButton3Click(QObject *)
{
    m_lastPagePending = false;
    ppViewer1->firstPage();
}

void TCF_Preview7::SpeedButton4Click(QObject *)
{
    m_lastPagePending = false;
    ppViewer1->priorPage();
}

void TCF_Preview7::SpeedButton5Click(QObject *)
{
    m_lastPagePending = false;
    ppViewer1->nextPage();
}

void TCF_Preview7::SpeedButton6Click(QObject *)
{
    goToLastPage();
}

// During generation the last page is not settled yet, so the wish is only noted; the statusChanged
// handler in connectViewer carries it out once isGenerating turns false.
void TCF_Preview7::goToLastPage()
{
    if (ppViewer1->isGenerating())
        m_lastPagePending = true;
    else
        ppViewer1->lastPage();
}

void TCF_Preview7::AdrockComboBox1Change(QObject *)
{
    using Zoom = report::Viewer::ZoomSetting;
    const QString text = AdrockComboBox1->currentText();
    if (text == QStringLiteral("Largura da Página")) {
        ppViewer1->setZoomSetting(Zoom::PageWidth);
    } else if (text == QStringLiteral("Página Inteira")) {
        ppViewer1->setZoomSetting(Zoom::WholePage);
    } else if (text == QStringLiteral("Tamanho Normal")) {
        ppViewer1->setZoomPercentage(100);
    } else {
        for (const int percent : {10, 25, 50, 75, 100, 150}) {
            // arg replaces only the "%1", and the second percent sign stays: 25 gives "25%".
            if (text == QStringLiteral("%1%").arg(percent)) {
                ppViewer1->setZoomPercentage(percent);
                break;
            }
        }
    }
    // Returns the keyboard to the page box, so that the arrow and page keys move the viewer again
    // right after a zoom.
    NumEdit1->setFocus();
}

void TCF_Preview7::B_ImprimeClick(QObject *)
{
    ppViewer1->print();
}

// Closing ends the exec() that Execute or ExecuteArchive is waiting in.
void TCF_Preview7::B_SairClick(QObject *)
{
    close();
}

// Goes through the button so that both run one handler. Click() lets an error out, and the
// runHandler around the menu action deals with it.
void TCF_Preview7::Imprime1Click(QObject *)
{
    B_Imprime->Click();
}

// If the box has not been entered in this showing, this also starts the generation through
// NumEdit1Enter.
void TCF_Preview7::Irparapgina1Click(QObject *)
{
    NumEdit1->setFocus();
}

// Taking the focus from the page box counts as leaving it, so a number typed there is applied by
// NumEdit1Exit.
void TCF_Preview7::Zoom1Click(QObject *)
{
    AdrockComboBox1->setFocus();
}

// Drops a waiting jump, which would otherwise carry the user away from a page the search has
// found.
void TCF_Preview7::Localizar1Click(QObject *)
{
    m_lastPagePending = false;
    findWindow()->Open();
}

// Works without Localizar1Click having run before, because findWindow makes the window when there
// is none.
void TCF_Preview7::LocalizarProxima1Click(QObject *)
{
    m_lastPagePending = false;
    findWindow()->LocalizarProxima();
}

// Made at the first use and then kept, so later calls get the same window, and it is placed only
// once: a position the user gives it is not undone here.
TCF_Localizar7 *TCF_Preview7::findWindow()
{
    if (!CF_Localizar7) {
        CF_Localizar7 = new TCF_Localizar7(ppViewer1, this);
        // Over the viewer's top right corner, clear of the tool bar and the thumbnails.
        const QPoint corner = ppViewer1->mapToGlobal(QPoint(ppViewer1->width(), 0));
        // With the viewer's right edge at x 1900 and a window 300 wide, the left edge lands at
        // 1900 - 300 - 40 = 1560: 40 pixels in from the right and 40 down from the top.
        CF_Localizar7->move(corner + QPoint(-CF_Localizar7->width() - 40, 40));
    }
    return CF_Localizar7;
}

void TCF_Preview7::Sair1Click(QObject *)
{
    B_Sair->Click();
}

// While NumEdit1Enter is waiting in printToDevices the message is kept for it to throw. At other
// times no caller is waiting for the error, so it is shown at once.
void TCF_Preview7::generationFailed(const QString &message)
{
    if (m_generatingFirstPage)
        m_firstPageError = message;
    else
        ui::showError(this, message);
}
