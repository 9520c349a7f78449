#pragma once

// The development database the end-to-end benchmarks run the report on, the
// module's session on it, and the processor time they print: the machines are
// shared, so the clock says less than the time the process itself used.
#include "devdb/HostSchema.h"
#include "platform/data/Query.h"
#include "platform/oradev/OraDev.h"
#include "reports/ModuleStatements.h"
#include "session/U_Global_Library.h"

#include <QDate>
#include <QFile>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <sys/resource.h>

namespace bench {

// Log-on of the databases below.
inline const char RolePassword[] = "Papel2026";
inline const char User[] = "BENCH";
inline const char Password[] = "bench-2026";
// Every lot is on this line and day.
inline constexpr int Line = 10;
inline QDate day()
{
    return QDate(2026, 12, 10);
}

// One line, one day, one lot per product: every product is a report row.
inline void buildDatabase(const QString &file, int rows)
{
    oradev::Catalog c(file);
    devdb::createSchema(c, QString::fromLatin1(RolePassword));
    devdb::createUser(c, QString::fromLatin1(User), QString::fromLatin1(Password), {1});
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

// The module's settings file with the role password of the databases above,
// readable by its owner only, as the module wants it.
inline void writeSettings(const QString &file)
{
    QSettings(file, QSettings::IniFormat)
        .setValue(QStringLiteral("database/role_password"), QString::fromLatin1(RolePassword));
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
}

// Makes dir the run's work folder: the module's settings written in it and
// named in the environment, with the offscreen platform and pt_BR, for the
// commands started from here. KEEP_BENCH_FILES=1 leaves the folder behind,
// databases and files written included, for profiling.
inline void prepareWorkFolder(QTemporaryDir &dir)
{
    dir.setAutoRemove(qEnvironmentVariableIsEmpty("KEEP_BENCH_FILES"));
    const QString settings = dir.filePath(QStringLiteral("MapeamentoMiudos.ini"));
    writeSettings(settings);
    qputenv("MAPEAMENTO_MIUDOS_SETTINGS", QFile::encodeName(settings));
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("LANG", "pt_BR.UTF-8");
}

// The module's session, logged on to a database as DBSyncXE logs on and made
// the one the report runs in.
inline void logOn(TGlobal_Library &library, const QString &database, const QString &user,
                  const QString &password)
{
    Global_Library = &library;
    data::Connection &connection = library.DBXConnection;
    connection.setParam(QStringLiteral("Database"), database);
    connection.setParam(QStringLiteral("User_Name"), user);
    connection.setParam(QStringLiteral("Password"), password);
    connection.setParam(QStringLiteral("DEFAULT COMPANY"), QStringLiteral("1"));
    connection.open();
}

// The summary statements that the report reruns beside its rows, for every
// destination, as the report command binds them.
inline void prepareSummaries(data::Query &legend, data::Query &classes)
{
    legend.setText(QString::fromUtf8(moduleStatements::CondemnationSummary));
    legend.setInteger(QStringLiteral("filtrar_destinos"), 0);
    classes.setText(QString::fromUtf8(moduleStatements::ClassificationLegend));
}

// relatorio_pdf's arguments for the report of a database above into output.
inline QStringList relatorioPdfArguments(const QString &database, const QString &output)
{
    return {QStringLiteral("--database"), database,
            QStringLiteral("--user"),     QString::fromLatin1(User),
            QStringLiteral("--password"), QString::fromLatin1(Password),
            QStringLiteral("--company"),  QStringLiteral("1"),
            QStringLiteral("--line"),     QString::number(Line),
            QStringLiteral("--date"),     day().toString(QStringLiteral("dd/MM/yyyy")),
            QStringLiteral("--output"),   output};
}

inline double cpuSeconds(int who = RUSAGE_SELF)
{
    rusage usage{};
    getrusage(who, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

inline long peakKilobytes(int who = RUSAGE_SELF)
{
    rusage usage{};
    getrusage(who, &usage);
    return usage.ru_maxrss;
}

} // namespace bench
