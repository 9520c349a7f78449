#include "lookup/C_PesquisaGlobal7Report.h"
#include "platform/ui/FitContents.h"
#include "platform/ui/Placement.h"

#include "lookup/SearchBar.h"
#include "lookup/SearchStatement.h"
#include "lookup/SlotModel.h"
#include "lookup/SlotPlan.h"
#include "lookup/ToolStrip.h"

#include "forms/SpeedButton.h"
#include "platform/data/DataError.h"
#include "platform/data/Query.h"
#include "platform/data/RowSet.h"
#include "platform/data/RowSetModel.h"
#include "platform/ui/Feedback.h"
#include "platform/ui/RunHandler.h"
#include "platform/ui/SilentAbort.h"
#include "platform/ui/WaitCursor.h"
#include "session/U_Global_Library.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEventLoop>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QVBoxLayout>

TF_PesquisaGlobal7Report *F_PesquisaGlobal7Report = nullptr;

// The mark buttons' pictures: a static library's resources, registered by
// its static initialisers only after the library's load hook has built
// this dialog. Outside any namespace, as Qt's macro wants.
static void registerLookupPictures()
{
    Q_INIT_RESOURCE(lookup_pictures);
}

using lookup::MarkField;
using lookup::OrderMarker;
using lookup::WhereMarker;

TF_PesquisaGlobal7Report::TF_PesquisaGlobal7Report(QWidget *parent) : QDialog(parent)
{
    static const bool registered = (registerLookupPictures(), true);
    Q_UNUSED(registered);
    buildWindow();
    FormCreate(this);
}

TF_PesquisaGlobal7Report::~TF_PesquisaGlobal7Report()
{
    // The grid's models read the row set: let go of them before it goes.
    if (m_slots)
        m_slots->setSource(nullptr);
    if (F_PesquisaGlobal7Report == this)
        F_PesquisaGlobal7Report = nullptr;
}

void TF_PesquisaGlobal7Report::buildWindow()
{
    setObjectName(QStringLiteral("F_PesquisaGlobal7Report"));
    setWindowTitle(QStringLiteral("Pesquisa "));
    QFont formFont(QStringLiteral("MS Sans Serif"));
    formFont.setPixelSize(11);
    setFont(formFont);
    resize(526, 380);
    move(209, 128);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    const lookup::ToolStrip toolStrip = lookup::makeToolStrip(this, 5);
    ToolBar1 = toolStrip.bar;
    B_OK = toolStrip.ok;
    B_Cancela = toolStrip.cancel;
    ToolButton1 = toolStrip.divider;
    B_Localiza = toolStrip.find;
    B_Tabela = toolStrip.table;
    layout->addWidget(toolStrip.strip);

    // Search bar: column, operator, value and active filter on the left, the
    // case mode on the right.
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(57);
    auto *barLayout = new QHBoxLayout(Panel1);
    barLayout->setContentsMargins(0, 0, 0, 0);
    barLayout->setSpacing(0);
    // The search box ends at 433 and the case mode takes the last 93 pixels
    // of the 526 wide client area.
    auto *left = new QWidget(Panel1);
    left->setMinimumWidth(433);
    const lookup::SearchFields fields = lookup::makeSearchFields(left);
    ComboBox1 = fields.columns;
    ComboBox2 = fields.operators;
    Word_Search = fields.box;
    pnlAtivo = new QWidget(left);
    pnlAtivo->setObjectName(QStringLiteral("pnlAtivo"));
    pnlAtivo->setGeometry(0, 33, 260, 22);
    chkAtivos = new QCheckBox(QStringLiteral("Ativos"), pnlAtivo);
    chkAtivos->setObjectName(QStringLiteral("chkAtivos"));
    chkAtivos->setGeometry(15, 0, 97, 17);
    chkAtivos->setChecked(true);
    chkInativos = new QCheckBox(QStringLiteral("Inativos"), pnlAtivo);
    chkInativos->setObjectName(QStringLiteral("chkInativos"));
    chkInativos->setGeometry(152, 0, 97, 17);
    pnlAtivo->hide();
    barLayout->addWidget(left);
    barLayout->addStretch();
    auto *right = new QWidget(Panel1);
    right->setFixedWidth(93);
    m_caseButtons = lookup::makeCaseButtons(right, 8);
    RadioMaiuscula = m_caseButtons.upper;
    RadioMinuscula = m_caseButtons.lower;
    RadioIdentico = m_caseButtons.asTyped;
    barLayout->addWidget(right);
    layout->addWidget(Panel1);

    // The grid: 11 fixed slots over the row set, sorted by header clicks in
    // the view only, so that the statement's order stays the row set's.
    cxGrid1 = new QTableView(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    m_slots = new lookup::SlotModel(this);
    m_sorted = new QSortFilterProxyModel(this);
    m_sorted->setSourceModel(m_slots);
    m_sorted->setSortRole(Qt::EditRole);
    cxGrid1->setModel(m_sorted);
    cxGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    cxGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    cxGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cxGrid1->verticalHeader()->hide();
    cxGrid1->horizontalHeader()->setSortIndicatorClearable(true);
    cxGrid1->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    cxGrid1->setSortingEnabled(true);
    QPalette gridColours = cxGrid1->palette();
    // The rows' black and red are drawn on white, under any colour scheme.
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        gridColours.setColor(group, QPalette::Highlight, QColor(10, 36, 106));
        gridColours.setColor(group, QPalette::HighlightedText, Qt::white);
        gridColours.setColor(group, QPalette::Base, Qt::white);
        gridColours.setColor(group, QPalette::Text, Qt::black);
    }
    cxGrid1->setPalette(gridColours);
    cxGrid1->setColumnWidth(grdColunSelecionado, 41);
    for (int slot = 0; slot < SlotCount; ++slot)
        cxGrid1->setColumnHidden(slot, slot != grdColunSelecionado);
    layout->addWidget(cxGrid1, 1);

    pnlMultiplasSelecao = new QWidget(this);
    pnlMultiplasSelecao->setObjectName(QStringLiteral("pnlMultiplasSelecao"));
    pnlMultiplasSelecao->setFixedHeight(25);
    auto markButton = [this](const char *name, const QString &hint, const QString &picture, int x) {
        auto *button = new TSpeedButton(pnlMultiplasSelecao);
        button->setObjectName(QLatin1String(name));
        button->setToolTip(hint);
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        button->setIconSize(QSize(25, 25));
        button->setPictures(picture, picture);
        button->setGeometry(x, -1, 28, 27);
        return button;
    };
    b_SelecionarTodos = markButton("b_SelecionarTodos", QStringLiteral("Selecionar Todos"),
                                   QStringLiteral(":/lookup/pesquisa7report_selecionar.xpm"), 3);
    b_DesmarcarTodos = markButton("b_DesmarcarTodos", QStringLiteral("Desmarcar Todos"),
                                  QStringLiteral(":/lookup/pesquisa7report_desmarcar.xpm"), 31);
    b_InverterSelecao = markButton("b_InverterSelecao", QStringLiteral("Inverter Seleção"),
                                   QStringLiteral(":/lookup/pesquisa7report_inverter.xpm"), 59);
    pnlMultiplasSelecao->hide();
    layout->addWidget(pnlMultiplasSelecao);

    // PopupMenu1: the form's menu; its shortcuts work anywhere in the
    // dialog, except Enter in the search box (see eventFilter).
    auto formAction = [this](const char *name, const QString &caption, const QKeySequence &key) {
        auto *action = new QAction(caption, this);
        action->setObjectName(QLatin1String(name));
        action->setShortcut(key);
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
        return action;
    };
    Pesquisar1 = formAction("Pesquisar1", QStringLiteral("&Localizar"), QKeySequence(Qt::Key_F3));
    N1 = new QAction(this);
    N1->setObjectName(QStringLiteral("N1"));
    N1->setSeparator(true);
    addAction(N1);
    OK1 = formAction("OK1", QStringLiteral("OK"), QKeySequence(Qt::Key_Return));
    OK1->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    Cancela1 = formAction("Cancela1", QStringLiteral("Cancela"), QKeySequence(Qt::Key_Escape));
    setContextMenuPolicy(Qt::ActionsContextMenu);

    // PopupMenu2: the search box's own menu. Enter is only shown beside the
    // caption; the box handles the key itself and keeps the focus.
    Localizar1 = new QAction(QStringLiteral("Localizar\tEnter"), Word_Search);
    Localizar1->setObjectName(QStringLiteral("Localizar1"));
    Word_Search->addAction(Localizar1);
    Word_Search->setContextMenuPolicy(Qt::ActionsContextMenu);
    Word_Search->installEventFilter(this);

    B_OK->OnClick = [this](QObject *Sender) { B_OKClick(Sender); };
    B_Cancela->OnClick = [this](QObject *Sender) { B_CancelaClick(Sender); };
    B_Localiza->OnClick = [this](QObject *Sender) { B_LocalizaClick(Sender); };
    b_SelecionarTodos->OnClick = [this](QObject *Sender) { b_SelecionarTodosClick(Sender); };
    b_DesmarcarTodos->OnClick = [this](QObject *Sender) { b_DesmarcarTodosClick(Sender); };
    b_InverterSelecao->OnClick = [this](QObject *Sender) { b_InverterSelecaoClick(Sender); };
    connect(Word_Search, &QLineEdit::textChanged, this, [this] { Word_SearchChange(Word_Search); });
    connect(chkAtivos, &QCheckBox::clicked, this,
            [this] { ui::runHandler(this, [this] { chkAtivosClick(chkAtivos); }); });
    connect(chkInativos, &QCheckBox::clicked, this,
            [this] { ui::runHandler(this, [this] { chkInativosClick(chkInativos); }); });
    connect(cxGrid1, &QAbstractItemView::doubleClicked, this,
            [this] { ui::runHandler(this, [this] { cxGrid1DBTableView1DblClick(cxGrid1); }); });
    const auto menuItem = [this](QAction *action,
                                 void (TF_PesquisaGlobal7Report::*handler)(QObject *)) {
        connect(action, &QAction::triggered, this, [this, action, handler] {
            ui::runHandler(this, [this, action, handler] { (this->*handler)(action); });
        });
    };
    menuItem(Pesquisar1, &TF_PesquisaGlobal7Report::Pesquisar1Click);
    menuItem(OK1, &TF_PesquisaGlobal7Report::OK1Click);
    menuItem(Cancela1, &TF_PesquisaGlobal7Report::Cancela1Click);
    menuItem(Localizar1, &TF_PesquisaGlobal7Report::Localizar1Click);

    // A data-aware grid: the current row follows the grid's focused row.
    connect(cxGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                data::RowSet *rows = cdsMain();
                if (m_movingCursor || !current.isValid() || !rows || !rows->isOpen())
                    return;
                const int row = m_sorted->mapToSource(current).row();
                if (row >= 0 && row < rows->recordCount())
                    rows->moveTo(row);
            });
}

data::RowSet *TF_PesquisaGlobal7Report::cdsMain() const
{
    return m_query ? &m_query->rowSet() : nullptr;
}

data::Query &TF_PesquisaGlobal7Report::sessionQuery()
{
    if (!Global_Library)
        throw data::DataError(QStringLiteral("A sessão do banco de dados não existe."));
    // A new session object (the module reloaded, or a test's) needs a query
    // of its own: the old one points at a connection that may be gone.
    if (!m_query || m_library != Global_Library) {
        m_slots->setSource(nullptr);
        DataSource1.reset();
        m_query = std::make_unique<data::Query>(Global_Library->DBXConnection);
        DataSource1 = std::make_unique<data::RowSetModel>(&m_query->rowSet());
        m_slots->setSource(DataSource1.get());
        m_library = Global_Library;
    }
    return *m_query;
}

TF_PesquisaGlobal7Report::TPredicado TF_PesquisaGlobal7Report::Predicado(const QString &operador,
                                                                         const QString &valor)
{
    return lookup::comparison(operador, valor);
}

TF_PesquisaGlobal7Report::TPredicado TF_PesquisaGlobal7Report::searchLine(const QString &fieldName,
                                                                          const QString &operador,
                                                                          const QString &valor,
                                                                          CaseMode mode)
{
    // Only ASCII letters change: the database's Upper and Lower do fold
    // accented letters, so an accented letter typed in the "wrong" case does
    // not match.
    return lookup::searchLine(fieldName, operador, valor, mode, lookup::Folding::AsciiLetters);
}

void TF_PesquisaGlobal7Report::FormCreate(QObject *)
{
    LimparParametros();
}

void TF_PesquisaGlobal7Report::LimparParametros()
{
    parametrosPesquisa = TParametrosPesquisa();
}

void TF_PesquisaGlobal7Report::baseStatement()
{
    data::Query &q = sessionQuery();
    q.close();
    // A value left from the last search must not reach a caller's statement
    // that happens to use the same bind name.
    q.clearParams();
    q.setLines({QStringLiteral("SELECT T.*  FROM ("), parametrosPesquisa.Sql,
                QStringLiteral(") T "), WhereMarker, OrderMarker});
}

void TF_PesquisaGlobal7Report::AbrirConsulta()
{
    baseStatement();
    m_query->open();
    showCurrentRow();
}

bool TF_PesquisaGlobal7Report::activeFilterShown() const
{
    return !pnlAtivo->isHidden();
}

void TF_PesquisaGlobal7Report::prepareOpening()
{
    if (parametrosPesquisa.Sql.trimmed().isEmpty())
        throw data::DataError(QStringLiteral("Nenhuma consulta foi informada para a pesquisa."));
    const bool multiple = parametrosPesquisa.utilizaMultiplasSelecao;
    pnlMultiplasSelecao->setVisible(multiple);

    AbrirConsulta();
    DataSource1->setCheckField(multiple ? MarkField : QString());
    const lookup::SlotPlan plan = lookup::planSlots(m_query->rowSet().fieldNames(), multiple,
                                                    parametrosPesquisa.nomeCampoAtivo);
    const bool active = !plan.activeField.isEmpty();
    if (active)
        parametrosPesquisa.nomeCampoAtivo = plan.activeField.toUpper();
    m_activeField = plan.activeField;
    pnlAtivo->setVisible(active);

    B_Localiza->setVisible(true);
    Panel1->setVisible(true);
    Pesquisar1->setEnabled(true);

    // Every opening shows the slots its fields fill and hides the rest, so a
    // wider statement after a narrower one gets its columns back.
    for (int slot = 0; slot < SlotCount; ++slot) {
        if (!plan.fields[slot].isEmpty())
            m_slots->bind(slot, plan.fields[slot]);
        cxGrid1->setColumnHidden(slot, !plan.shown[slot]);
    }
    m_slots->setActiveFilterShown(active);
    if (multiple)
        m_slots->setHeader(grdColunSelecionado, QString());

    QHeaderView *header = cxGrid1->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setSectionResizeMode(grdColunSelecionado, QHeaderView::Fixed);
    cxGrid1->setColumnWidth(grdColunSelecionado, 41);
    for (int slot = 1; slot < grdAtivo; ++slot) {
        if (!plan.sizeToContent)
            header->setSectionResizeMode(slot, QHeaderView::Stretch);
        else if (plan.shown[slot])
            cxGrid1->resizeColumnToContents(slot);
    }
    if (cxGrid1->columnWidth(1) < 50)
        cxGrid1->setColumnWidth(1, 50);

    ComboBox1->clear();
    ComboBox1->addItems(plan.searchColumns);
    lookup::preselect(ComboBox1, parametrosPesquisa.DefaultField);
    lookup::preselect(ComboBox2, parametrosPesquisa.DefaultOperator);

    // Each opening starts in the statement's own order.
    header->setSortIndicator(-1, Qt::AscendingOrder);
    m_sorted->sort(-1);
}

std::optional<QStringList> TF_PesquisaGlobal7Report::Open()
{
    if (m_loop || isVisible()) {
        // The refused caller wrote its parameters over those of the opening
        // that is up, whose searches still read them.
        if (m_running)
            parametrosPesquisa = *m_running;
        ui::showError(this, QStringLiteral("A pesquisa já está aberta."));
        return std::nullopt;
    }
    const auto reset = qScopeGuard([this] {
        m_running.reset();
        LimparParametros();
        if (m_query)
            m_query->close();
    });
    const bool multiple = parametrosPesquisa.utilizaMultiplasSelecao;
    // Failures here are not the user's doing, and a dialog that never
    // appears would otherwise look like a button that does nothing.
    if (!ui::runHandler(this, [this] { prepareOpening(); }))
        return std::nullopt;
    m_running = parametrosPesquisa;
    showModally();
    if (result() != QDialog::Accepted)
        return std::nullopt;
    std::optional<QStringList> chosen;
    ui::runHandler(this, [&] { chosen = collect(multiple); });
    return chosen;
}

void TF_PesquisaGlobal7Report::showModally()
{
    setResult(0);
    setWindowModality(Qt::ApplicationModal);
    ui::fitToContents(this);
    // Its designed place, but never partly off the screen of the window it
    // opens from (at scale factor 2 on a 1366x768 screen the mark buttons
    // were off it).
    ui::placeOnScreenOf(this, QPoint(209, 128), QApplication::activeWindow());
    show();
    // The search at showing may already close the dialog (a lone row); the
    // loop is only needed when it is still up.
    FormShow(this);
    if (!isVisible())
        return;
    QEventLoop loop;
    m_loop = &loop;
    const auto clear = qScopeGuard([this] { m_loop = nullptr; });
    const QMetaObject::Connection quit =
        connect(this, &QDialog::finished, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::DialogExec);
    disconnect(quit);
}

QStringList TF_PesquisaGlobal7Report::collect(bool multiple)
{
    QStringList chosen;
    data::RowSet &rows = m_query->rowSet();
    if (!rows.isOpen() || rows.isEmpty())
        return chosen;
    const int valueColumn = lookup::valueField(multiple);
    // A null is no value: passing it on as an empty text would put a blank
    // entry among the caller's codes.
    const auto value = [&] {
        const data::Field &field = rows.fieldAt(valueColumn);
        if (field.isNull())
            throw data::DataError(
                QStringLiteral("A linha %1 não tem valor na coluna \"%2\"; nada foi escolhido.")
                    .arg(rows.recNo())
                    .arg(field.name()));
        return field.asString();
    };
    if (!multiple) {
        chosen.append(value());
        return chosen;
    }
    const QScopedValueRollback moving(m_movingCursor, true);
    rows.first();
    if (rows.recordCount() == 1) {
        chosen.append(value());
        return chosen;
    }
    const data::Field &mark = rows.fieldAt(0);
    for (; !rows.eof(); rows.next()) {
        if (mark.asInteger() == 1)
            chosen.append(value());
    }
    return chosen;
}

void TF_PesquisaGlobal7Report::FormShow(QObject *)
{
    vAtualizandoCheck = false;
    chkAtivos->setChecked(true);
    chkInativos->setChecked(false);
    Word_Search->setFocus();
    Word_Search->selectAll();
    ui::runHandler(this, [this] { B_LocalizaClick(this); });
}

void TF_PesquisaGlobal7Report::FormCloseQuery(int modalResult)
{
    if (modalResult != QDialog::Accepted)
        LimparParametros();
}

void TF_PesquisaGlobal7Report::done(int result)
{
    FormCloseQuery(result);
    QDialog::done(result);
}

void TF_PesquisaGlobal7Report::B_OKClick(QObject *)
{
    done(QDialog::Accepted);
}

void TF_PesquisaGlobal7Report::B_CancelaClick(QObject *)
{
    done(QDialog::Rejected);
}

void TF_PesquisaGlobal7Report::B_LocalizaClick(QObject *)
{
    if (activeFilterShown() && !chkAtivos->isChecked() && !chkInativos->isChecked()) {
        ui::showInformation(
            this, QStringLiteral("Informe uma das situações, \"Ativo\" ou \"Inativo\" !"));
        return;
    }
    ui::WaitCursor wait;
    // The base statement is rebuilt but not run: the search runs it at once,
    // with its condition.
    baseStatement();
    const TPredicado line = searchLine(ComboBox1->currentText(), ComboBox2->currentText(),
                                       Word_Search->text(), m_caseButtons.mode());
    data::Query &q = *m_query;
    q.setLines(lookup::withSearchLine(q.lines(), line.Texto));
    q.setString(QLatin1String(lookup::SearchParameter), line.Valor);
    if (activeFilterShown()) {
        const bool active = chkAtivos->isChecked();
        const bool inactive = chkInativos->isChecked();
        q.addLine(active && inactive ? QString()
                                     : QStringLiteral("AND %1 = %2")
                                           .arg(lookup::quotedName(m_activeField))
                                           .arg(active ? 1 : 0));
    }
    q.open();
    showCurrentRow();

    data::RowSet &rows = q.rowSet();
    if (vAtualizandoCheck || rows.isEmpty())
        return;
    if (rows.recordCount() >= 2) {
        rows.first();
        showCurrentRow();
        throw ui::SilentAbort();
    }
    B_OK->Click();
}

void TF_PesquisaGlobal7Report::Word_SearchChange(QObject *)
{
    B_Localiza->setEnabled(!Word_Search->text().isEmpty());
}

void TF_PesquisaGlobal7Report::Word_SearchKeyDown(QObject *, int Key)
{
    if (Key == Qt::Key_Return || Key == Qt::Key_Enter)
        B_Localiza->Click();
}

void TF_PesquisaGlobal7Report::runCheckSearch(QObject *)
{
    // Left set when the search fails: until the next showing no search
    // picks a lone row by itself.
    vAtualizandoCheck = true;
    B_LocalizaClick(B_Localiza);
    vAtualizandoCheck = false;
}

void TF_PesquisaGlobal7Report::chkAtivosClick(QObject *Sender)
{
    runCheckSearch(Sender);
}

void TF_PesquisaGlobal7Report::chkInativosClick(QObject *Sender)
{
    runCheckSearch(Sender);
}

void TF_PesquisaGlobal7Report::cxGrid1DBTableView1DblClick(QObject *)
{
    data::RowSet *rows = cdsMain();
    if (!rows || !rows->isOpen() || rows->isEmpty())
        return;
    if (parametrosPesquisa.utilizaMultiplasSelecao) {
        rows->edit();
        rows->field(MarkField).setValue(1);
        rows->post();
    }
    B_OK->Click();
}

void TF_PesquisaGlobal7Report::markRows(Mark mark)
{
    data::RowSet *rows = cdsMain();
    if (!rows || !rows->isOpen() || rows->isEmpty())
        return;
    // The display order is taken first: while the grid is sorted by the
    // mark, every post would move rows that are still to come.
    QList<int> order;
    for (int r = 0; r < m_sorted->rowCount(); ++r)
        order.append(m_sorted->mapToSource(m_sorted->index(r, 0)).row());
    const data::Bookmark current = rows->bookmark();
    {
        const QScopedValueRollback moving(m_movingCursor, true);
        const auto back = qScopeGuard([&] { rows->gotoBookmark(current); });
        for (const int row : std::as_const(order)) {
            rows->moveTo(row);
            rows->edit();
            data::Field &sel = rows->field(MarkField);
            const int value = mark == Mark::All ? 1 : mark == Mark::None ? 0 : sel.asInteger() == 0;
            sel.setValue(value);
            rows->post();
        }
    }
    showCurrentRow();
}

void TF_PesquisaGlobal7Report::b_SelecionarTodosClick(QObject *)
{
    markRows(Mark::All);
}

void TF_PesquisaGlobal7Report::b_DesmarcarTodosClick(QObject *)
{
    markRows(Mark::None);
}

void TF_PesquisaGlobal7Report::b_InverterSelecaoClick(QObject *)
{
    markRows(Mark::Invert);
}

void TF_PesquisaGlobal7Report::Pesquisar1Click(QObject *)
{
    B_Localiza->Click();
}

void TF_PesquisaGlobal7Report::OK1Click(QObject *)
{
    B_OK->Click();
}

void TF_PesquisaGlobal7Report::Cancela1Click(QObject *)
{
    B_Cancela->Click();
}

void TF_PesquisaGlobal7Report::Localizar1Click(QObject *)
{
    B_Localiza->Click();
    cxGrid1->setFocus();
}

void TF_PesquisaGlobal7Report::showCurrentRow()
{
    const data::RowSet *rows = cdsMain();
    if (!rows || !rows->isOpen() || rows->isEmpty())
        return;
    const QScopedValueRollback moving(m_movingCursor, true);
    const QModelIndex index = m_sorted->mapFromSource(m_slots->index(rows->currentRow(), 1));
    cxGrid1->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                          QItemSelectionModel::Rows);
}

bool TF_PesquisaGlobal7Report::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Word_Search &&
        (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress)) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Enter searches whatever modifier is held (a clerk's Shift is no
        // reason to do nothing).
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (enter && event->type() == QEvent::ShortcutOverride) {
            // Enter in the box searches; it must not reach OK1 and close.
            event->accept();
            return true;
        }
        if (enter) {
            ui::runHandler(this, [this, key] { Word_SearchKeyDown(Word_Search, key->key()); });
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
