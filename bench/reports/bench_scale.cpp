// The report at scale: the relatorio_pdf command, from log-on to a finished
// file, writing a PDF, a report archive (.raf) and a spreadsheet (.xlsx) on
// development databases of 10,000, 100,000 and 1,000,000 report rows (or the
// counts given, 10,000,000 included). Each run is its own process, measured
// with wait4: processor time (user + system), peak resident memory, and the
// size of what it wrote. Prints the median run, the processor time per row
// and the archive's size against the PDF's. Never fails.
//
//   bench_scale [--runs N] [--kinds pdf,raf,xlsx] [ROWS...]
//
// Three runs per figure below 1,000,000 rows and one from there on, unless
// --runs says. TMPDIR holds the databases (about 0.3 KB a row); with
// KEEP_BENCH_FILES=1 they and the files written stay there.
#include "BenchDatabase.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <exception>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

extern char **environ;

namespace {

struct Run
{
    bool ok = false;
    double cpu = 0;   // seconds
    double clock = 0; // seconds
    long peakKb = 0;
};

Run measure(const QStringList &command)
{
    std::vector<QByteArray> args;
    for (const QString &a : command)
        args.push_back(a.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    Run run;
    QElapsedTimer clock;
    clock.start();
    // The command prints the file's name; only the figures are wanted.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return run;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid)
        return run;
    run.clock = double(clock.elapsed()) / 1000;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    run.cpu = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
              double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    run.peakKb = usage.ru_maxrss;
    return run;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QList<int> counts;
    QStringList kinds{QStringLiteral("pdf"), QStringLiteral("raf"), QStringLiteral("xlsx")};
    int runsAsked = 0;
    const QStringList arguments = app.arguments();
    for (int i = 1; i < arguments.size(); ++i) {
        if (arguments.at(i) == QLatin1String("--runs") && i + 1 < arguments.size())
            runsAsked = arguments.at(++i).toInt();
        else if (arguments.at(i) == QLatin1String("--kinds") && i + 1 < arguments.size())
            kinds = arguments.at(++i).split(QLatin1Char(','));
        else
            counts.append(arguments.at(i).toInt());
    }
    if (counts.isEmpty())
        counts = {10000, 100000, 1000000};

    QTemporaryDir dir;
    bench::prepareWorkFolder(dir);

    out << "rows\tfile\truns\tprocessor (median)\tper row\tclock\tpeak memory\tsize\n";
    out.flush();
    for (const int rows : std::as_const(counts)) {
        const QString database = dir.filePath(QStringLiteral("scale-%1.db").arg(rows));
        try {
            if (!QFile::exists(database))
                bench::buildDatabase(database, rows);
        } catch (const std::exception &e) {
            out << rows << "\tcould not build the database: " << e.what() << '\n';
            continue;
        }
        const int runs = runsAsked > 0 ? runsAsked : rows >= 1000000 ? 1 : 3;
        qint64 pdfSize = 0;
        for (const QString &kind : std::as_const(kinds)) {
            const QString output = dir.filePath(QStringLiteral("scale-%1.%2").arg(rows).arg(kind));
            QList<Run> done;
            for (int r = 0; r < runs; ++r) {
                const Run run = measure(QStringList{QStringLiteral(RELATORIO_PDF)} +
                                        bench::relatorioPdfArguments(database, output));
                if (!run.ok) {
                    out << rows << '\t' << kind << "\trelatorio_pdf failed\n";
                    break;
                }
                done.append(run);
            }
            if (done.size() != runs)
                continue;
            std::sort(done.begin(), done.end(),
                      [](const Run &a, const Run &b) { return a.cpu < b.cpu; });
            const Run &median = done.at(done.size() / 2);
            long peak = 0;
            for (const Run &run : std::as_const(done))
                peak = std::max(peak, run.peakKb);
            const qint64 size = QFile(output).size();
            if (kind == QLatin1String("pdf"))
                pdfSize = size;
            out << rows << '\t' << kind << '\t' << runs << '\t'
                << QString::number(median.cpu, 'f', 2) << " s\t"
                << QString::number(median.cpu / rows * 1e6, 'f', 1) << " µs\t"
                << QString::number(median.clock, 'f', 2) << " s\t" << peak / 1024 << " MB\t"
                << QString::number(double(size) / (1024 * 1024), 'f', 1) << " MB";
            if (kind == QLatin1String("raf") && pdfSize > 0)
                out << " (" << QString::number(double(size) / double(pdfSize), 'f', 2)
                    << " × the PDF)";
            out << '\n';
            out.flush();
            if (qEnvironmentVariableIsEmpty("KEEP_BENCH_FILES"))
                QFile::remove(output);
        }
    }
    return 0;
}
