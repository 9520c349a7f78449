#pragma once

#include "platform/report/Report.h"

#include <QDate>
#include <QImage>
#include <QString>
#include <functional>

namespace data {
class Connection;
class Query;
class RowSet;
} // namespace data

// The offal mapping report ppRelatorio: its layout, its three pipelines and
// the computations its bands run while it prints. The report window owns one
// for its whole life, sets the output device and hands ppRelatorio to the
// preview window or to the print path.
class RelatorioMapeamento
{
public:
    // The layout's own resource.
    static constexpr char LayoutPath[] = ":/reports/MapeamentoMiudos.json";

    // The pipelines read the window's row sets in place: cds_Relatorio for
    // the rows, and the row sets of Q_Legenda and Q_LegendaClas (cds_Legenda,
    // cds_LegendaClas), which the summary reruns. Q_Legenda keeps the
    // filtrar_destinos the report command bound. The issue date flag is asked
    // before every page header; the logo routine at most once for the life of
    // this object (the session's LogotipoEmpresa unless another is given).
    RelatorioMapeamento(data::RowSet &cds_Relatorio, data::Query &Q_Legenda,
                        data::Query &Q_LegendaClas, std::function<bool()> imprimiDataEmissao,
                        std::function<QImage()> logotipoEmpresa = {});
    RelatorioMapeamento(const RelatorioMapeamento &) = delete;
    RelatorioMapeamento &operator=(const RelatorioMapeamento &) = delete;

    report::Report ppRelatorio;

    // Writes the destination list of the key-list table again when the
    // session that held it is gone, and says whether it did. The summary
    // asks it before and after it reruns the condemnations, so a session
    // lost while the pages are made does not empty the filter.
    void setRegravarFiltro(std::function<bool()> regravarFiltro)
    {
        m_regravarFiltro = std::move(regravarFiltro);
    }

    // The report command's reading: the rows (Q_Relatorio, whose row set
    // this report prints) and the condemnations for the line and day, with
    // the destination filter. A day that is no date matches no lot. When the
    // filter had to be written again (the session that held it was lost
    // while they ran), both read once more on the new session.
    void abrirDados(data::Query &Q_Relatorio, double idLinha, const QDate &dataAbate,
                    qint16 filtrarDestinos);

    // Whether the company's page footers show the issue date: its parameter
    // DATA_EMISSAO_RELATORIO is 1 (no row, or none, is false).
    static bool lerImprimiDataEmissao(data::Connection &connection, double codigoEmpresa);

    // A new generation written to a PDF file, as the print dialog's file
    // output writes it, without any window or dialog. ReportError when the
    // file cannot be written; database errors of the summary pass through.
    void gravarPdf(const QString &path);

    // Installed as the report's and bands' before-print handlers.
    void ppRelatorioBeforePrint();
    void ppHeaderBand1BeforePrint();
    static const QStringList &headingComponents();
    void ppSummaryBand1BeforePrint();
    void ppSummaryBand2BeforePrint();

private:
    data::RowSet &m_relatorio;
    data::Query &m_legenda;
    data::Query &m_legendaClas;
    std::function<bool()> m_imprimiDataEmissao;
    std::function<QImage()> m_logotipoEmpresa;
    std::function<bool()> m_regravarFiltro;
};
