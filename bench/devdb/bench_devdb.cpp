// How fast a development database of a million entry lots is built, and how
// fast the report rows and the condemnation summary answer for one line and
// day on it, each through the development driver as the module runs them.
// Prints its figures; --plan also prints SQLite's plan for both statements.
#include "devdb/DemoDatabase.h"
#include "devdb/HostSchema.h"
#include "platform/oradev/OraDev.h"
#include "platform/oradev/Session.h"
#include "platform/oradev/SqlFunctions.h"
#include "platform/oradev/Translator.h"
#include "reports/ModuleStatements.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <cstdio>
#include <sqlite3.h>

namespace {

// Odd, so the median is one measured run and not a mean of two: sorted, 9 / 2 = 4 picks the fifth
// of nine.
constexpr int Runs = 9;
constexpr double BuildTargetSeconds = 60;
constexpr double StatementTargetMs = 100;

// Times are in milliseconds. They are filled in only after the last run, so when error is set they
// are still 0.
struct Timing
{
    double median = 0, best = 0, worst = 0;
    int rows = 0;
    QString error;
};

// Runs one statement to its last row, Runs + 1 times on the open connection. The first failure
// ends the timing, with the driver's text in error.
Timing timeStatement(const QSqlDatabase &db, const char *sql, const QDate &day, double line)
{
    Timing t;
    QList<double> runs;
    // Counts from 0 to Runs inclusive: ten passes, of which pass 0 is not recorded, leaving nine
    // figures.
    for (int i = 0; i <= Runs; ++i) {
        QElapsedTimer clock;
        clock.start();
        // A new query each time, as the report command reopens its data sets.
        QSqlQuery q(db);
        // Must be set before the query runs. The rows are read once in order, so Qt need not keep
        // those already passed.
        q.setForwardOnly(true);
        q.prepare(QString::fromUtf8(sql));
        q.bindValue(QStringLiteral(":ID_LINHA_PRODUCAO"), line);
        q.bindValue(QStringLiteral(":DATA_ABATE"), day);
        q.bindValue(QStringLiteral(":filtrar_destinos"), 0);
        if (!q.exec()) {
            t.error = q.lastError().databaseText();
            return t;
        }
        int rows = 0;
        // SQLite works out rows as they are fetched, so stopping after exec would leave much of
        // the work untimed.
        while (q.next())
            ++rows;
        // Covers preparing, binding, executing and fetching, since the clock started before the
        // query was made.
        const double ms = clock.nsecsElapsed() / 1e6;
        if (i > 0) // the first run warms the page cache
            runs.append(ms);
        t.rows = rows;
    }
    std::sort(runs.begin(), runs.end());
    t.median = runs.at(runs.size() / 2);
    t.best = runs.first();
    t.worst = runs.last();
    return t;
}

// SQLite's plan for the statement as the translator writes it. The driver's
// own functions are stood in for by stubs: the plan depends on their names,
// not on what they compute.
void printPlan(const QString &file, const char *title, const char *sql, const QDate &day,
               double line)
{
    // The lookup below is an exact match, case included, so a routine missing here is reported to
    // the translator as unknown.
    const QStringList routines = {"VELKO.PKG_VELKO.GET_EMPRESA", "VELKO.PERMISSAO_EMPRESA",
                                  "VELKO_PCP.PKG_PARAMETROS.FORMATA_COD_RASTREABILIDADE",
                                  "VELKO_PEC.PKG_ORDEM_COMPRA_GADO.TOTAL_ABATIDO_RASTREADO"};
    const oradev::Translation t = oradev::translate(
        QString::fromUtf8(sql), [&](const QString &name) { return routines.contains(name); });
    std::printf("\nplan of the %s:\n", title);
    sqlite3 *db = nullptr;
    // Read-only, so a missing file is an error and not a new empty database.
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READONLY, nullptr) !=
        SQLITE_OK) {
        std::printf("  (cannot open the database)\n");
        // SQLite can hand back a handle even when opening fails, and it still has to be closed.
        sqlite3_close(db);
        return;
    }
    // Has to come before the statement is prepared, because SQLite resolves function names at that
    // point.
    oradev::registerStandIns(db);
    // With this prefix, stepping the statement returns the plan's rows and does not run the query
    // itself.
    const QByteArray text = "EXPLAIN QUERY PLAN " + t.sqlite.toUtf8();
    oradev::StatementPtr prepared;
    if (oradev::prepareStatement(db, text.constData(), int(text.size()), prepared) != SQLITE_OK) {
        std::printf("  (cannot plan: %s)\n", sqlite3_errmsg(db));
    } else if (sqlite3_stmt *stmt = prepared.get()) {
        // SQLite's statistics make the plan depend on the values bound.
        const QByteArray date = day.toString(QStringLiteral("yyyy-MM-dd 00:00:00")).toUtf8();
        // SQLite matches parameter names by exact case. These are in upper case, unlike the
        // :filtrar_destinos bound through the driver; an unmatched name gives index 0 and binds
        // nothing.
        sqlite3_bind_double(stmt, sqlite3_bind_parameter_index(stmt, ":ID_LINHA_PRODUCAO"), line);
        sqlite3_bind_text(stmt, sqlite3_bind_parameter_index(stmt, ":DATA_ABATE"), date.constData(),
                          int(date.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(stmt, sqlite3_bind_parameter_index(stmt, ":FILTRAR_DESTINOS"), 0);
        // Column 3 of each plan row holds the readable description.
        while (sqlite3_step(stmt) == SQLITE_ROW)
            std::printf("  %s\n", reinterpret_cast<const char *>(sqlite3_column_text(stmt, 3)));
    }
    // The statement must be finalized first: sqlite3_close refuses to close a connection that
    // still has one.
    prepared.reset();
    sqlite3_close(db);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const bool plan = app.arguments().contains(QStringLiteral("--plan"));
    // Holds the database and settings file, and deletes them when main returns, so everything that
    // opens them must finish before then.
    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fprintf(stderr, "bench_devdb: no temporary directory\n");
        return 1;
    }

    devdb::DemoDatabaseOptions options;
    options.file = dir.filePath(QStringLiteral("bench.db"));
    options.settingsFile = dir.filePath(QStringLiteral("bench.ini"));
    options.scale.seed = 2026;
    // 500 days of 2,000 lots give the million.
    options.scale.days = 500;
    options.scale.lines = 3;
    options.scale.lotsPerDay = 2000;
    // A fixed date, not today's, keeps the measured day the same from run to run.
    options.scale.lastDay = QDate(2026, 12, 14);
    options.rolePassword = QStringLiteral("BenchRole1");
    options.userPassword = QStringLiteral("bench");

    QElapsedTimer clock;
    clock.start();
    devdb::DemoDatabase made;
    try {
        made = devdb::createDemoDatabase(options);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench_devdb: %s\n", e.what());
        return 1;
    }
    const double buildSeconds = clock.nsecsElapsed() / 1e9;
    std::printf("database: %lld lots, %lld condemnations over %d days, %d active offal lines\n",
                static_cast<long long>(made.summary.lots),
                static_cast<long long>(made.summary.condemnations), options.scale.days,
                options.scale.lines);
    std::printf("build: %.1f s (target < %.0f s)%s\n", buildSeconds, BuildTargetSeconds,
                buildSeconds < BuildTargetSeconds ? "" : "  MISSED");

    QSqlDatabase db =
        QSqlDatabase::addDatabase(QLatin1String(oradev::DriverName), QStringLiteral("bench"));
    db.setDatabaseName(options.file);
    db.setUserName(QStringLiteral("DEMO"));
    db.setPassword(options.userPassword);
    if (!db.open()) {
        std::fprintf(stderr, "bench_devdb: %s\n", qPrintable(db.lastError().databaseText()));
        return 1;
    }
    {
        // The braces destroy this query before the connection is removed below. The role and
        // company are set on the same connection the timings use.
        QSqlQuery setup(db);
        setup.exec(QStringLiteral("SET ROLE VELKO_USER IDENTIFIED BY ") + options.rolePassword);
        setup.exec(QStringLiteral("BEGIN VELKO.SET_NLS_PARAMETERS; END;"));
        setup.prepare(QStringLiteral("BEGIN VELKO.PKG_VELKO.SET_EMPRESA(:empresa); END;"));
        setup.bindValue(QStringLiteral(":empresa"), 1.0);
        if (!setup.exec()) {
            std::fprintf(stderr, "bench_devdb: %s\n", qPrintable(setup.lastError().databaseText()));
            return 1;
        }
    }

    // The middle of the period: -500 / 2 = -250 days, which gives 2026-04-08.
    const QDate day = options.scale.lastDay.addDays(-options.scale.days / 2);
    const double line = 1;
    struct Case
    {
        const char *title;
        const char *sql;
    };
    const Case cases[] = {{"report rows", moduleStatements::ReportRows},
                          {"condemnation summary", moduleStatements::CondemnationSummary}};
    // A statement that fails is reported and the next is still timed.
    for (const Case &c : cases) {
        const Timing t = timeStatement(db, c.sql, day, line);
        if (!t.error.isEmpty()) {
            std::printf("%s: failed: %s\n", c.title, qPrintable(t.error));
            continue;
        }
        std::printf("%s, line %g on %s: median %.1f ms (best %.1f, worst %.1f; %d runs, %d rows; "
                    "target < %.0f ms)%s\n",
                    c.title, line, qPrintable(day.toString(Qt::ISODate)), t.median, t.best, t.worst,
                    Runs, t.rows, StatementTargetMs,
                    t.median < StatementTargetMs ? "" : "  MISSED");
    }
    db.close();
    // Qt wants no QSqlDatabase copy left in use when a connection is removed by name, so the
    // variable is emptied first.
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("bench"));

    if (plan) {
        for (const Case &c : cases)
            printPlan(options.file, c.title, c.sql, day, line);
    }
    // A missed target or failed statement still ends in 0; only trouble before the timings returns
    // 1.
    return 0;
}
