// The report end to end, as a scheduled job runs it: the relatorio_pdf
// command from log-on to a finished PDF, on development databases whose day
// has 100, 10,000 and 100,000 report rows. Prints the time and the peak
// memory of each run; never fails.
#include "devdb/HostSchema.h"
#include "platform/oradev/OraDev.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <exception>
#include <sys/resource.h>

namespace {

// One line, one day, one lot per product: every product is a report row.
void buildDatabase(const QString &file, int rows)
{
    oradev::Catalog c(file);
    devdb::createSchema(c, QStringLiteral("Papel2026"));
    devdb::createUser(c, QStringLiteral("BENCH"), QStringLiteral("bench-2026"), {1});
    c.execute(QStringLiteral(R"(
INSERT INTO "VELKO_FIS.EMPRESA" VALUES (1, 'VALE VERDE', 100, 'Barretos', 'SP', NULL);
INSERT INTO "VELKO_PEC.PARAMETROS" VALUES (1, 1);
INSERT INTO "VELKO_PCP.LINHA_PRODUCAO" VALUES (10, 1, 'MIÚDOS', 'M', 1, 111, 'Anexo');
INSERT INTO "VELKO_VEN.TIPO_CONSERVACAO" VALUES (1, 'RESFRIADO');
INSERT INTO "VELKO_PEC.DESTINO_ABATE" VALUES (1, 'UE', 'UNIÃO EUROPEIA', 'D', 'A', NULL, 1);
INSERT INTO "VELKO_VEN.ORDEM_VENDA" VALUES (1, 1, '2026-11-01 00:00:00', 1);
INSERT INTO "VELKO_PCP.ITEM_TABELA_PCP" VALUES (100, 900, 1, 1, '2026-12-10 00:00:00', 1);
BEGIN;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1)
INSERT INTO "VELKO_VEN.PRODUTO" SELECT i, 40000 + i, 'PRODUTO ' || i, 1, 20, 4 FROM n;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1)
INSERT INTO "VELKO_PCP.LOTE_ENTRADA"
  SELECT i, 10, 100, i, 4, 10.5 + (i % 7), '2026-12-10 00:00:00', NULL, NULL, NULL FROM n;
COMMIT;
ANALYZE;
)")
                  .arg(rows));
}

long peakChildKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return usage.ru_maxrss;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTemporaryDir dir;
    // KEEP_BENCH_FILES=1 leaves the databases and PDFs behind, for profiling.
    dir.setAutoRemove(qEnvironmentVariableIsEmpty("KEEP_BENCH_FILES"));
    const QString settings = dir.filePath(QStringLiteral("MapeamentoMiudos.ini"));
    QSettings(settings, QSettings::IniFormat)
        .setValue(QStringLiteral("database/role_password"), QStringLiteral("Papel2026"));
    QFile::setPermissions(settings, QFile::ReadOwner | QFile::WriteOwner);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("MAPEAMENTO_MIUDOS_SETTINGS"), settings);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("LANG"), QStringLiteral("pt_BR.UTF-8"));

    out << "rows\tdatabase build\tcommand to PDF (median of 3)\tpeak memory\tPDF size\n";
    for (const int rows : {100, 10000, 100000}) {
        const QString database = dir.filePath(QStringLiteral("bench-%1.db").arg(rows));
        QElapsedTimer t;
        t.start();
        try {
            buildDatabase(database, rows);
        } catch (const std::exception &e) {
            out << rows << "\tcould not build: " << e.what() << '\n';
            continue;
        }
        const double buildMs = t.elapsed();
        const QString pdf = dir.filePath(QStringLiteral("bench-%1.pdf").arg(rows));
        QList<qint64> times;
        for (int run = 0; run < 3; ++run) {
            QProcess job;
            job.setProcessEnvironment(environment);
            t.restart();
            job.start(QStringLiteral(RELATORIO_PDF),
                      {QStringLiteral("--database"), database, QStringLiteral("--user"),
                       QStringLiteral("BENCH"), QStringLiteral("--password"),
                       QStringLiteral("bench-2026"), QStringLiteral("--company"),
                       QStringLiteral("1"), QStringLiteral("--line"), QStringLiteral("10"),
                       QStringLiteral("--date"), QStringLiteral("10/12/2026"),
                       QStringLiteral("--output"), pdf});
            job.waitForFinished(600000);
            times.append(t.elapsed());
            if (job.exitCode() != 0)
                out << "relatorio_pdf failed: " << job.readAllStandardError() << '\n';
        }
        std::sort(times.begin(), times.end());
        out << rows << '\t' << buildMs << " ms\t" << times.at(1) << " ms\t"
            << peakChildKilobytes() / 1024 << " MB\t" << QFile(pdf).size() / 1024 << " KB\n";
        out.flush();
    }
    return 0;
}
