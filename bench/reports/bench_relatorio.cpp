// Times the offal mapping report from bound row sets to a finished PDF: the
// report rows are loaded into cds_Relatorio directly, the summary reruns the
// condemnation and legend statements on a small development database, as it
// does in production. Prints figures; never fails.
//
//   bench_relatorio            runs 100, 10,000 and 100,000 rows, one process each
//   bench_relatorio ROWS [PDF] one run; peak memory is the process's own

#include "BenchDatabase.h"
#include "devdb/DemoDatabase.h"
#include "reports/RelatorioMapeamento.h"
#include "session/ModuleSettings.h"
#include "tests/reports/ReportRows.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// Without arguments the program starts itself once per row count, one after the other; with a row
// count it does the single run. That run builds a small demo database, logs the module on to it,
// fills the main row set from memory with loadRows and times only the writing of the PDF. The
// generated rows depend on nothing but their index, the day and the line, so a count gives the
// same rows each time. Day and line come from the database's summary, so that rows and database
// agree on them.
void loadRows(data::RowSet &rows, int count, const QDate &day, int line)
{
    const QStringList products = {"FÍGADO BOVINO", "CORAÇÃO BOVINO", "RIM BOVINO",
                                  "LÍNGUA BOVINA", "RABADA",         "BUCHO BOVINO LIMPO"};
    const QStringList destinations = {"UNIÃO EUROPEIA", "CHINA", "MI", "RÚSSIA"};
    ReportRows list;
    list.reserve(count);
    // Weights go in size from 12.5 up to 1386.125, and those at multiples of 97 are negative: row
    // 97 gives -(12.5 + 97 * 1.375) = -145.875. Codes repeat after 500 rows and names after six,
    // so one code comes with several names.
    for (int i = 0; i < count; ++i)
        list.add({
            {"SIF", "Serviço de Inspeção Federal - 1234 - Barretos-SP"},
            {"CODIGO_RASTREABILIDADE",
             QStringLiteral("BR1234%1").arg(i % 1000, 4, 10, QLatin1Char('0'))},
            {"QUANTIDADE", 1 + i % 40},
            {"VOLUME", 1 + i % 12},
            {"PESO", (i % 97 == 0 ? -1 : 1) * (12.5 + (i % 1000) * 1.375)},
            {"CODIGO_PRODUTO", 1000 + i % 500},
            {"DESCRICAO_PRODUTO", products[i % products.size()]},
            {"CONSERVACAO", i % 3 ? "CONGELADO" : "RESFRIADO"},
            {"DESTINO", destinations[i % destinations.size()]},
            {"CLASSIFICACAO", i % 5 ? "A" : "B"},
            {"LINHA_PRODUCAO", QStringLiteral("%1 - MIÚDOS").arg(line)},
            {"ID_LINHA_PRODUCAO", line},
            {"DATA_ABATE", QDateTime(day, QTime(0, 0))},
            {"USUARIO", "DEMO"},
        });
    list.loadInto(rows);
}

int runOne(int count, const QString &pdfPath)
{
    // Declared first and so destroyed last, when the connection to the database in it is already
    // gone.
    QTemporaryDir dir;
    devdb::DemoDatabaseOptions options;
    options.file = dir.filePath(QStringLiteral("bench.db"));
    options.settingsFile = dir.filePath(QStringLiteral("bench.ini"));
    options.scale.seed = 2026;
    options.scale.days = 1;
    options.scale.lotsPerDay = 300;
    options.scale.lastDay = QDate(2026, 12, 14);
    options.rolePassword = QStringLiteral("BenchRole1");
    options.userPassword = QStringLiteral("bench");
    const devdb::DemoDatabase made = devdb::createDemoDatabase(options);
    qputenv(ModuleSettings::EnvironmentVariable, options.settingsFile.toLocal8Bit());

    TGlobal_Library library;
    bench::logOn(library, options.file, made.users.first().name, options.userPassword);

    data::RowSet cds_Relatorio;
    data::Query Q_Legenda(library.DBXConnection);
    data::Query Q_LegendaClas(library.DBXConnection);
    bench::prepareSummaries(Q_Legenda, Q_LegendaClas);
    loadRows(cds_Relatorio, count, made.summary.lastDay, made.summary.offalLines.value(0));
    RelatorioMapeamento rel(cds_Relatorio, Q_Legenda, Q_LegendaClas, [] { return true; });
    // Peak memory never falls, so this holds the cost of building the database and the rows; the
    // report shows only in what it adds beyond that.
    const long beforeKb = bench::peakKilobytes();

    QElapsedTimer timer;
    timer.start();
    rel.gravarPdf(pdfPath);
    const double ms = timer.nsecsElapsed() / 1e6;
    std::printf("%7d rows: PDF %8.0f ms, %7.1f MB, peak memory %5.0f MB (%.0f MB before the "
                "report), %d condemnation rows\n",
                count, ms, QFileInfo(pdfPath).size() / 1e6, bench::peakKilobytes() / 1024.0,
                beforeKb / 1024.0, Q_Legenda.rowSet().recordCount());
    // The global points at the local library, so it is cleared before that goes out of scope.
    Global_Library = nullptr;
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    if (argc > 1) {
        // The default PDF lies in the system's temporary folder, not in the run's own, so it
        // outlasts the run and the next one writes over it.
        const QString pdf = argc > 2 ? QString::fromLocal8Bit(argv[2])
                                     : QDir::temp().filePath(QStringLiteral("bench_relatorio.pdf"));
        try {
            return runOne(std::atoi(argv[1]), pdf);
        } catch (const std::exception &e) {
            std::fprintf(stderr, "bench_relatorio: %s\n", e.what());
            return 0;
        }
    }
    for (const char *rows : {"100", "10000", "100000"}) {
        QProcess run;
        run.setProcessChannelMode(QProcess::ForwardedChannels);
        run.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(rows)});
        run.waitForFinished(-1);
    }
    return 0;
}
