#include "reports/RelatorioMapeamento.h"

#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/RowSet.h"
#include "platform/report/LayoutReader.h"
#include "platform/report/ReportPrinter.h"
#include "platform/report/RowSetSource.h"
#include "reports/ModuleStatements.h"
#include "session/ShortDate.h"
#include "session/U_RotinasBanco.h"

RelatorioMapeamento::RelatorioMapeamento(data::RowSet &cds_Relatorio, data::Query &Q_Legenda,
                                         data::Query &Q_LegendaClas,
                                         std::function<bool()> imprimiDataEmissao,
                                         std::function<QImage()> logotipoEmpresa)
    : ppRelatorio(report::LayoutReader::fromFile(QString::fromLatin1(LayoutPath))),
      m_relatorio(cds_Relatorio), m_legenda(Q_Legenda), m_legendaClas(Q_LegendaClas),
      m_imprimiDataEmissao(std::move(imprimiDataEmissao)),
      m_logotipoEmpresa(logotipoEmpresa ? std::move(logotipoEmpresa) : &LogotipoEmpresa)
{
    // The issue date and dates without a format of their own follow the
    // module's pattern, not the locale's short date.
    ppRelatorio.setShortDatePattern(ShortDate::pattern());
    ppRelatorio.setPipeline(QStringLiteral("ppBDEPipeline1"),
                            std::make_shared<report::RowSetSource>(m_relatorio));
    ppRelatorio.setPipeline(QStringLiteral("ppBDEPipeline2"),
                            std::make_shared<report::RowSetSource>(m_legenda.rowSet()));
    ppRelatorio.setPipeline(QStringLiteral("ppBDEPipeline4"),
                            std::make_shared<report::RowSetSource>(m_legendaClas.rowSet()));
    ppRelatorio.setBeforePrint([this] { ppRelatorioBeforePrint(); });
    ppRelatorio.setBandBeforePrint(QStringLiteral("ppHeaderBand1"),
                                   [this] { ppHeaderBand1BeforePrint(); });
    ppRelatorio.setBandBeforePrint(QStringLiteral("ppSummaryBand1"),
                                   [this] { ppSummaryBand1BeforePrint(); });
    ppRelatorio.setBandBeforePrint(QStringLiteral("ppSummaryBand2"),
                                   [this] { ppSummaryBand2BeforePrint(); });
}

void RelatorioMapeamento::abrirDados(data::Query &Q_Relatorio, double idLinha,
                                     const QDate &dataAbate, qint16 filtrarDestinos)
{
    Q_ASSERT(&Q_Relatorio.rowSet() == &m_relatorio);
    const auto bind = [&](data::Query &query) {
        query.close();
        query.setFloat(QStringLiteral("ID_LINHA_PRODUCAO"), idLinha);
        if (dataAbate.isValid())
            query.setDate(QStringLiteral("DATA_ABATE"), dataAbate);
        else
            query.setNull(QStringLiteral("DATA_ABATE"), data::FieldType::Date);
        query.setInteger(QStringLiteral("filtrar_destinos"), filtrarDestinos);
        query.open();
    };
    bind(Q_Relatorio);
    bind(m_legenda);
    if (m_regravarFiltro && m_regravarFiltro()) {
        // The link was lost and the session opened again: the destination
        // list written on the old session went with it, and the statements
        // filtered on an empty list. Written again, they read once more.
        bind(Q_Relatorio);
        bind(m_legenda);
    }
}

bool RelatorioMapeamento::lerImprimiDataEmissao(data::Connection &connection, double codigoEmpresa)
{
    data::Query flag(connection);
    flag.setLines(QString::fromUtf8(moduleStatements::IssueDateFlag).split(QLatin1Char('\n')));
    flag.setFloat(QStringLiteral("codigo_empresa"), codigoEmpresa);
    flag.open();
    const data::RowSet &rows = flag.rowSet();
    return !rows.isEmpty() && !rows.fieldAt(0).isNull() && rows.fieldAt(0).asFloat() == 1;
}

void RelatorioMapeamento::gravarPdf(const QString &path)
{
    report::PrintSettings settings;
    settings.toFile = true;
    settings.fileKind = report::PrintSettings::FileKind::Pdf;
    settings.fileName = path;
    report::ReportPrinter::print(ppRelatorio, settings);
}

void RelatorioMapeamento::ppRelatorioBeforePrint()
{
    report::ComponentState &image = ppRelatorio.component(QStringLiteral("ppImage1"));
    if (!image.visible || image.tag != 0)
        return;
    // Marked before the read, so a logo that fails is not asked for again
    // by the next preview of the same window.
    image.tag = 1;
    try {
        const QImage logo = m_logotipoEmpresa();
        image.picture = logo.isNull() ? QImage() : logo.copy();
    } catch (...) {
        image.picture = QImage();
    }
}

void RelatorioMapeamento::ppHeaderBand1BeforePrint()
{
    const bool show = m_imprimiDataEmissao && m_imprimiDataEmissao();
    ppRelatorio.component(QStringLiteral("ppLabel3")).visible = show;
    ppRelatorio.component(QStringLiteral("ppSystemVariable1")).visible = show;
    // A page that holds only the condemnation summary (its continuation)
    // leaves the detail columns' headings off: the summary's rows have
    // columns of their own, and "Volume(cx)" over its quantities would
    // mislead.
    const bool rows = ppRelatorio.mainRowsLeft();
    for (const QString &name : headingComponents())
        ppRelatorio.component(name).visible = rows;
}

// The detail columns' headings in the page header: their frames and captions.
const QStringList &RelatorioMapeamento::headingComponents()
{
    static const QStringList names = [] {
        QStringList list;
        for (int column = 1; column <= 9; ++column) {
            list << QStringLiteral("ppShapeColuna%1").arg(column);
            if (column == 3)
                list << QStringLiteral("ppLabelColuna3a") << QStringLiteral("ppLabelColuna3b");
            else
                list << QStringLiteral("ppLabelColuna%1").arg(column);
        }
        return list;
    }();
    return names;
}

void RelatorioMapeamento::ppSummaryBand1BeforePrint()
{
    m_legenda.close();
    // The summary prints after the last row; every row carries the line and
    // day the report command chose, so the last one serves.
    QVariant dataAbate;
    QVariant idLinha;
    if (const int row = m_relatorio.recordCount() - 1; row >= 0) {
        dataAbate = m_relatorio.value(row, m_relatorio.field(QStringLiteral("DATA_ABATE")).index());
        idLinha =
            m_relatorio.value(row, m_relatorio.field(QStringLiteral("ID_LINHA_PRODUCAO")).index());
    }
    if (dataAbate.isNull())
        m_legenda.setNull(QStringLiteral("data_abate"), data::FieldType::Date);
    else
        m_legenda.setDate(QStringLiteral("data_abate"), dataAbate.toDate());
    if (idLinha.isNull())
        m_legenda.setNull(QStringLiteral("id_linha_producao"), data::FieldType::Double);
    else
        m_legenda.setFloat(QStringLiteral("id_linha_producao"), idLinha.toDouble());
    if (m_regravarFiltro)
        m_regravarFiltro();
    m_legenda.open();
    // The link may also go while the statement itself runs: it then ran
    // again on a new session without the list.
    if (m_regravarFiltro && m_regravarFiltro()) {
        m_legenda.close();
        m_legenda.open();
    }
    m_legendaClas.close();
    m_legendaClas.open();
}

void RelatorioMapeamento::ppSummaryBand2BeforePrint()
{
    m_legendaClas.close();
    m_legendaClas.open();
}
