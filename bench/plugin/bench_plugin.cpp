// Times the module as a host meets it: loading the library, DBSyncXE, and a
// modal opening of the report window that closes itself; in one process
// step by step, and as whole host processes. Prints figures; never fails.
#include "devdb/DemoDatabase.h"
#include "tests/plugin/ModuleExports.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLibrary>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <exception>

namespace {

// Builds a demo database, points the environment at its settings, then measures the module in two
// ways. First the library is loaded into this process, and its log-on and report window are called
// in turn, five times; then a separate host program is started five times for each of two argument
// lists, on the same database. The environment variables set here reach those processes as well.
// Repeated steps are given as medians, taken from a sorted copy, with 0 for an empty list.
double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}

} // namespace

int main(int argc, char *argv[])
{
    // Set before QApplication is made, which chooses its platform then; no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout);
    QTemporaryDir dir;
    const QString database = dir.filePath(QStringLiteral("bench.db"));
    const QString settings = dir.filePath(QStringLiteral("MapeamentoMiudos.ini"));
    devdb::DemoDatabaseOptions options;
    options.file = database;
    options.settingsFile = settings;
    options.userPassword = QStringLiteral("Bench2026");
    try {
        devdb::createDemoDatabase(options);
    } catch (const std::exception &e) {
        out << "could not build the database: " << e.what() << '\n';
        return 0;
    }
    qputenv("MAPEAMENTO_MIUDOS_SETTINGS", settings.toLocal8Bit());
    // The log-on text, one NAME=VALUE per line, for dbSync and the host's connection file alike.
    // Its password must equal the userPassword given above.
    const QByteArray text =
        QStringLiteral("SERVER NAME=%1\nUSER NAME=DEMO\nPASSWORD=Bench2026\nDEFAULT COMPANY=1")
            .arg(database)
            .toLocal8Bit();
    const QString libraryPath = QStringLiteral(MODULE_LIBRARY);

    // In one process: each step once (the library loads once per process).
    QElapsedTimer t;
    t.start();
    QLibrary library(libraryPath);
    if (!library.load()) {
        out << "cannot load the module: " << library.errorString() << '\n';
        return 0;
    }
    const double loadMs = t.nsecsElapsed() / 1e6;
    const ModuleExports module = ModuleExports::of(library);
    // The open call below blocks in the modal window's event loop. A timer of 0 ms fires in that
    // loop as soon as it is idle and closes the window, so the call returns; nothing else here
    // would end it.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (QWidget *modal = QApplication::activeModalWidget())
            modal->close();
    });
    closer.start(0);
    QList<double> syncs, opens;
    try {
        for (int i = 0; i < 5; ++i) {
            t.restart();
            module.dbSync(0, 0, text.constData());
            syncs.append(t.nsecsElapsed() / 1e6);
            t.restart();
            module.open(0, 1);
            opens.append(t.nsecsElapsed() / 1e6);
        }
        module.libExit();
    } catch (const std::exception &e) {
        out << "export failed: " << e.what() << '\n';
        return 0;
    }
    out << "in one process: load " << loadMs << " ms, DBSyncXE median " << median(syncs)
        << " ms, modal opening median " << median(opens) << " ms (5 runs)\n";

    // Whole host processes.
    const QString host = QStringLiteral(HOST_PROGRAM);
    QFile connection(dir.filePath(QStringLiteral("connection.txt")));
    connection.open(QIODevice::WriteOnly);
    connection.write(text);
    // Closed before a host starts, so that the whole text is in the file it reads.
    connection.close();
    // Times each process from start to exit, waiting at most 60 s. The error output of a failed
    // run is printed, and its time stays in the median.
    const auto run = [&](const QStringList &arguments) {
        QList<double> times;
        for (int i = 0; i < 5; ++i) {
            QProcess p;
            t.restart();
            p.start(host, arguments);
            p.waitForFinished(60000);
            times.append(t.nsecsElapsed() / 1e6);
            if (p.exitCode() != 0)
                out << "host failed: " << p.readAllStandardError() << '\n';
        }
        return median(times);
    };
    const QStringList base{QStringLiteral("--library"), libraryPath,
                           QStringLiteral("--connection-file"), connection.fileName()};
    out << "host process, load + DBSyncXE + LibExit: median "
        << run(base + QStringList{QStringLiteral("--openings"), QStringLiteral("0")}) << " ms\n";
    out << "host process, with a modal opening that closes itself: median "
        << run(base + QStringList{QStringLiteral("--auto-close")}) << " ms\n";
    return 0;
}
