#pragma once

#include "lookup/C_PesquisaGlobal7.h"
#include "lookup/SearchBar.h"
#include "lookup/SearchStatement.h"
#include "lookup/SlotPlan.h"

#include <QDialog>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <optional>

class QAction;
class QCheckBox;
class QComboBox;
class QEventLoop;
class QFrame;
class QLineEdit;
class QRadioButton;
class QSortFilterProxyModel;
class QTableView;
class TGlobal_Library;
class TSpeedButton;

namespace data {
class Query;
class RowSet;
class RowSetModel;
} // namespace data

namespace lookup {
class SlotModel;
}

// What a caller of TF_PesquisaGlobal7Report sets before Open. The member
// initialisers are the values LimparParametros puts back.
struct TParametrosPesquisa
{
    // Used whole as an inline view, so it may have its own WHERE and ORDER BY.
    QString Sql;
    QVariant ResultField = 1; // kept for callers; this dialog does not read it
    // From 1: the column preselected in the search-column list.
    QVariant DefaultField = 2;
    // From 1: the operator preselected (3 is "Contendo").
    QVariant DefaultOperator = 3;
    // The active-flag column (1 active, 0 inactive). Empty: a column named
    // ATIVO, when the result has one.
    QString nomeCampoAtivo;
    pgStyle Style = pgWordSearch; // not read: this dialog always searches
    // True: the first column is SEL, the mark, and the marked rows come back.
    bool utilizaMultiplasSelecao = false;
};

// Modal lookup over any statement: a search bar narrows the rows by a typed
// value and by an active/inactive flag, and the user marks several rows (or
// picks one). One instance lives from load to LibExit and is reused, so the
// search text and case mode carry over from one opening to the next.
//
// A statement that breaks the contract of lookup::planSlots (SEL first, the
// active flag last, no more fields than slots) is refused with a message
// that says how.
class TF_PesquisaGlobal7Report : public QDialog
{
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal7Report(QWidget *parent = nullptr);
    ~TF_PesquisaGlobal7Report() override;

    TParametrosPesquisa parametrosPesquisa;

    // Shows the dialog as parametrosPesquisa says and returns the chosen
    // values, in the statement's order with duplicates kept; the list is the
    // caller's. std::nullopt when the user cancels, and when the opening or
    // the collecting fails (the error box has said why by then). Either way
    // parametrosPesquisa holds its defaults again afterwards.
    std::optional<QStringList> Open();

    using TPredicado = lookup::TPredicado;
    // operador is one of the search bar's nine operators; anything else is
    // refused, since it would go into the statement as written.
    static TPredicado Predicado(const QString &operador, const QString &valor);

    using CaseMode = lookup::CaseMode;
    // The search line "WHERE <column expression> <comparison>" for a result
    // field, and its bound value.
    static TPredicado searchLine(const QString &fieldName, const QString &operador,
                                 const QString &valor, CaseMode mode);

    // The bind variable of the search value, the one both dialogs use.
    static constexpr const auto &SearchParameter = lookup::SearchParameter;

    // The grid's fixed column slots.
    static constexpr int SlotCount = lookup::SlotCount;
    static constexpr int grdColunSelecionado = lookup::MarkSlot;
    static constexpr int grdAtivo = lookup::ActiveSlot;

    // The statement as last sent and its rows (cdsMain); null until the
    // first opening.
    data::Query *query() const { return m_query.get(); }
    data::RowSet *cdsMain() const;

    QWidget *ToolBar1 = nullptr;
    TSpeedButton *B_OK = nullptr;
    TSpeedButton *B_Cancela = nullptr;
    QFrame *ToolButton1 = nullptr; // divider
    TSpeedButton *B_Localiza = nullptr;
    TSpeedButton *B_Tabela = nullptr; // never shown, no action
    QWidget *Panel1 = nullptr;
    QComboBox *ComboBox1 = nullptr;
    QComboBox *ComboBox2 = nullptr;
    QLineEdit *Word_Search = nullptr;
    QRadioButton *RadioMaiuscula = nullptr;
    QRadioButton *RadioMinuscula = nullptr;
    QRadioButton *RadioIdentico = nullptr;
    QWidget *pnlAtivo = nullptr;
    QCheckBox *chkAtivos = nullptr;
    QCheckBox *chkInativos = nullptr;
    QTableView *cxGrid1 = nullptr;
    QWidget *pnlMultiplasSelecao = nullptr;
    TSpeedButton *b_SelecionarTodos = nullptr;
    TSpeedButton *b_DesmarcarTodos = nullptr;
    TSpeedButton *b_InverterSelecao = nullptr;

    // PopupMenu1, the form's menu, and PopupMenu2, the search box's.
    QAction *Pesquisar1 = nullptr;
    QAction *N1 = nullptr;
    QAction *OK1 = nullptr;
    QAction *Cancela1 = nullptr;
    QAction *Localizar1 = nullptr;

public slots:
    // Every close passes here: the buttons, Esc, the window's close box.
    void done(int result) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class Mark
    {
        All,
        None,
        Invert,
    };

    void FormCreate(QObject *Sender);
    void FormShow(QObject *Sender);
    void FormCloseQuery(int modalResult);
    void B_OKClick(QObject *Sender);
    void B_CancelaClick(QObject *Sender);
    void B_LocalizaClick(QObject *Sender);
    void Word_SearchChange(QObject *Sender);
    void Word_SearchKeyDown(QObject *Sender, int Key);
    void chkAtivosClick(QObject *Sender);
    void chkInativosClick(QObject *Sender);
    void cxGrid1DBTableView1DblClick(QObject *Sender);
    void b_SelecionarTodosClick(QObject *Sender);
    void b_DesmarcarTodosClick(QObject *Sender);
    void b_InverterSelecaoClick(QObject *Sender);
    void Pesquisar1Click(QObject *Sender);
    void OK1Click(QObject *Sender);
    void Cancela1Click(QObject *Sender);
    void Localizar1Click(QObject *Sender);

    void AbrirConsulta();
    void LimparParametros();

    void buildWindow();
    data::Query &sessionQuery();
    void baseStatement();
    void prepareOpening();
    void showModally();
    QStringList collect(bool multiple);
    void runCheckSearch(QObject *Sender);
    void markRows(Mark mark);
    void showCurrentRow();
    bool activeFilterShown() const;

    std::unique_ptr<data::Query> m_query;
    std::unique_ptr<data::RowSetModel> DataSource1;
    QPointer<TGlobal_Library> m_library; // whose connection m_query runs on
    lookup::CaseButtons m_caseButtons;
    lookup::SlotModel *m_slots = nullptr;
    QSortFilterProxyModel *m_sorted = nullptr;
    QEventLoop *m_loop = nullptr;
    // The parameters of the opening that is up, as it was prepared.
    std::optional<TParametrosPesquisa> m_running;
    QString m_activeField; // the result's own name of the active-flag column
    bool m_movingCursor = false;
    bool vAtualizandoCheck = false;
};

extern TF_PesquisaGlobal7Report *F_PesquisaGlobal7Report;
