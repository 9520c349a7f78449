/*
 * Builds the base window for report parameters and puts a guard around its two report commands.
 * The constructor binds the buttons to click methods, FormCreate then saves those bindings and
 * replaces them with guarded ones, so it has to run after the derived constructor and before the
 * user clicks. A guarded click goes through runGuarded, which holds BotaoClicado while the saved
 * handler works; menu actions go through the buttons and meet the same guard. The print dialog is
 * built on demand, and each preview gets a window of its own.
 */
#include "forms/C_Print_Form7.h"

#include "forms/U_Preview7.h"
#include "platform/ui/RunHandler.h"
#include "platform/ui/SilentAbort.h"

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QScopedValueRollback>
#include <QTimer>

// Becomes null by itself when the preview is destroyed, so it never dangles; until the deferred
// deletion runs it still points to a closed window.
QPointer<TCF_Preview7> CF_Preview7;

namespace {

TSpeedButton *commandButton(QWidget *toolBar, const char *name, const QString &caption,
                            const QString &hint, int x, const QString &picture)
{
    auto *b = new TSpeedButton(toolBar);
    b->setObjectName(QLatin1String(name));
    b->setText(caption);
    b->setToolTip(hint);
    b->setGeometry(x, 0, 65, 26);
    // One base name gives both pictures: "sair" loads :/forms/sair.xpm and
    // :/forms/sair_disabled.xpm.
    b->setPictures(QStringLiteral(":/forms/%1.xpm").arg(picture),
                   QStringLiteral(":/forms/%1_disabled.xpm").arg(picture));
    return b;
}

} // namespace

TCF_Print_Form7::TCF_Print_Form7(QWidget *parent) : TCF_Global_Form7(parent)
{
    setObjectName(QStringLiteral("CF_Print_Form7"));
    setWindowTitle(QStringLiteral("Relatorio"));
    // The system menu and close only: no minimise or maximise box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setClientSize(481, 199);

    Template_Separator1->setGeometry(0, 0, 4, 26);
    B_Visualiza = commandButton(ToolBar1, "B_Visualiza", QStringLiteral("&Visualiza"),
                                QStringLiteral("Exibir o relatório em vídeo"), 5,
                                QStringLiteral("visualiza"));
    B_Imprime =
        commandButton(ToolBar1, "B_Imprime", QStringLiteral("&Imprime"),
                      QStringLiteral("Imprimir o relatório"), 70, QStringLiteral("imprime"));
    // Drawn like the preview's and the lookups' dividers: a sunken line.
    Template_Separator2 = new QFrame(ToolBar1);
    Template_Separator2->setObjectName(QStringLiteral("Template_Separator2"));
    Template_Separator2->setFrameShape(QFrame::VLine);
    Template_Separator2->setFrameShadow(QFrame::Sunken);
    // Positions follow from the 65-pixel buttons: 5 + 65 puts Imprime at 70, 70 + 65 puts this
    // divider at 135, and its 8 pixels put Sair at 143.
    Template_Separator2->setGeometry(135, 2, 8, 22);
    B_Sair = commandButton(ToolBar1, "B_Sair", QStringLiteral("&Sair"),
                           QStringLiteral("Fechar a janela"), 143, QStringLiteral("sair"));

    // The window definition's bindings; a derived class's override is the one reached.
    B_Visualiza->OnClick = [this](QObject *s) { B_VisualizaClick(s); };
    B_Imprime->OnClick = [this](QObject *s) { B_ImprimeClick(s); };
    B_Sair->OnClick = [this](QObject *s) { B_SairClick(s); };

    // Attached to nothing here, so its shortcuts act only where a derived
    // window adds it to itself.
    Print_PopupMenu = new QMenu(this);
    Print_PopupMenu->setObjectName(QStringLiteral("Print_PopupMenu"));
    Visualiza1 = Print_PopupMenu->addAction(QStringLiteral("&Visualiza"));
    Visualiza1->setObjectName(QStringLiteral("Visualiza1"));
    Visualiza1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_I));
    Imprime1 = Print_PopupMenu->addAction(QStringLiteral("&Imprime"));
    Imprime1->setObjectName(QStringLiteral("Imprime1"));
    Imprime1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    N2 = Print_PopupMenu->addSeparator();
    N2->setObjectName(QStringLiteral("N2"));
    Sair1 = Print_PopupMenu->addAction(QStringLiteral("&Sair"));
    Sair1->setObjectName(QStringLiteral("Sair1"));
    Sair1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F4));
    for (QAction *a : {Visualiza1, Imprime1, Sair1})
        a->setShortcutContext(Qt::WindowShortcut);
    connect(Visualiza1, &QAction::triggered, this,
            [this] { ui::runHandler(this, [this] { Visualiza1Click(Visualiza1); }); });
    connect(Imprime1, &QAction::triggered, this,
            [this] { ui::runHandler(this, [this] { Imprime1Click(Imprime1); }); });
    connect(Sair1, &QAction::triggered, this,
            [this] { ui::runHandler(this, [this] { Sair1Click(Sair1); }); });
}

TCF_Print_Form7::~TCF_Print_Form7()
{
    // The dialog goes first because it holds a pointer to the printer. Left to the parent's
    // cleanup, it would outlive the printer. Both are null if the dialog was never asked for, and
    // deleting null does nothing.
    delete m_printDialog;
    delete m_printer;
}

void TCF_Print_Form7::FormCreate(QObject *)
{
    QApplication::processEvents();
    // Takes whatever handler is bound by now, including one a derived constructor put in place of
    // the default. Run this only once per window: a second pass would save the guard as its own
    // action, and each click would then end in SilentAbort.
    EventoVisualizaFilho = B_Visualiza->OnClick;
    EventoImprimeFilho = B_Imprime->OnClick;
    B_Visualiza->OnClick = [this](QObject *s) { ExecutaVisualiza(s); };
    B_Imprime->OnClick = [this](QObject *s) { ExecutaImprime(s); };
    BotaoClicado = false;
}

void TCF_Print_Form7::ExecutaVisualiza(QObject *Sender)
{
    runGuarded(EventoVisualizaFilho, Sender);
}

void TCF_Print_Form7::ExecutaImprime(QObject *Sender)
{
    runGuarded(EventoImprimeFilho, Sender);
}

void TCF_Print_Form7::runGuarded(const TSpeedButton::ClickHandler &action, QObject *Sender)
{
    // Losing the focus runs the control's exit handling (a typed parameter
    // is stored) before the command reads anything.
    if (QWidget *focused = focusWidget())
        focused->clearFocus();
    // Tested after the focus change, so the exit handling runs even for a refused click. A click
    // arriving while a report command is still running, for instance from a nested event loop,
    // ends here and leaves the flag alone.
    if (BotaoClicado)
        throw ui::SilentAbort();
    // Puts the flag back to false on return and also when the action throws; otherwise one failed
    // report would block both commands for good.
    const QScopedValueRollback clicked(BotaoClicado, true);
    if (action)
        action(Sender);
}

void TCF_Print_Form7::B_VisualizaClick(QObject *) {}

void TCF_Print_Form7::B_ImprimeClick(QObject *) {}

void TCF_Print_Form7::B_SairClick(QObject *)
{
    close();
}

void TCF_Print_Form7::changeEvent(QEvent *event)
{
    TCF_Global_Form7::changeEvent(event);
    // Some window managers offer minimising whatever the window asks for;
    // a minimised modal window would leave the host blocked with nothing to
    // click, so the window comes back.
    if (event->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMinimized)) {
        // Waits for the event loop, so the state is not changed from inside its own change
        // notification. The state is tested again because the window may have been restored
        // meanwhile, and the timer is dropped if the window is destroyed first.
        QTimer::singleShot(0, this, [this] {
            if (windowState() & Qt::WindowMinimized)
                setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
        });
    }
}

void TCF_Print_Form7::Visualiza1Click(QObject *)
{
    // Goes through the button, since calling B_VisualizaClick directly would skip the guard.
    B_Visualiza->Click();
}

void TCF_Print_Form7::Imprime1Click(QObject *)
{
    B_Imprime->Click();
}

void TCF_Print_Form7::Sair1Click(QObject *)
{
    B_Sair->Click();
}

QPrintDialog *TCF_Print_Form7::PrintDialog1()
{
    // Dialog and printer are created together on the first request and kept, so later calls reopen
    // the same dialog with the settings already chosen.
    if (!m_printDialog) {
        m_printer = new QPrinter;
        m_printDialog = new QPrintDialog(m_printer, this);
        m_printDialog->setObjectName(QStringLiteral("PrintDialog1"));
        m_printDialog->setOption(QAbstractPrintDialog::PrintPageRange, true);
    }
    return m_printDialog;
}

void TCF_Print_Form7::B_ConfiguraClick(QObject *)
{
    PrintDialog1()->exec();
}

void TCF_Print_Form7::ToolButton6Click(QObject *)
{
    close();
}

void TCF_Print_Form7::Preview(QObject *, report::Report &Report)
{
    // Has no parent, so this window does not delete it; Release below does.
    auto *preview = new TCF_Preview7(nullptr);
    CF_Preview7 = preview;
    struct Release
    {
        TCF_Preview7 *window;
        // Deferred: the window may still be handling the message that closed it.
        ~Release() { window->deleteLater(); }
    } release{preview};
    // Release acts when this call returns or throws, so a failing report leaves no preview behind.
    preview->Execute(Report);
}
