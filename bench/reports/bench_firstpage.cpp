// From the report statement's rows to the preview's first page: the report
// command's statements run on a development database whose day has ROWS
// report rows, then the viewer lays out page 1, as the preview window does.
// Prints the processor time until the report statement gives its first row
// (SQLite and the routines it calls, sorting included) and the processor time
// from then to the first page (reading, converting and loading the rows, the
// condemnation statement, the layout of page 1). Never fails.
//
// With --all-pages it then pages through the whole report, each page shown
// as the preview shows it, and prints the resident memory at the first page
// and at the last (what the viewer keeps of the pages it has passed).
//
//   bench_firstpage [ROWS] [--all-pages]   100,000 unless given
#include "BenchDatabase.h"
#include "platform/report/Viewer.h"
#include "reports/RelatorioMapeamento.h"
#include "session/ModuleSettings.h"
#include "session/ShortDate.h"

#include <QApplication>
#include <QProcess>
#include <QSqlDriver>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>
#include <sqlite3.h>

namespace {

// Notes the processor time at the first row of the report statement.
struct FirstRow
{
    bool armed = false;
    double cpu = -1;
};

int onTrace(unsigned, void *context, void *statement, void *)
{
    auto *first = static_cast<FirstRow *>(context);
    if (!first->armed || first->cpu >= 0)
        return 0;
    const char *sql = sqlite3_sql(static_cast<sqlite3_stmt *>(statement));
    if (sql && std::strstr(sql, "AS \"CODIGO_RASTREABILIDADE\""))
        first->cpu = bench::cpuSeconds();
    return 0;
}

double residentMegabytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toDouble() * 4096 / (1024 * 1024) : 0;
}

int run(int rows, bool allPages)
{
    QTemporaryDir dir;
    const QString database = dir.filePath(QStringLiteral("bench.db"));
    // Built by another process, so that the peak memory is the report's.
    if (QProcess::execute(QCoreApplication::applicationFilePath(),
                          {QStringLiteral("--build"), database, QString::number(rows)}) != 0) {
        std::fprintf(stderr, "bench_firstpage: the database could not be built\n");
        return 0;
    }
    const QString settings = dir.filePath(QStringLiteral("MapeamentoMiudos.ini"));
    bench::writeSettings(settings);
    qputenv(ModuleSettings::EnvironmentVariable, QFile::encodeName(settings));

    const double start = bench::cpuSeconds();
    TGlobal_Library library;
    bench::logOn(library, database, QString::fromLatin1(bench::User),
                 QString::fromLatin1(bench::Password));
    data::Connection &connection = library.DBXConnection;
    const QVariant handle = connection.database().driver()->handle();
    if (qstrcmp(handle.typeName(), "sqlite3*") != 0) {
        std::fprintf(stderr, "bench_firstpage: the driver gives no SQLite handle\n");
        return 0;
    }
    FirstRow first;
    sqlite3_trace_v2(*static_cast<sqlite3 *const *>(handle.data()), SQLITE_TRACE_ROW, onTrace,
                     &first);

    // Bound as the report command binds them.
    data::Query Q_Relatorio(connection), Q_Legenda(connection), Q_LegendaClas(connection);
    Q_Relatorio.setText(QString::fromUtf8(moduleStatements::ReportRows));
    bench::prepareSummaries(Q_Legenda, Q_LegendaClas);
    for (data::Query *query : {&Q_Relatorio, &Q_Legenda}) {
        query->setFloat(QStringLiteral("ID_LINHA_PRODUCAO"), bench::Line);
        query->setDate(QStringLiteral("DATA_ABATE"), bench::day());
        query->setInteger(QStringLiteral("filtrar_destinos"), 0);
    }
    const double loggedOn = bench::cpuSeconds();
    first.armed = true;
    Q_Relatorio.open();
    first.armed = false;
    Q_Legenda.open();

    RelatorioMapeamento rel(Q_Relatorio.rowSet(), Q_Legenda, Q_LegendaClas, [] { return true; });
    report::Viewer viewer;
    viewer.resize(900, 1200);
    viewer.setReport(&rel.ppRelatorio);
    viewer.printToDevices();
    const double firstPage = bench::cpuSeconds();
    if (first.cpu < 0 || viewer.pageCount() < 1) {
        std::fprintf(stderr, "bench_firstpage: no first row or no first page\n");
        return 0;
    }
    std::printf("%7d rows: processor time: log-on %5.0f ms, report statement to its first row "
                "%5.0f ms, from there to the first page %5.0f ms; peak memory %4.0f MB\n",
                Q_Relatorio.rowSet().recordCount(), (loggedOn - start) * 1e3,
                (first.cpu - loggedOn) * 1e3, (firstPage - first.cpu) * 1e3,
                bench::peakKilobytes() / 1024.0);
    if (allPages) {
        const double atFirst = residentMegabytes();
        const double before = bench::cpuSeconds();
        while (viewer.isGenerating())
            QCoreApplication::processEvents();
        viewer.firstPage();
        for (int page = 0; page < viewer.pageCount(); ++page) {
            viewer.viewport()->grab();
            viewer.nextPage();
        }
        std::printf("%7d pages paged through in %5.0f ms: resident memory %4.0f MB at the first "
                    "page, %4.0f MB at the last\n",
                    viewer.pageCount(), (bench::cpuSeconds() - before) * 1e3, atFirst,
                    residentMegabytes());
    }
    Global_Library = nullptr;
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    ShortDate::setPattern(QStringLiteral("dd/mm/yyyy"));
    const bool build = argc == 4 && std::strcmp(argv[1], "--build") == 0;
    try {
        if (build) {
            bench::buildDatabase(QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]));
            return 0;
        }
        const bool allPages = argc > 2 && std::strcmp(argv[2], "--all-pages") == 0;
        return run(argc > 1 ? std::atoi(argv[1]) : 100000, allPages);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench_firstpage: %s\n", e.what());
        return build ? 1 : 0;
    }
}
