#pragma once

#include "lookup/SearchBar.h"
#include "lookup/SearchStatement.h"

#include "forms/DBGrid.h"
#include "forms/SpeedButton.h"

#include <QDialog>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <memory>

// Style of a lookup dialog: with or without the search bar.
enum pgStyle
{
    pgSingle = 0,     // plain list
    pgWordSearch = 1, // list with the search bar
};

class QAction;
class QComboBox;
class QFrame;
class QLineEdit;
class QMenu;
class QRadioButton;

namespace data {
class Query;
class RowSet;
class RowSetModel;
} // namespace data

class TGlobal_Library;

// Modal lookup over any statement: shows its rows, optionally narrows them
// with a search bar, sorts them by a title click and returns one value of the
// row the user picks. One instance lives for the whole module and is reused.
class TF_PesquisaGlobal7 : public QDialog
{
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal7(QWidget *parent = nullptr);
    ~TF_PesquisaGlobal7() override;

    // Runs SQL and shows its rows. Returns column ResultField (from 1) of the
    // chosen row, or null when the user cancels. Errors of the statement and a
    // ResultField outside the result reach the caller.
    QVariant Open(const QString &SQL, int ResultField, int DefaultField, int DefaultOperator,
                  pgStyle Style, const QString &OrderField);

    using TPredicado = lookup::TPredicado;
    // operador is one of the nine operators of the search bar; any other
    // text raises an error, since it would go into the statement as written.
    static TPredicado Predicado(const QString &operador, const QString &valor);

    // The statement as sent, and its rows (cdsMain); null before the first
    // opening.
    data::Query *query() const { return m_query.get(); }
    data::RowSet *cdsMain() const;

    QWidget *ToolBar1 = nullptr;
    TSpeedButton *B_OK = nullptr;
    TSpeedButton *B_Cancela = nullptr;
    QFrame *ToolButton1 = nullptr; // divider
    TSpeedButton *B_Localiza = nullptr;
    TSpeedButton *B_Tabela = nullptr; // never shown, no action
    QFrame *Panel1 = nullptr;
    QComboBox *ComboBox1 = nullptr;
    QComboBox *ComboBox2 = nullptr;
    QLineEdit *Word_Search = nullptr;
    QRadioButton *RadioMaiuscula = nullptr;
    QRadioButton *RadioMinuscula = nullptr;
    QRadioButton *RadioIdentico = nullptr;
    TDBGrid *DBGrid1 = nullptr;

    QMenu *PopupMenu1 = nullptr;
    QAction *Pesquisar1 = nullptr;
    QAction *N1 = nullptr;
    QAction *OK1 = nullptr;
    QAction *Cancela1 = nullptr;
    QMenu *PopupMenu2 = nullptr;
    QAction *Localizar1 = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormShow(QObject *Sender);
    void cdsMainAfterOpen();
    void B_OKClick(QObject *Sender);
    void B_CancelaClick(QObject *Sender);
    void B_LocalizaClick(QObject *Sender);
    void Word_SearchChange(QObject *Sender);
    void Word_SearchKeyDown(QObject *Sender, int Key);
    void DBGrid1DblClick(QObject *Sender);
    void DBGrid1TitleClick(int column);
    void Pesquisar1Click(QObject *Sender);
    void OK1Click(QObject *Sender);
    void Cancela1Click(QObject *Sender);
    void Localizar1Click(QObject *Sender);

    data::Query &queryOnSession();
    void reopen();
    void showCurrentRow();

    std::unique_ptr<data::Query> m_query;
    std::unique_ptr<data::RowSetModel> DataSource1;
    QPointer<TGlobal_Library> m_library; // whose connection m_query runs on
    pgStyle m_style = pgSingle;
    lookup::CaseButtons m_caseButtons;
};

extern TF_PesquisaGlobal7 *F_PesquisaGlobal7;
