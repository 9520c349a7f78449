/*
 * Runs a modal lookup over any SELECT a caller passes in and returns one column's value from the
 * row the user picks. Open wraps the statement as a subquery followed by two marker lines;
 * searching and clicking a column title rewrite the text around those markers and run the same
 * query again. That query is kept between openings and feeds the grid through a model, with the
 * current row of grid and row set kept in step in both directions. The menus, the keys and the
 * double click lead to the toolbar's buttons, whose handlers do the work. Those handlers use the
 * query without a check, so Open has to come first.
 */
#include "lookup/C_PesquisaGlobal7.h"
#include "platform/ui/FitContents.h"

#include "lookup/SearchBar.h"
#include "lookup/SearchStatement.h"
#include "lookup/ToolStrip.h"

#include "platform/data/DataError.h"
#include "platform/data/Query.h"
#include "platform/data/RowSet.h"
#include "platform/data/RowSetModel.h"
#include "platform/ui/RunHandler.h"
#include "platform/ui/SilentAbort.h"
#include "platform/ui/WaitCursor.h"
#include "session/U_Global_Library.h"

#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QVBoxLayout>

TF_PesquisaGlobal7 *F_PesquisaGlobal7 = nullptr;

namespace {

using lookup::lastLineContaining;
using lookup::OrderMarker;
using lookup::quotedName;
using lookup::trimBlanks;
using lookup::WhereMarker;

// ROWID is Oracle's row address. A caller's statement may select it as a result, so it stays in
// the row set but is hidden in the grid and left out of the searchable columns. The comparison
// ignores case.
bool isRowId(const QString &fieldName)
{
    return fieldName.toUpper() == QLatin1String("ROWID");
}

// Sizes are given in pixels, not points, to match the fixed pixel heights and widths of this
// dialog.
QFont pixelFont(const QString &family, int pixels, bool bold = false)
{
    QFont f(family);
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

// The grid's row indicator: a triangle beside the current row, as the
// data-aware grids of the module's platform drew it, in place of row numbers.
class RowIndicator : public QHeaderView
{
public:
    // The parent must be the grid itself: paintSection asks it for the current row.
    explicit RowIndicator(QWidget *parent) : QHeaderView(Qt::Vertical, parent)
    {
        setSectionResizeMode(QHeaderView::Fixed);
        setFixedWidth(12);
    }

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override
    {
        painter->save();
        QStyleOptionHeader option;
        initStyleOption(&option);
        option.rect = rect;
        // CE_HeaderSection draws only the background of the cell, without its label, which is how
        // the row number disappears.
        style()->drawControl(QStyle::CE_HeaderSection, &option, painter, this);
        painter->restore();
        const auto *view = qobject_cast<const QAbstractItemView *>(parent());
        if (!view || view->currentIndex().row() != logicalIndex)
            return;
        const QPoint c = rect.center();
        // The points are offsets from the centre: around (6, 9) they are (4, 5), (8, 9) and (4,
        // 13), a triangle pointing right at the row.
        const QPolygon arrow(
            {QPoint(c.x() - 2, c.y() - 4), QPoint(c.x() + 2, c.y()), QPoint(c.x() - 2, c.y() + 4)});
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setBrush(palette().color(QPalette::ButtonText));
        painter->drawPolygon(arrow);
        painter->restore();
    }
};

} // namespace

// Builds the widgets and their connections without touching the database. The grid has no model
// yet; queryOnSession attaches one at the first opening.
TF_PesquisaGlobal7::TF_PesquisaGlobal7(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("F_PesquisaGlobal7"));
    setWindowTitle(QStringLiteral("Pesquisa "));
    setFont(pixelFont(QStringLiteral("MS Sans Serif"), 11));
    resize(506, 360);
    move(209, 128);

    const lookup::ToolStrip toolStrip = lookup::makeToolStrip(this, 0);
    ToolBar1 = toolStrip.bar;
    B_OK = toolStrip.ok;
    B_OK->setToolTip(QStringLiteral("Confirma a escolha"));
    B_Cancela = toolStrip.cancel;
    B_Cancela->setToolTip(QStringLiteral("Fecha sem escolher"));
    ToolButton1 = toolStrip.divider;
    B_Localiza = toolStrip.find;
    B_Tabela = toolStrip.table;

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::StyledPanel);
    Panel1->setFixedHeight(54);
    const lookup::SearchFields fields = lookup::makeSearchFields(Panel1);
    ComboBox1 = fields.columns;
    ComboBox2 = fields.operators;
    Word_Search = fields.box;
    m_caseButtons = lookup::makeCaseButtons(Panel1, 435);
    RadioMaiuscula = m_caseButtons.upper;
    RadioMinuscula = m_caseButtons.lower;
    RadioIdentico = m_caseButtons.asTyped;

    DBGrid1 = new TDBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A change of the current row does not repaint this header by itself, so the handler connected
    // in queryOnSession asks for the update.
    DBGrid1->setVerticalHeader(new RowIndicator(DBGrid1));
    DBGrid1->verticalHeader()->setDefaultSectionSize(18);
    DBGrid1->setShowGrid(true);
    DBGrid1->setFont(pixelFont(QStringLiteral("MS Sans Serif"), 11));
    // Black on white, under any colour scheme.
    QPalette gridText = DBGrid1->palette();
    // The disabled colours are left as the scheme has them.
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        gridText.setColor(group, QPalette::Base, Qt::white);
        gridText.setColor(group, QPalette::Text, Qt::black);
    }
    DBGrid1->setPalette(gridText);
    QHeaderView *titles = DBGrid1->horizontalHeader();
    titles->setFont(pixelFont(QStringLiteral("MS Sans Serif"), 11, true));
    titles->setSectionsClickable(true);
    titles->setSectionResizeMode(QHeaderView::Interactive);
    titles->setMouseTracking(true);
    // Mouse events over the cells go to the viewport and not to the grid, so the filter for the
    // double click has to sit there.
    DBGrid1->viewport()->installEventFilter(this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolStrip.strip);
    layout->addWidget(Panel1);
    // The stretch of 1 gives all spare height to the grid; the tool strip and the search panel
    // keep theirs.
    layout->addWidget(DBGrid1, 1);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Pesquisar1 = PopupMenu1->addAction(QStringLiteral("&Localizar"));
    Pesquisar1->setObjectName(QStringLiteral("Pesquisar1"));
    Pesquisar1->setShortcut(Qt::Key_F3);
    N1 = PopupMenu1->addSeparator();
    N1->setObjectName(QStringLiteral("N1"));
    OK1 = PopupMenu1->addAction(QStringLiteral("OK"));
    OK1->setObjectName(QStringLiteral("OK1"));
    // Return and the keypad's Enter are different keys to Qt, so both are listed.
    OK1->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    Cancela1 = PopupMenu1->addAction(QStringLiteral("Cancela"));
    Cancela1->setObjectName(QStringLiteral("Cancela1"));
    Cancela1->setShortcut(Qt::Key_Escape);
    // Attached to the dialog itself, the shortcuts work wherever the focus is.
    addActions({Pesquisar1, OK1, Cancela1});
    // With this policy Qt emits a signal in place of opening a menu of its own.
    setContextMenuPolicy(Qt::CustomContextMenu);
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    const auto showPopupMenu1 = [this](QWidget *from, const QPoint &at) {
        PopupMenu1->popup(from->mapToGlobal(at));
    };
    connect(this, &QWidget::customContextMenuRequested, this,
            [this, showPopupMenu1](const QPoint &at) { showPopupMenu1(this, at); });
    // A scroll area reports the position in viewport coordinates. Mapping from the grid itself
    // would shift the menu by the size of the headers.
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
            [this, showPopupMenu1](const QPoint &at) { showPopupMenu1(DBGrid1->viewport(), at); });

    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    // Enter is only shown: the search box handles the key itself, so that the
    // focus stays in the box.
    Localizar1 = PopupMenu2->addAction(QStringLiteral("Localizar\tEnter"));
    Localizar1->setObjectName(QStringLiteral("Localizar1"));
    Word_Search->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Word_Search, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { PopupMenu2->popup(Word_Search->mapToGlobal(at)); });
    // Lets eventFilter take Enter in the box before the OK1 shortcut does.
    Word_Search->installEventFilter(this);

    B_OK->OnClick = [this](QObject *sender) { B_OKClick(sender); };
    B_Cancela->OnClick = [this](QObject *sender) { B_CancelaClick(sender); };
    B_Localiza->OnClick = [this](QObject *sender) { B_LocalizaClick(sender); };
    // Handlers may throw, as B_LocalizaClick does to stop a command, and Qt does not support
    // exceptions passing through its signal delivery. Each action is therefore run inside
    // runHandler, and so is the click on a title below.
    const auto handle = [this](QAction *action, void (TF_PesquisaGlobal7::*handler)(QObject *)) {
        connect(action, &QAction::triggered, this,
                [=, this] { ui::runHandler(this, [=, this] { (this->*handler)(action); }); });
    };
    handle(Pesquisar1, &TF_PesquisaGlobal7::Pesquisar1Click);
    handle(OK1, &TF_PesquisaGlobal7::OK1Click);
    handle(Cancela1, &TF_PesquisaGlobal7::Cancela1Click);
    handle(Localizar1, &TF_PesquisaGlobal7::Localizar1Click);
    connect(Word_Search, &QLineEdit::textChanged, this, [this] { Word_SearchChange(Word_Search); });
    connect(titles, &QHeaderView::sectionClicked, this, [this](int column) {
        ui::runHandler(this, [this, column] { DBGrid1TitleClick(column); });
    });
}

TF_PesquisaGlobal7::~TF_PesquisaGlobal7()
{
    // The grid's model goes before the row set it reads.
    DBGrid1->setModel(nullptr);
}

// Null until the first Open. The row set belongs to the dialog's query, which is replaced when the
// session holder changes, so callers should not keep the pointer.
data::RowSet *TF_PesquisaGlobal7::cdsMain() const
{
    return m_query ? &m_query->rowSet() : nullptr;
}

data::Query &TF_PesquisaGlobal7::queryOnSession()
{
    if (!Global_Library)
        throw data::DataError(
            QStringLiteral("A sessão do banco de dados do módulo não foi criada."));
    // The holder is compared by address: the same object means that the query's connection is
    // still the right one, and the grid, model and signals can stay as they are.
    if (m_query && m_library == Global_Library)
        return *m_query;
    // First opening, or the session holder was replaced: the query names its
    // connection, so it follows the one that exists now.
    DBGrid1->setModel(nullptr);
    // The model reads the row set inside the old query, so the grid lets go of the model and the
    // model is destroyed before the next line replaces the query.
    DataSource1.reset();
    m_query = std::make_unique<data::Query>(Global_Library->DBXConnection);
    m_library = Global_Library;
    DataSource1 = std::make_unique<data::RowSetModel>(&m_query->rowSet());
    DBGrid1->setModel(DataSource1.get());
    data::RowSet *rows = &m_query->rowSet();
    // These connections end with the old row set when the query is replaced, so they are made anew
    // for each new one.
    connect(rows, &data::RowSet::afterOpen, this, [this] { cdsMainAfterOpen(); });
    connect(rows, &data::RowSet::currentChanged, this, [this] { showCurrentRow(); });
    // The grid gets a new selection model with each setModel, so this connection must follow that
    // call. It carries the grid's row to the row set, while showCurrentRow carries it back;
    // setting an index that is already current emits nothing, which ends the round trip.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                data::RowSet &set = m_query->rowSet();
                // The grid can report a row while the set is closed or holds fewer records, so the
                // row is checked before the move.
                if (current.isValid() && set.isOpen() && current.row() < set.recordCount())
                    set.moveTo(current.row());
                DBGrid1->verticalHeader()->viewport()->update();
            });
    return *m_query;
}

// ResultField counts from 1 over all columns of the statement, the hidden ROWID included. The
// result is an invalid QVariant when the user cancels or when no row set is open at the end.
QVariant TF_PesquisaGlobal7::Open(const QString &SQL, int ResultField, int DefaultField,
                                  int DefaultOperator, pgStyle Style, const QString &OrderField)
{
    // There is one query and one set of widgets, so a second opening during exec would replace the
    // rows under the first.
    if (isVisible())
        throw data::DataError(QStringLiteral("A pesquisa já está aberta."));
    data::Query &q = queryOnSession();
    q.close();
    // The statement has the index 1 in this list, the markers 3 and 4, and the order, if any, 5.
    // DBGrid1TitleClick relies on the order standing after its marker, at the end.
    QStringList lines = {QStringLiteral("SELECT * FROM ("), SQL, QStringLiteral(")"), WhereMarker,
                         OrderMarker};
    // A name of blanks only would make an empty quoted identifier: no order.
    const QString orderField = trimBlanks(OrderField);
    if (!orderField.isEmpty())
        lines.append(QStringLiteral("ORDER BY ") + quotedName(orderField));
    q.setLines(lines);
    q.open();

    // Kept for FormShow, which runs later, inside exec.
    m_style = Style;
    const bool search = Style == pgWordSearch;
    B_Localiza->setVisible(search);
    ToolButton1->setVisible(search);
    Panel1->setVisible(search);
    // Disabling the action also switches off its F3 shortcut, which would otherwise work although
    // the search panel is hidden.
    Pesquisar1->setEnabled(search);
    // The columns are known only once the query is open, so the list is filled anew here at each
    // opening.
    if (search) {
        const data::RowSet &rows = q.rowSet();
        ComboBox1->clear();
        int rowIdPosition = -1;
        for (int i = 0; i < rows.fieldCount(); ++i) {
            const QString name = rows.fieldAt(i).name();
            ComboBox1->addItem(name);
            if (isRowId(name))
                rowIdPosition = i;
        }
        // Done while ROWID is still in the list, so that DefaultField refers to the statement's
        // own column positions. Removing the item first would shift each later column by one.
        lookup::preselect(ComboBox1, DefaultField);
        if (rowIdPosition >= 0) {
            // Qt would move the choice to a neighbour; the ROWID column cannot
            // be searched, so its preselection becomes none.
            const bool chosen = ComboBox1->currentIndex() == rowIdPosition;
            ComboBox1->removeItem(rowIdPosition);
            if (chosen)
                ComboBox1->setCurrentIndex(-1);
        }
        lookup::preselect(ComboBox2, DefaultOperator);
    }

    QVariant result;
    if (exec() == QDialog::Accepted) {
        data::RowSet &rows = q.rowSet();
        // After a failed search there are no rows to choose from.
        if (rows.isOpen()) {
            // With three columns, 1 to 3 are accepted and 3 reads fieldAt(2).
            if (ResultField < 1 || ResultField > rows.fieldCount())
                throw data::DataError(
                    QStringLiteral("Coluna de resultado %1 inexistente: a consulta tem %2 colunas.")
                        .arg(ResultField)
                        .arg(rows.fieldCount()));
            // Taken from the current row, which the grid keeps in step with the selection, and
            // copied before the query is closed.
            result = rows.fieldAt(ResultField - 1).value();
        }
    }
    q.close();
    return result;
}

TF_PesquisaGlobal7::TPredicado TF_PesquisaGlobal7::Predicado(const QString &operador,
                                                             const QString &valor)
{
    return lookup::comparison(operador, valor);
}

void TF_PesquisaGlobal7::showEvent(QShowEvent *event)
{
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored; the size is then left as the user set it.
    if (!event->spontaneous())
        ui::fitToContents(this);
    QDialog::showEvent(event);
    FormShow(this);
}

void TF_PesquisaGlobal7::FormShow(QObject *)
{
    // In a search the user types first, so the box gets the focus; otherwise the grid does, so
    // that the arrow keys move through the rows at once.
    if (m_style == pgWordSearch) {
        Word_Search->setFocus();
        // Queued: an update the box queued for itself before the dialog was
        // last hidden runs once the dialog is up, and drops a selection made
        // during the show.
        QMetaObject::invokeMethod(Word_Search, &QLineEdit::selectAll, Qt::QueuedConnection);
    } else {
        DBGrid1->setFocus();
    }
}

void TF_PesquisaGlobal7::cdsMainAfterOpen()
{
    const data::RowSet &rows = m_query->rowSet();
    // Runs after each opening of the query, searches and reordering included. Both hiding and
    // showing are set for every column, since the next statement may have ROWID in another place
    // or not at all.
    for (int i = 0; i < rows.fieldCount(); ++i)
        DBGrid1->setColumnHidden(i, isRowId(rows.fieldAt(i).name()));
    DBGrid1->resizeColumnsToContents();
    showCurrentRow();
}

void TF_PesquisaGlobal7::showCurrentRow()
{
    const data::RowSet &rows = m_query->rowSet();
    const int row = rows.currentRow();
    // There may be no current row, or the model may not yet have as many rows as the set; an index
    // made from such a row would be invalid.
    if (row < 0 || row >= DataSource1->rowCount())
        return;
    // The column the user was in is kept. A hidden one cannot hold the visible cursor, so the
    // search moves right: with ROWID first, column 0 becomes 1. It stops at the last column.
    int column = DBGrid1->currentIndex().isValid() ? DBGrid1->currentIndex().column() : 0;
    while (column < rows.fieldCount() - 1 && DBGrid1->isColumnHidden(column))
        ++column;
    DBGrid1->setCurrentIndex(DataSource1->index(row, column));
}

void TF_PesquisaGlobal7::B_OKClick(QObject *)
{
    // Ends exec in Open, which then reads the result from the current row.
    accept();
}

void TF_PesquisaGlobal7::B_CancelaClick(QObject *)
{
    reject();
}

void TF_PesquisaGlobal7::B_LocalizaClick(QObject *)
{
    ui::WaitCursor wait;
    // Only ASCII letters of the value fold, as in the multiple lookup: an
    // accented letter is looked for as typed.
    const TPredicado line =
        lookup::searchLine(ComboBox1->currentText(), ComboBox2->currentText(), Word_Search->text(),
                           m_caseButtons.mode(), lookup::Folding::AsciiLetters);

    data::Query &q = *m_query;
    q.setLines(lookup::withSearchLine(q.lines(), line.Texto));
    q.setString(QLatin1String(lookup::SearchParameter), line.Valor);
    reopen();

    data::RowSet &rows = q.rowSet();
    // Nothing found: the dialog stays open with an empty grid, and the user can change the search.
    if (rows.isEmpty())
        return;
    // The loop only has to tell one row from several, so it stops at the second row however many
    // there are. Leaving it normally means exactly one row, which is confirmed below without a
    // further click.
    int count = 0;
    rows.first();
    while (!rows.eof()) {
        ++count;
        if (count == 2) {
            // Several rows: the user picks one; whatever the command that
            // started the search still had to do is skipped.
            rows.first();
            throw ui::SilentAbort();
        }
        rows.next();
    }
    B_OK->Click();
}

void TF_PesquisaGlobal7::DBGrid1TitleClick(int column)
{
    ui::WaitCursor wait;
    data::Query &q = *m_query;
    // Hidden columns keep their index, so the clicked column is also the position of the field in
    // the row set.
    const QString field = q.rowSet().fieldAt(column).name();
    QStringList lines = q.lines();
    lines.resize(lastLineContaining(lines, OrderMarker));
    lines.append(OrderMarker);
    lines.append(QStringLiteral("ORDER BY ") + quotedName(field));
    q.setLines(lines);
    reopen();
}

// The changed text takes effect only when the query is run again. Opening also triggers
// cdsMainAfterOpen, which sets up the columns and the current row.
void TF_PesquisaGlobal7::reopen()
{
    m_query->close();
    m_query->open();
}

void TF_PesquisaGlobal7::Word_SearchChange(QObject *)
{
    // An empty box gives nothing to look for, so the button follows each change of the text.
    B_Localiza->setEnabled(!Word_Search->text().isEmpty());
}

void TF_PesquisaGlobal7::Word_SearchKeyDown(QObject *, int Key)
{
    if (Key == Qt::Key_Return || Key == Qt::Key_Enter)
        B_Localiza->Click();
}

void TF_PesquisaGlobal7::DBGrid1DblClick(QObject *)
{
    B_OK->Click();
}

void TF_PesquisaGlobal7::Pesquisar1Click(QObject *)
{
    // Goes through the button, as do the other menu commands, so that menu, key and mouse share
    // one path.
    B_Localiza->Click();
}

void TF_PesquisaGlobal7::OK1Click(QObject *)
{
    B_OK->Click();
}

void TF_PesquisaGlobal7::Cancela1Click(QObject *)
{
    B_Cancela->Click();
}

void TF_PesquisaGlobal7::Localizar1Click(QObject *)
{
    B_Localiza->Click();
    // Reached only if the click returns normally. The focus then leaves the box for the grid,
    // which Enter in the box does not do.
    DBGrid1->setFocus();
}

bool TF_PesquisaGlobal7::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Word_Search &&
        (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress)) {
        // Both event types tested above are delivered as QKeyEvent, which makes the cast valid.
        auto *key = static_cast<QKeyEvent *>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (!enter)
            return QDialog::eventFilter(watched, event);
        // Claimed before the dialog's Enter shortcut sees it: Enter in the box
        // searches instead of confirming.
        if (event->type() == QEvent::ShortcutOverride) {
            // Qt sends this event before it looks for a matching shortcut. Accepting it makes the
            // key arrive as an ordinary KeyPress, which comes back to this filter and starts the
            // search below.
            event->accept();
            return true;
        }
        ui::runHandler(this, [this, key] { Word_SearchKeyDown(Word_Search, key->key()); });
        // Stops the key here; passed on, Enter could reach the dialog and press its default
        // button.
        return true;
    }
    if (watched == DBGrid1->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        ui::runHandler(this, [this] { DBGrid1DblClick(DBGrid1); });
        // The double click is used up by the confirmation and does not reach the grid.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
