#pragma once

#include "forms/C_Print_Form7.h"
#include "platform/data/Query.h"
#include "platform/report/PrintSettings.h"

#include <QPointer>
#include <exception>
#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class RelatorioMapeamento;
class TcxDateEdit;

// The offal mapping report window: one production line and slaughter day,
// optionally some slaughter destinations.
class TF_RMapeamentoMiudos : public TCF_Print_Form7
{
    Q_OBJECT
public:
    explicit TF_RMapeamentoMiudos(QWidget *parent = nullptr);
    ~TF_RMapeamentoMiudos() override;

    // Whether the page footer shows the issue date; worked out by each report command.
    bool ImprimiDataEmissao = false;
    // 1 when the destination memo has a non-blank line.
    qint16 filtrarDestino = 0;

    QLabel *Label1 = nullptr;
    QComboBox *DBLookupComboBoxLinha = nullptr;
    QLabel *Label2 = nullptr;
    TcxDateEdit *cxDateEditDataAbate = nullptr;
    QLabel *lblDestino = nullptr;
    QPlainTextEdit *edtDestinos = nullptr;
    TSpeedButton *b_pesquisaDestino = nullptr;
    QLabel *lblDestinos = nullptr;

    data::Query Q_LinhaProducao;
    data::Query Q_Relatorio;
    data::Query Q_Legenda;
    data::Query Q_LegendaClas;
    data::RowSet &cds_LinhaProducao;
    data::RowSet &cds_Relatorio;
    data::RowSet &cds_Legenda;
    data::RowSet &cds_LegendaClas;

    report::Report &ppRelatorio();

    // The line lookup's key value: the chosen line's ID_LINHA_PRODUCAO, 0 for none.
    double lineKeyValue() const;
    void setLineKeyValue(double key);

    // With settings the print command skips the print dialog and prints so
    // (a PDF file for jobs without a screen).
    void setPrintSettings(const std::optional<report::PrintSettings> &settings)
    {
        m_printSettings = settings;
    }

    // The opening by the host's export: an error of the show handler is the
    // caller's (the export raises it into the host), not the error box's,
    // and the window is hidden again. Modal: returns once the window closes.
    void showForHost(bool modal);

    void FormShow(QObject *Sender);
    void edtDestinosExit(QObject *Sender);
    void b_pesquisaDestinoClick(QObject *Sender);
    void B_VisualizaClick(QObject *Sender) override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void GravarFiltroDestinos();
    void gravarDestinos(const QStringList &codes);
    bool regravarFiltroDestinos();
    void lineChosen(int index);

    std::unique_ptr<RelatorioMapeamento> m_relatorio;
    std::optional<report::PrintSettings> m_printSettings;
    // Set while the host opens the window: where the show handler's error goes.
    std::exception_ptr *m_showError = nullptr;
    // The codes the last write put under key 1, and the session that holds them.
    QStringList m_destinosGravados;
    quint64 m_sessaoDestinos = 0;
};

// The newest report window.
extern QPointer<TF_RMapeamentoMiudos> F_RMapeamentoMiudos;
