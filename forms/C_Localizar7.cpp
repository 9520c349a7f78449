/*
 * Non-modal search window that drives the viewer's text search and reports the outcome. Enter, F3,
 * the button and LocalizarProxima all end in B_LocalizaClick, which starts the viewer's find; the
 * viewer answers through findProgress and findFinished. m_searching tells whether an answer is
 * still awaited, and answers that come while it is false are ignored. Changing the text or hiding
 * the window cancels the search and clears that flag.
 */
#include "forms/C_Localizar7.h"

#include "forms/SpeedButton.h"
#include "platform/report/Viewer.h"
#include "platform/ui/Colours.h"
#include "platform/ui/Feedback.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QVBoxLayout>

namespace {

// The buttons are 65 wide, so the x positions 0 and 65 put the two edge to edge.
TSpeedButton *commandButton(QWidget *bar, const char *name, const QString &caption,
                            const QString &hint, int x)
{
    auto *button = new TSpeedButton(bar);
    button->setObjectName(QLatin1String(name));
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setText(caption);
    button->setToolTip(hint);
    button->setGeometry(x, 5, 65, 26);
    return button;
}

} // namespace

// The viewer must not be null and must outlive the window, since even hideEvent calls it.
TCF_Localizar7::TCF_Localizar7(report::Viewer *viewer, QWidget *parent)
    : QDialog(parent), m_viewer(viewer)
{
    setObjectName(QStringLiteral("CF_Localizar7"));
    setWindowTitle(QStringLiteral("Localizar"));
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    setModal(false);
    setFixedSize(372, 104);

    // The white command strip of the module's dialogs, with its rule.
    Panel_ToolBar = new QWidget(this);
    Panel_ToolBar->setObjectName(QStringLiteral("Panel_ToolBar"));
    Panel_ToolBar->setGeometry(0, 0, 372, 37);
    ui::setPanelColours(Panel_ToolBar, Qt::white, Qt::black);
    auto *rule = new QFrame(Panel_ToolBar);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    rule->setGeometry(0, 34, 372, 3);
    B_Localiza = commandButton(Panel_ToolBar, "B_Localiza", QStringLiteral("&Localizar"),
                               QStringLiteral("Localizar o texto a partir da página atual"), 0);
    // The box starts empty and textChanged fires only on a change, so the initial state is set by
    // hand.
    B_Localiza->setEnabled(false);
    B_Localiza->OnClick = [this](QObject *sender) { B_LocalizaClick(sender); };
    B_Fechar = commandButton(Panel_ToolBar, "B_Fechar", QStringLiteral("&Fechar"),
                             QStringLiteral("Fechar a janela"), 65);
    B_Fechar->OnClick = [this](QObject *sender) { B_FecharClick(sender); };

    Word_Search = new QLineEdit(this);
    Word_Search->setObjectName(QStringLiteral("Word_Search"));
    Word_Search->setGeometry(56, 46, 212, 21);
    Label1 = new QLabel(QStringLiteral("&Texto:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    // The buddy makes the label's Alt+T move the focus to the edit box.
    Label1->setBuddy(Word_Search);
    Label1->setGeometry(8, 48, 46, 17);
    chkIdentico = new QCheckBox(QStringLiteral("&Idêntico"), this);
    chkIdentico->setObjectName(QStringLiteral("chkIdentico"));
    chkIdentico->setToolTip(
        QStringLiteral("Comparar como digitado: maiúsculas, minúsculas e acentos"));
    chkIdentico->setGeometry(278, 48, 90, 17);
    L_Status = new QLabel(this);
    L_Status->setObjectName(QStringLiteral("L_Status"));
    QFont bold = font();
    bold.setBold(true);
    L_Status->setFont(bold);
    L_Status->setGeometry(8, 78, 356, 17);

    connect(Word_Search, &QLineEdit::textChanged, this, [this](const QString &text) {
        B_Localiza->setEnabled(!text.isEmpty());
        // A new text starts from the page shown, not after the old match.
        m_viewer->cancelFind();
        // From here on a late answer for the old text is ignored and cannot write into the cleared
        // status line.
        m_searching = false;
        L_Status->clear();
    });
    // The comparison mode is handed over only when a search starts, so one already under way would
    // go on with the old mode.
    connect(chkIdentico, &QCheckBox::toggled, this, [this] { m_viewer->cancelFind(); });
    // Enter looks for the next place; the box keeps the focus for the next Enter.
    connect(Word_Search, &QLineEdit::returnPressed, this, [this] {
        if (Word_Search->text().isEmpty())
            ui::beep();
        else
            B_Localiza->Click();
    });
    // The preview's "find next" key, here too.
    auto *next = new QShortcut(QKeySequence(Qt::Key_F3), this);
    connect(next, &QShortcut::activated, this, [this] {
        if (Word_Search->text().isEmpty())
            ui::beep();
        else
            B_Localiza->Click();
    });
    connect(m_viewer, &report::Viewer::findProgress, this, [this](int page) {
        if (m_searching)
            L_Status->setText(QStringLiteral("Procurando na página %1...").arg(page));
    });
    connect(m_viewer, &report::Viewer::findFinished, this, &TCF_Localizar7::findFinished);
}

void TCF_Localizar7::Open()
{
    show();
    raise();
    activateWindow();
    Word_Search->setFocus(Qt::ShortcutFocusReason);
    // The last text stays in the box and comes up selected: typing replaces it, Enter looks for it
    // again.
    Word_Search->selectAll();
}

void TCF_Localizar7::LocalizarProxima()
{
    // With a text present the search runs without opening the window, so the preview can repeat it
    // while this stays closed; with none, the user is asked for one.
    if (Word_Search->text().isEmpty()) {
        Open();
        return;
    }
    B_Localiza->Click();
}

void TCF_Localizar7::B_LocalizaClick(QObject *)
{
    if (Word_Search->text().isEmpty())
        return;
    // Set before find() is called, so that an answer arriving during the call is not ignored.
    m_searching = true;
    // Names the page on show until the first progress signal replaces it.
    L_Status->setText(QStringLiteral("Procurando na página %1...").arg(m_viewer->absolutePageNo()));
    m_viewer->find(Word_Search->text(), chkIdentico->isChecked() ? report::MatchMode::AsTyped
                                                                 : report::MatchMode::Loose);
}

void TCF_Localizar7::B_FecharClick(QObject *)
{
    close();
}

void TCF_Localizar7::findFinished(bool found, bool wrapped)
{
    if (!m_searching)
        return;
    // Cleared first, so each search is reported once.
    m_searching = false;
    if (!found) {
        L_Status->setText(QStringLiteral("Texto não encontrado."));
        // F3 from the preview with this window closed: it comes back to say so.
        if (!isVisible()) {
            // Unlike Open(), this neither asks for the focus nor selects the text.
            show();
            raise();
        }
        return;
    }
    // The match counts pages from 0, so page 4 is shown as "Página 5."; with no current match, the
    // number of the page on show is used as it is.
    const int page =
        m_viewer->currentMatch() ? m_viewer->currentMatch()->page + 1 : m_viewer->absolutePageNo();
    L_Status->setText(wrapped ? QStringLiteral("Página %1 (continuando do início).").arg(page)
                              : QStringLiteral("Página %1.").arg(page));
}

// Tied to hiding rather than to the button, so Esc and the title bar's close end the search too. A
// search that LocalizarProxima starts while the window is already hidden goes on, as no hide event
// follows it.
void TCF_Localizar7::hideEvent(QHideEvent *event)
{
    // Nothing goes on looking once the window is closed; the match stays marked.
    m_viewer->cancelFind();
    m_searching = false;
    QDialog::hideEvent(event);
}
