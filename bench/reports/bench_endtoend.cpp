// The report end to end, as a scheduled job runs it: the relatorio_pdf
// command from log-on to a finished PDF, on development databases whose day
// has 100, 10,000 and 100,000 report rows. Prints the processor time, the
// clock time and the peak memory of each run; never fails.
//
//   bench_endtoend [ROWS...]   100, 10,000 and 100,000 unless given
#include "BenchDatabase.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <exception>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QList<int> counts;
    for (int i = 1; i < argc; ++i)
        counts.append(std::atoi(argv[i]));
    if (counts.isEmpty())
        counts = {100, 10000, 100000};
    QTemporaryDir dir;
    bench::prepareWorkFolder(dir);

    out << "rows\tdatabase build\tcommand to PDF, median of 3: processor / clock\tpeak memory\t"
           "PDF size\n";
    for (const int rows : std::as_const(counts)) {
        const QString database = dir.filePath(QStringLiteral("bench-%1.db").arg(rows));
        QElapsedTimer t;
        t.start();
        try {
            bench::buildDatabase(database, rows);
        } catch (const std::exception &e) {
            out << rows << "\tcould not build: " << e.what() << '\n';
            continue;
        }
        const double buildMs = t.elapsed();
        const QString pdf = dir.filePath(QStringLiteral("bench-%1.pdf").arg(rows));
        QList<qint64> times;
        QList<double> cpu;
        long peakKb = 0;
        for (int run = 0; run < 3; ++run) {
            QProcess job;
            const double cpuBefore = bench::cpuSeconds(RUSAGE_CHILDREN);
            t.restart();
            job.start(QStringLiteral(RELATORIO_PDF), bench::relatorioPdfArguments(database, pdf));
            job.waitForFinished(600000);
            times.append(t.elapsed());
            cpu.append(bench::cpuSeconds(RUSAGE_CHILDREN) - cpuBefore);
            // The largest child so far: row counts only grow.
            peakKb = bench::peakKilobytes(RUSAGE_CHILDREN);
            if (job.exitCode() != 0)
                out << "relatorio_pdf failed: " << job.readAllStandardError() << '\n';
        }
        std::sort(times.begin(), times.end());
        std::sort(cpu.begin(), cpu.end());
        out << rows << '\t' << buildMs << " ms\t" << qRound(cpu.at(1) * 1000) << " / "
            << times.at(1) << " ms\t" << peakKb / 1024 << " MB\t" << QFile(pdf).size() / 1024
            << " KB\n";
        out.flush();
    }
    return 0;
}
