/*
 * Lets the user pick a production line, a slaughter day and optional destinations, then previews
 * or prints the mapping report for them. Showing the window resets the inputs; a report command
 * stores the destinations as key-list rows, runs the report's statements, reads the issue date
 * flag and hands the report to the preview or the printer. The destination rows must be written
 * before the statements run, since these filter on them. Those rows live in the database session,
 * so the window remembers the codes and the session count, and the report can have them written
 * again after a reconnect.
 */
#include "reports/U_RMapeamentoMiudos.h"

#include "forms/DateEdit.h"
#include "forms/Memo.h"
#include "forms/U_Preview7.h"
#include "lookup/C_PesquisaGlobal7Report.h"
#include "platform/data/DataError.h"
#include "platform/report/ReportPrinter.h"
#include "platform/ui/Colours.h"
#include "platform/ui/RunHandler.h"
#include "platform/ui/SilentAbort.h"
#include "platform/ui/WaitCursor.h"
#include "reports/ModuleStatements.h"
#include "reports/RelatorioMapeamento.h"
#include "session/U_Global_Library.h"
#include "session/U_RotinasBanco.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <optional>

QPointer<TF_RMapeamentoMiudos> F_RMapeamentoMiudos;

namespace {

// The report's key in the key-list table.
constexpr qint32 ChaveDestinos = 1;

// The constructor's initialiser list goes through here for its queries, so making a window without
// a session raises DataError instead of dereferencing a null pointer.
data::Connection &sessionConnection()
{
    if (!Global_Library)
        throw data::DataError(QStringLiteral("A sessão do banco de dados não existe."));
    return Global_Library->DBXConnection;
}

// Trim as the original does: every character up to the blank counts as blank.
QString trimmed(const QString &text)
{
    // The kept text is the half-open range from..to. A blank, A1 and a tab give from 1 and to 3,
    // hence A1; text of nothing but blanks ends with from equal to to and gives an empty string.
    qsizetype from = 0, to = text.size();
    while (from < to && text.at(from).unicode() <= 32)
        ++from;
    while (to > from && text.at(to - 1).unicode() <= 32)
        --to;
    return text.mid(from, to - from);
}

QLabel *label(QWidget *parent, const char *name, const QString &caption, const QRect &geometry,
              Qt::Alignment alignment = Qt::AlignLeft)
{
    auto *l = new QLabel(caption, parent);
    l->setObjectName(QLatin1String(name));
    l->setAlignment(alignment | Qt::AlignVCenter);
    // Labels size themselves to their caption; a right-aligned one keeps its right edge.
    QRect box = geometry;
    // The given width is a minimum, so a caption wider than its box in the current font is not cut
    // off.
    const int width = std::max(box.width(), l->sizeHint().width());
    // QRect::right() is left + width - 1, hence the + 1. Label1 starts at 43 with width 75, so
    // right() is 117; a caption needing 90 moves the left edge to 28 and the right edge stays.
    if (alignment & Qt::AlignRight)
        box.setLeft(box.right() + 1 - width);
    else
        box.setWidth(width);
    l->setGeometry(box);
    return l;
}

} // namespace

// The row set references bind to the queries' own row sets, which works because the header
// declares the queries first. m_relatorio is declared after both, so it is destroyed before the
// data it refers to.
TF_RMapeamentoMiudos::TF_RMapeamentoMiudos(QWidget *parent)
    : TCF_Print_Form7(parent), Q_LinhaProducao(sessionConnection()),
      Q_Relatorio(sessionConnection()), Q_Legenda(sessionConnection()),
      Q_LegendaClas(sessionConnection()), cds_LinhaProducao(Q_LinhaProducao.rowSet()),
      cds_Relatorio(Q_Relatorio.rowSet()), cds_Legenda(Q_Legenda.rowSet()),
      cds_LegendaClas(Q_LegendaClas.rowSet())
{
    setObjectName(QStringLiteral("F_RMapeamentoMiudos"));
    setWindowTitle(QStringLiteral("Mapeamento de Miúdos"));
    setClientSize(536, 251);

    Label1 = label(this, "Label1", QStringLiteral("Linha Produção"), QRect(43, 88, 75, 13),
                   Qt::AlignRight);
    DBLookupComboBoxLinha = new QComboBox(this);
    DBLookupComboBoxLinha->setObjectName(QStringLiteral("DBLookupComboBoxLinha"));
    DBLookupComboBoxLinha->setGeometry(122, 85, 353, 21);
    Label2 = label(this, "Label2", QStringLiteral("Data do Abate"), QRect(49, 114, 69, 13),
                   Qt::AlignRight);
    cxDateEditDataAbate = new TcxDateEdit(this);
    cxDateEditDataAbate->setObjectName(QStringLiteral("cxDateEditDataAbate"));
    cxDateEditDataAbate->setGeometry(122, 110, 104, 21);
    lblDestino = label(this, "lblDestino", QStringLiteral("Destino"), QRect(82, 138, 36, 13));
    edtDestinos = new TMemo(this);
    edtDestinos->setObjectName(QStringLiteral("edtDestinos"));
    edtDestinos->setGeometry(122, 135, 81, 66);
    edtDestinos->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    edtDestinos->setLineWrapMode(QPlainTextEdit::NoWrap);
    edtDestinos->setTabChangesFocus(true);
    // Key presses and focus losses of the memo reach eventFilter first; the picker keys and the
    // exit handler depend on this.
    edtDestinos->installEventFilter(this);
    edtDestinos->setToolTip(QStringLiteral("Um destino por linha: Ctrl+Enter inicia uma nova "
                                           "linha; F4 ou Alt+Seta para baixo abre a lista"));
    b_pesquisaDestino = new TSpeedButton(this);
    b_pesquisaDestino->setObjectName(QStringLiteral("b_pesquisaDestino"));
    b_pesquisaDestino->setGeometry(205, 135, 23, 22);
    b_pesquisaDestino->setToolButtonStyle(Qt::ToolButtonIconOnly);
    b_pesquisaDestino->setToolTip(
        QStringLiteral("Escolher os destinos (F4 ou Alt+Seta para baixo no quadro Destino)"));
    b_pesquisaDestino->setPictures(QStringLiteral(":/forms/pesquisa.xpm"),
                                   QStringLiteral(":/forms/pesquisa_disabled.xpm"));
    b_pesquisaDestino->OnClick = [this](QObject *s) { b_pesquisaDestinoClick(s); };
    lblDestinos = label(this, "lblDestinos", QStringLiteral("<Todas>"), QRect(232, 138, 120, 13));
    QFont bold(QStringLiteral("MS Sans Serif"), 8);
    bold.setBold(true);
    lblDestinos->setFont(bold);
    ui::setTextColour(lblDestinos, QPalette::WindowText, QColor(0, 0, 128));

    setTabOrder(DBLookupComboBoxLinha, cxDateEditDataAbate);
    setTabOrder(cxDateEditDataAbate, edtDestinos);

    // The statement texts are set once; later runs change the parameters and reopen the queries.
    Q_LinhaProducao.setText(QString::fromUtf8(moduleStatements::ProductionLines));
    Q_Relatorio.setText(QString::fromUtf8(moduleStatements::ReportRows));
    Q_Legenda.setText(QString::fromUtf8(moduleStatements::CondemnationSummary));
    Q_LegendaClas.setText(QString::fromUtf8(moduleStatements::ClassificationLegend));
    // The flag is read through the callback while pages are made, so the value worked out by the
    // latest report command counts, not the one at construction.
    m_relatorio = std::make_unique<RelatorioMapeamento>(cds_Relatorio, Q_Legenda, Q_LegendaClas,
                                                        [this] { return ImprimiDataEmissao; });
    // The summary reruns its statement during printing, long after the command wrote the
    // destinations; this callback lets it restore them if the session changed meanwhile.
    m_relatorio->setRegravarFiltro([this] { return regravarFiltroDestinos(); });

    connect(DBLookupComboBoxLinha, &QComboBox::currentIndexChanged, this,
            &TF_RMapeamentoMiudos::lineChosen);
    // Both commands come here; the sender tells them apart.
    B_Imprime->OnClick = [this](QObject *s) { B_VisualizaClick(s); };
}

// Defined here because unique_ptr needs the complete RelatorioMapeamento to delete it, and the
// header only declares that class.
TF_RMapeamentoMiudos::~TF_RMapeamentoMiudos() = default;

report::Report &TF_RMapeamentoMiudos::ppRelatorio()
{
    return m_relatorio->ppRelatorio;
}

void TF_RMapeamentoMiudos::showEvent(QShowEvent *event)
{
    TCF_Print_Form7::showEvent(event);
    // Spontaneous events come from the window system, for instance when a minimised window is
    // restored. Running FormShow for them would wipe what the user has entered.
    if (event->spontaneous())
        return;
    if (!m_showError) {
        ui::runHandler(this, [this] { FormShow(this); });
        return;
    }
    // Nothing may unwind through the toolkit's event dispatch: the error
    // is kept for showForHost to raise.
    try {
        // A SilentAbort is dropped rather than kept, so showForHost sees no error and leaves the
        // window open.
        FormShow(this);
    } catch (const ui::SilentAbort &) {
    } catch (...) {
        *m_showError = std::current_exception();
    }
}

void TF_RMapeamentoMiudos::showForHost(bool modal)
{
    // The error lives on this stack frame, and m_showError points to it just while show() runs.
    // The pointer also tells showEvent to keep the error instead of using runHandler.
    std::exception_ptr error;
    m_showError = &error;
    if (modal)
        setWindowModality(Qt::ApplicationModal);
    show();
    // Cleared before the rethrow and before exec(), so a later show event cannot write through a
    // pointer to a local that is gone.
    m_showError = nullptr;
    if (error) {
        hide();
        std::rethrow_exception(error);
    }
    if (modal)
        exec();
}

void TF_RMapeamentoMiudos::FormShow(QObject *)
{
    cxDateEditDataAbate->setDate(QDate::currentDate());
    // The line list is read once per window.
    if (!Q_LinhaProducao.isOpen()) {
        Q_LinhaProducao.open();
        // Qt selects the first item added to an empty combo box. Without the blocker that signal
        // would run lineChosen in the middle of the filling; the choice is made below instead.
        const QSignalBlocker blocker(DBLookupComboBoxLinha);
        DBLookupComboBoxLinha->clear();
        // Items go in by row order, so the combo index equals the row number. lineKeyValue and
        // lineChosen rely on that; sorting the combo box would break both.
        for (int row = 0; row < cds_LinhaProducao.recordCount(); ++row)
            DBLookupComboBoxLinha->addItem(
                cds_LinhaProducao
                    .value(row, cds_LinhaProducao.field(QStringLiteral("DESCRICAO")).index())
                    .toString());
    }
    cds_LinhaProducao.first();
    // With no rows the key is 0, the search finds nothing, and the combo box is left without a
    // choice.
    setLineKeyValue(cds_LinhaProducao.isEmpty()
                        ? 0
                        : cds_LinhaProducao.field(QStringLiteral("Id_Linha_Producao")).asFloat());
    edtDestinos->clear();
    lblDestinos->setText(QStringLiteral("<Todas>"));
}

double TF_RMapeamentoMiudos::lineKeyValue() const
{
    const int index = DBLookupComboBoxLinha->currentIndex();
    if (index < 0 || index >= cds_LinhaProducao.recordCount())
        return 0;
    return cds_LinhaProducao
        .value(index, cds_LinhaProducao.field(QStringLiteral("ID_LINHA_PRODUCAO")).index())
        .toDouble();
}

// The first row with exactly this key wins; an unknown key clears the choice with index -1.
void TF_RMapeamentoMiudos::setLineKeyValue(double key)
{
    int found = -1;
    if (cds_LinhaProducao.isOpen()) {
        const int column = cds_LinhaProducao.field(QStringLiteral("ID_LINHA_PRODUCAO")).index();
        for (int row = 0; row < cds_LinhaProducao.recordCount() && found < 0; ++row) {
            if (cds_LinhaProducao.value(row, column).toDouble() == key)
                found = row;
        }
    }
    DBLookupComboBoxLinha->setCurrentIndex(found);
    // setCurrentIndex emits nothing when the index stays the same, such as 0 to 0 on a second
    // showing, so the current row is set by a direct call as well.
    lineChosen(found);
}

void TF_RMapeamentoMiudos::lineChosen(int index)
{
    // Like a lookup list, the chosen line is the current row: the report
    // command reads its company there.
    if (index >= 0 && index < cds_LinhaProducao.recordCount())
        cds_LinhaProducao.moveTo(index);
}

bool TF_RMapeamentoMiudos::eventFilter(QObject *watched, QEvent *event)
{
    // The picker from the keyboard, as a drop-down list opens: F4 or Alt+Down.
    if (watched == edtDestinos && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Qt may add the keypad flag to arrow keys, which would make the exact comparison with Alt
        // fail.
        const Qt::KeyboardModifiers held = key->modifiers() & ~Qt::KeypadModifier;
        if ((key->key() == Qt::Key_F4 && held == Qt::NoModifier) ||
            (key->key() == Qt::Key_Down && held == Qt::AltModifier)) {
            // The key is consumed even while the button is disabled, so it does not go on to the
            // memo.
            if (b_pesquisaDestino->isEnabled())
                ui::runHandler(this, [this] { b_pesquisaDestino->Click(); });
            return true;
        }
    }
    if (watched == edtDestinos && event->type() == QEvent::FocusOut) {
        // Another window taking the activation is no exit from the memo.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            ui::runHandler(this, [this] { edtDestinosExit(edtDestinos); });
    }
    return TCF_Print_Form7::eventFilter(watched, event);
}

void TF_RMapeamentoMiudos::edtDestinosExit(QObject *)
{
    lblDestinos->setText(trimmed(edtDestinos->toPlainText()).isEmpty() ? QStringLiteral("<Todas>")
                                                                       : QString());
    GravarFiltroDestinos();
}

// Splits the memo into codes and skips blank lines: 12, an empty line and 7 give the two codes 12
// and 7.
void TF_RMapeamentoMiudos::GravarFiltroDestinos()
{
    QStringList codes;
    for (const QString &line : edtDestinos->toPlainText().split(QLatin1Char('\n'))) {
        // Stored as typed: blanks around a code stay.
        if (!trimmed(line).isEmpty())
            codes.append(line);
    }
    gravarDestinos(codes);
}

void TF_RMapeamentoMiudos::gravarDestinos(const QStringList &codes)
{
    // The old rows go first, so a code removed from the memo no longer filters.
    ExcluirClausulaIn(ChaveDestinos);
    // The rows live in this session only: a later one that finds another
    // session in its place writes them again (regravarFiltroDestinos).
    m_sessaoDestinos = sessionConnection().sessionCount();
    m_destinosGravados.clear();
    // Stays 0 for an empty list, which also tells regravarFiltroDestinos that there is nothing to
    // restore. Each code is remembered after its insert returns, so a failure midway leaves just
    // the written ones in the list.
    filtrarDestino = 0;
    for (const QString &code : codes) {
        InserirClausulaIn(ChaveDestinos, code);
        m_destinosGravados.append(code);
        filtrarDestino = 1;
    }
}

// True means the rows were written again on a new session, so the caller must rerun statements
// that may have read an empty list.
bool TF_RMapeamentoMiudos::regravarFiltroDestinos()
{
    if (!filtrarDestino || sessionConnection().sessionCount() == m_sessaoDestinos)
        return false;
    // The copy matters: gravarDestinos clears m_destinosGravados before it loops, and a reference
    // to that same list would leave it no codes to write.
    gravarDestinos(QStringList(m_destinosGravados));
    return true;
}

void TF_RMapeamentoMiudos::b_pesquisaDestinoClick(QObject *)
{
    GravarFiltroDestinos();
    if (!F_PesquisaGlobal7Report)
        throw data::DataError(QStringLiteral("A pesquisa de destinos não está disponível."));
    F_PesquisaGlobal7Report->parametrosPesquisa.Sql =
        QString::fromUtf8(moduleStatements::DestinationPicker);
    F_PesquisaGlobal7Report->parametrosPesquisa.utilizaMultiplasSelecao = true;
    const std::optional<QStringList> chosen = F_PesquisaGlobal7Report->Open();
    // No value leaves the memo as it was.
    if (!chosen)
        return;
    // Each code on a line of its own: into the last line when it is empty
    // (a memo ending in a line break), else on a new one.
    QTextCursor end(edtDestinos->document());
    // With 12 in the memo and 7 and 9 chosen, the memo ends as 12, 7, 9 on three lines, whether or
    // not it ended in a line break before.
    end.movePosition(QTextCursor::End);
    for (const QString &code : *chosen) {
        if (!end.block().text().isEmpty())
            end.insertBlock();
        end.insertText(code);
    }
    edtDestinos->setFocus();
    // Called directly because text inserted by code raises no focus loss; it updates the caption
    // and stores the enlarged list.
    edtDestinosExit(edtDestinos);
}

void TF_RMapeamentoMiudos::B_VisualizaClick(QObject *Sender)
{
    TCF_Print_Form7::B_VisualizaClick(Sender);
    // The statements can take seconds on a real server.
    std::optional<ui::WaitCursor> wait(std::in_place);
    // The memo may still have the focus, in which case its exit handler has not stored the latest
    // text. This also sets filtrarDestino, which abrirDados needs next.
    GravarFiltroDestinos();

    m_relatorio->abrirDados(Q_Relatorio, lineKeyValue(), cxDateEditDataAbate->date(),
                            filtrarDestino);
    // A day without rows still gives a spreadsheet its header: the line and
    // the day, as the statement would have written them.
    ppRelatorio().setValuesWithoutRows(
        {{QStringLiteral("LINHA_PRODUCAO"), QStringLiteral("%1 - %2")
                                                .arg(qint64(lineKeyValue()))
                                                .arg(DBLookupComboBoxLinha->currentText())},
         {QStringLiteral("DATA_ABATE"), cxDateEditDataAbate->date().isValid()
                                            ? QVariant(cxDateEditDataAbate->date().startOfDay())
                                            : QVariant()}});
    // Read from the current row, which lineChosen keeps on the chosen line; without the list or
    // the column, company 0 is asked for.
    const data::Field *company = cds_LinhaProducao.isOpen()
                                     ? cds_LinhaProducao.findField(QStringLiteral("codigo_empresa"))
                                     : nullptr;
    ImprimiDataEmissao = RelatorioMapeamento::lerImprimiDataEmissao(
        sessionConnection(), company ? company->asFloat() : 0);

    // Ended before the preview or the print dialog opens, so the user does not work there under a
    // wait cursor. On an exception the optional's destructor ends it.
    wait.reset();
    if (Sender == B_Visualiza) {
        ppRelatorio().setDeviceType(QStringLiteral("Screen"));
        const std::unique_ptr<TCF_Preview7> preview(new TCF_Preview7(this));
        CF_Preview7 = preview.get();
        preview->Execute(ppRelatorio());
    } else if (Sender == B_Imprime) {
        ppRelatorio().setDeviceType(QStringLiteral("Printer"));
        // Preset settings bypass the dialog, so this path can run without a user.
        if (m_printSettings) {
            report::ReportPrinter::print(ppRelatorio(), *m_printSettings);
            return;
        }
        // The engine's own dialog: its page range is not held to one page
        // before the pages exist.
        report::ReportPrinter::printWithDialog(ppRelatorio(), this);
    }
}
