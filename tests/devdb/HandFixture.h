#pragma once

// A small plant written by hand, whose report rows are worked out by hand in
// the tests. The day is 10/12/2026 (day 344 of the year).
//
// Companies: 1 (SIF 100, Barretos-SP, prints the issue date), 2 (SIF 200,
// parameter row with a null flag), 3 (SIF 300, no parameter row).
// Lines: 10 company 1 'M' "MIÚDOS B" with SIF 111 and place "Anexo";
// 11 company 1 'M' "MIÚDOS A" with neither; 12 company 2 'M' "ABC MIÚDOS" with
// place "Sala 2" only; 13 company 1 'M' inactive; 14 company 1 'D';
// 15 company 3 'A'.
// Users: ANA sees companies 1 and 2; BETO sees company 3, which has no
// offal line.
#include "devdb/HostSchema.h"
#include "platform/oradev/OraDev.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

namespace handFixture {

inline const QString RolePassword = QStringLiteral("Papel2026");
inline const QString AnaPassword = QStringLiteral("ana-secreta");
inline const QString BetoPassword = QStringLiteral("beto-secreto");

inline void build(const QString &file)
{
    oradev::Catalog c(file);
    c.setPasswordCost(oradev::PasswordCost::Minimum); // a test file: fast log-ons
    devdb::createSchema(c, RolePassword);
    devdb::createUser(c, QStringLiteral("ANA"), AnaPassword, {1, 2});
    devdb::createUser(c, QStringLiteral("BETO"), BetoPassword, {3});
    c.execute(QStringLiteral(R"(
INSERT INTO "VELKO_FIS.EMPRESA" VALUES
  (1, 'VALE VERDE', 100, 'Barretos', 'SP', X'424D00'),
  (2, 'SERRA AZUL', 200, 'Campo Grande', 'MS', NULL),
  (3, 'PANTANAL', 300, 'Cuiabá', 'MT', NULL);
INSERT INTO "VELKO_PEC.PARAMETROS" VALUES (1, 1), (2, NULL);
INSERT INTO "VELKO_PCP.LINHA_PRODUCAO" VALUES
  (10, 1, 'MIÚDOS B', 'M', 1, 111, 'Anexo'),
  (11, 1, 'MIÚDOS A', 'M', 1, NULL, NULL),
  (12, 2, 'ABC MIÚDOS', 'M', 1, NULL, 'Sala 2'),
  (13, 1, 'MIÚDOS VELHA', 'M', 0, NULL, NULL),
  (14, 1, 'DESOSSA', 'D', 1, NULL, NULL),
  (15, 3, 'ABATE', 'A', 1, NULL, NULL);
INSERT INTO "VELKO_VEN.TIPO_CONSERVACAO" VALUES (1, 'RESFRIADO'), (2, 'CONGELADO');
INSERT INTO "VELKO_VEN.PRODUTO" VALUES
  (1, 501, 'FÍGADO', 1, 20, 4),
  (2, 502, 'CORAÇÃO', NULL, NULL, NULL),
  (3, 503, 'LÍNGUA', 2, 12, 3);
INSERT INTO "VELKO_PEC.DESTINO_ABATE" VALUES
  (1, 'UE', 'UNIÃO EUROPEIA', 'D', 'A', NULL, 1),
  (2, 'CHN', 'CHINA', 'D', NULL, NULL, 1),
  (3, 'RUS', 'RÚSSIA', 'D', 'B', NULL, 0),
  (4, 'PA', 'LISTA A', 'P', 'A', 5.8, 1),
  (5, 'PB', 'LISTA B', 'P', 'B', 6, 1),
  (6, 'PX', 'SEM LISTA', 'P', NULL, NULL, 1);
INSERT INTO "VELKO_VEN.ORDEM_VENDA" VALUES
  (1, 1, '2026-11-01 00:00:00', 1),
  (2, 1, '2026-11-01 00:00:00', NULL),
  (3, 1, '2026-11-01 00:00:00', 2),
  (4, 2, '2026-11-01 00:00:00', 3);
INSERT INTO "VELKO_PCP.ITEM_TABELA_PCP" VALUES
  (100, 900, 1, 1, '2026-12-10 00:00:00', 1),
  (101, 900, 1, 2, '2026-12-10 00:00:00', NULL),
  (102, 900, 1, 1, '2026-12-10 00:00:00', 2),
  (103, 900, 1, 3, '2026-12-10 00:00:00', 3),
  (104, 901, 1, 1, '2026-12-09 00:00:00', 1),
  (105, 902, 2, 3, '2026-12-10 00:00:00', 4);
-- id, line, item, product, pieces, weight, made, slaughtered, return, reception
INSERT INTO "VELKO_PCP.LOTE_ENTRADA" VALUES
  (1, 10, 100, 1, 4, 10.5, '2026-12-10 00:00:00', NULL, NULL, NULL),
  (2, 10, 100, 1, 4, 11.25, '2026-12-10 00:00:00', NULL, NULL, NULL),
  (3, 10, 100, 1, 4, 9, '2026-12-10 00:00:00', '2026-12-10 00:00:00', NULL, NULL),
  (4, 10, 100, 1, 4, 8, '2026-12-11 00:00:00', '2026-12-10 00:00:00', NULL, NULL),
  (5, 10, 101, 2, 2, 5.5, '2026-12-10 00:00:00', NULL, NULL, NULL),
  (6, 10, 102, 1, 4, 7, '2026-12-10 00:00:00', '2026-12-10 00:00:00', NULL, NULL),
  (7, 10, 103, 3, 3, 6, '2026-12-10 00:00:00', NULL, NULL, NULL),
  (8, 10, 104, 1, 4, 12, '2026-12-10 00:00:00', NULL, NULL, NULL),
  (9, 10, 100, 1, 4, 99, '2026-12-10 00:00:00', NULL, 5, NULL),
  (10, 10, 100, 1, 4, 99, '2026-12-10 00:00:00', '2026-12-10 00:00:00', NULL, 6),
  (11, 10, 100, 1, 4, 99, '2026-12-10 00:00:00', '2026-12-09 00:00:00', NULL, NULL),
  (12, 10, 100, 1, 4, 99, '2026-12-11 00:00:00', NULL, NULL, NULL),
  (13, 11, 100, 1, 4, 10, '2026-12-10 00:00:00', NULL, NULL, NULL),
  (14, 12, 105, 3, 3, 6.5, '2026-12-10 00:00:00', '2026-12-10 00:00:00', NULL, NULL),
  (15, 13, 100, 1, 4, 99, '2026-12-10 00:00:00', NULL, NULL, NULL);
INSERT INTO "VELKO_PCP.MOTIVO_CONDENACAO" VALUES (1, 'ABSCESSO'), (2, 'CISTICERCOSE');
-- id, line, planning table, product, reason, day, quantity, weight
INSERT INTO "VELKO_PCP.MOVIMENTO_CONDENACAO" VALUES
  (1, 10, 900, 1, 1, '2026-12-10 00:00:00', 2, 3.5),
  (2, 10, 900, 2, 1, '2026-12-10 00:00:00', 3, NULL),
  (3, 10, 900, 3, 2, '2026-12-10 00:00:00', 6, NULL),
  (4, 10, 900, 3, 2, '2026-12-10 00:00:00', 6, NULL),
  (5, 10, NULL, 3, 1, '2026-12-10 00:00:00', 1, 2.25),
  (6, 10, 900, 1, 1, '2026-12-09 00:00:00', 9, 9),
  (7, 11, 900, 1, 1, '2026-12-10 00:00:00', 9, 9);
INSERT INTO "VELKO_PEC.ABATE" VALUES
  (1, 10, '2026-12-10 00:00:00', 500, 1),
  (2, 10, '2026-12-10 00:00:00', 40, 0),
  (3, 10, '2026-12-09 00:00:00', 300, 1),
  (4, 11, '2026-12-10 00:00:00', 999, 1);
)"));
}

// A session of the driver, named for the test; the set-up runs as the
// module runs it when a role password is given.
inline QSqlDatabase open(const QString &file, const QString &connectionName, const QString &user,
                         const QString &password, const QString &rolePassword = RolePassword,
                         double company = 1)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QLatin1String(oradev::DriverName), connectionName);
    db.setDatabaseName(file);
    db.setUserName(user);
    db.setPassword(password);
    if (!db.open() || rolePassword.isEmpty())
        return db;
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SET ROLE VELKO_USER IDENTIFIED BY ") + rolePassword))
        return db;
    if (!q.exec(QStringLiteral("BEGIN VELKO.SET_NLS_PARAMETERS; END;")))
        return db;
    q.prepare(QStringLiteral("BEGIN VELKO.PKG_VELKO.SET_EMPRESA(:empresa); END;"));
    q.bindValue(QStringLiteral(":empresa"), company);
    q.exec();
    return db;
}

} // namespace handFixture
