// The module's statements, exactly as it sends them, through the translator
// alone: they translate, SQLite takes the text, and the report's rows come
// out as Oracle computes them.
#include "ReportRows.h"
#include "devdb/HostSchema.h"
#include "platform/oradev/OraDev.h"
#include "reports/ModuleStatements.h"
#include "tests/platform/oradev/TranslatorFixture.h"

#include <QTest>

using oradev::OraError;
using oradev::Translation;
using translatorFixture::names;

namespace {

// These point at the module's own constants, so a change to a statement there is tested here
// without a second edit.
const char *const kLinhas = moduleStatements::ProductionLines;
const char *const kRelatorio = moduleStatements::ReportRows;
const char *const kLegenda = moduleStatements::CondemnationSummary;
const char *const kLegendaClas = moduleStatements::ClassificationLegend;
const char *const kParametros = moduleStatements::IssueDateFlag;
const char *const kDestinos = moduleStatements::DestinationPicker;
// This statement and the ones after it are written out here, so a change to the text elsewhere
// does not reach them.
const char *const kLogotipo = R"sql(SELECT LOGOTIPO FROM VELKO_FIS.EMPRESA
 WHERE CODIGO_EMPRESA = VELKO.PKG_VELKO.GET_EMPRESA)sql";
const char *const kDataServidor = R"sql(SELECT SYSDATE "Data" FROM DUAL)sql";
// Oracle allows DELETE without FROM, and SQLite does not, so the translator has to supply it.
const char *const kExcluir = R"sql(DELETE VELKO.CLAUSULA_IN WHERE CHAVE = :Chave)sql";
// The second bind is named DADOS while its column is CARACTER: values go by the bind's name, not
// the column's.
const char *const kInserir = R"sql(INSERT INTO VELKO.CLAUSULA_IN ( CHAVE ,
CARACTER )
VALUES ( :CHAVE , :DADOS ))sql";

// The routines the development database makes.
bool knownRoutine(const QString &name)
{
    // Made on the first call and kept for the later ones. The comparison minds case, so a name has
    // to come in the spelling that routineNames gives.
    static const QStringList routines = devdb::routineNames();
    return routines.contains(name);
}

// Needs no database: the names of the routines are all that the translator is told about the host.
Translation translated(const QString &oracle)
{
    return oradev::translate(oracle, knownRoutine);
}

// The single lookup's text around a statement. Both marker comments stay when there is no search
// and no order: for a statement S that gives five lines, "SELECT * FROM (", "S", ")" and the two
// markers. The translator therefore has to read past comments, also at the very end.
QString singleSearchStatement(const QString &sql, const QString &searchLine, const QString &order)
{
    QStringList lines = {"SELECT * FROM (", sql, ")", "/* Clausula WHERE */"};
    if (!searchLine.isEmpty())
        lines << searchLine;
    lines << "/* Clausula ORDER BY */";
    if (!order.isEmpty())
        lines << order;
    return lines.join('\n');
}

// The multiple lookup's text. The active condition stands below the ORDER BY marker but still
// belongs to the WHERE clause, as the marker is only a comment. It begins with AND, so searchLine
// must not be empty when active is given. An empty active leaves an empty last line.
QString multipleSearchStatement(const QString &sql, const QString &searchLine,
                                const QString &active)
{
    return QStringList{"SELECT T.*  FROM (",      sql,   ") T ", "/* Clausula WHERE */", searchLine,
                       "/* Clausula ORDER BY */", active}
        .join('\n');
}

// The host's tables as the development database declares them, and its
// routines as fixed answers, so that the rows below are worked out by hand
// (the development database's own bodies are the driver tests' to run).
void createHost(oradev::Catalog &c)
{
    devdb::createTables(c);
    for (const QString &schema : devdb::hostSchemas())
        c.grantSchema(schema, QStringLiteral("FIXTURE"));
    // Company 1 is the answer whatever the session, which is why the rows in the tests below
    // belong to company 1. The permission check likewise answers 1 for every company.
    c.createFunction(QStringLiteral("VELKO.PKG_VELKO.GET_EMPRESA"), {}, QStringLiteral("1"));
    c.createFunction(QStringLiteral("VELKO.PERMISSAO_EMPRESA"), {QStringLiteral("P_EMPRESA")},
                     QStringLiteral("1"));
    // The body is an SQL expression over the parameters: a second argument of 'X' comes out as
    // 'R-X', and the other two are ignored.
    c.createFunction(QStringLiteral("VELKO_PCP.PKG_PARAMETROS.FORMATA_COD_RASTREABILIDADE"),
                     {QStringLiteral("P1"), QStringLiteral("P2"), QStringLiteral("P3")},
                     QStringLiteral("'R-' || :P2"));
    c.createFunction(QStringLiteral("VELKO_PEC.PKG_ORDEM_COMPRA_GADO.TOTAL_ABATIDO_RASTREADO"),
                     {QStringLiteral("P1"), QStringLiteral("P2")}, QStringLiteral("40"));
}

// The translator's test database with createHost's tables and routines in it. Tests make their
// own, so each one inserts the rows it needs.
class ModuleDatabase : public translatorFixture::Database
{
public:
    ModuleDatabase() : Database(createHost) {}
};

} // namespace

// The table-driven test translates and prepares each statement without running it. The tests of
// rows run a few of them on data small enough to work out by hand, and sessionSetUp looks at
// translations alone.
class TestModuleStatements : public QObject
{
    Q_OBJECT

private slots:
    void moduleStatementsRunOnSqlite_data();
    void moduleStatementsRunOnSqlite();
    void reportStatementComputesOracleRows();
    void condemnationSummaryMergesAsOracle();
    void sessionStatements();
    void sessionSetUp();
};

// Each row gives the Oracle text, the column names expected and the bind names expected. The order
// of both lists counts, and bind names are in upper case however the statement writes them.
void TestModuleStatements::moduleStatementsRunOnSqlite_data()
{
    QTest::addColumn<QString>("oracle");
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<QStringList>("binds");

    // One nameless column is what the translator reports for a select of *. The test also takes it
    // as the sign that there are no names to compare with SQLite's.
    const QStringList star = {QString()};
    QTest::newRow("lines") << QString(kLinhas) << star << QStringList();
    QTest::newRow("report rows") << QString(kRelatorio) << star
                                 << QStringList{"ID_LINHA_PRODUCAO", "DATA_ABATE",
                                                "FILTRAR_DESTINOS"};
    QTest::newRow("condemnations")
        << QString(kLegenda)
        << QStringList{"CODIGO_PRODUTO", "DESCRICAO_PRODUTO", "DESCRICAO_CONDENACAO", "PESO",
                       "QUANTIDADE"}
        << QStringList{"DATA_ABATE", "ID_LINHA_PRODUCAO", "FILTRAR_DESTINOS"};
    QTest::newRow("classification legend")
        << QString(kLegendaClas)
        << QStringList{"CLASSIFICACAO_RASTREABILIDADE", "DESCRICAO", "PH", "LIMITE_PH"}
        << QStringList();
    QTest::newRow("issue date flag")
        << QString(kParametros) << QStringList{"DATA_EMISSAO_RELATORIO"}
        << QStringList{"CODIGO_EMPRESA"};
    // The quoted aliases have to come through with their case and accent, while the unquoted ones
    // are in upper case.
    QTest::newRow("destination picker")
        << QString(kDestinos) << QStringList{"SEL", "Destino", "Descrição", "ATIVO"}
        << QStringList();
    QTest::newRow("logo") << QString(kLogotipo) << QStringList{"LOGOTIPO"} << QStringList();
    QTest::newRow("server clock") << QString(kDataServidor) << QStringList{"Data"} << QStringList();

    QTest::newRow("single lookup, base")
        << singleSearchStatement(kDestinos, {}, {}) << star << QStringList();
    QTest::newRow("single lookup, ordered")
        << singleSearchStatement(kDestinos, {}, "ORDER BY \"Destino\"") << star << QStringList();
    // Seven operators on three forms of column, for both lookups, make 42 rows: each form with
    // Upper, with Lower and plain.
    const char *operators[] = {"LIKE", "=", "<", "<=", ">", ">=", "<>"};
    const char *columns[] = {"Upper(\"Destino\")", "Lower(\"Descrição\")", "\"Destino\""};
    for (const char *column : columns) {
        for (const char *op : operators) {
            // The bind is written in lower case here and expected as VALUE below.
            const QString search = QStringLiteral("WHERE %1 %2 :value").arg(column, op);
            QTest::addRow("single lookup, %s %s", column, op)
                << singleSearchStatement(kDestinos, search, "ORDER BY \"Destino\"") << star
                << QStringList{"VALUE"};
            QTest::addRow("multiple lookup, %s %s", column, op)
                << multipleSearchStatement(kDestinos, search, "AND ATIVO = 1") << star
                << QStringList{"VALUE"};
        }
    }
    QTest::newRow("multiple lookup, inactive")
        << multipleSearchStatement(kDestinos, "WHERE Upper(\"Destino\") LIKE :value",
                                   "AND ATIVO = 0")
        << star << QStringList{"VALUE"};
    // Without a condition on ATIVO the statement ends in an empty line after the marker, which has
    // to translate too.
    QTest::newRow("multiple lookup, both flags")
        << multipleSearchStatement(kDestinos, "WHERE Upper(\"Destino\") LIKE :value", "") << star
        << QStringList{"VALUE"};
}

void TestModuleStatements::moduleStatementsRunOnSqlite()
{
    QFETCH(QString, oracle);
    QFETCH(QStringList, columns);
    QFETCH(QStringList, binds);

    const Translation t = translated(oracle);
    // A statement taken for anything but a query stops here, before SQLite sees it.
    QCOMPARE(t.kind, Translation::Kind::Query);
    QCOMPARE(names(t), columns);
    QCOMPARE(t.binds, binds);

    ModuleDatabase db;
    oradev::StatementPtr prepared;
    // Preparing makes SQLite parse the text and look up its tables, columns and functions. Nothing
    // is run, so the tables can stay empty.
    const QString error = db.prepare(t.sqlite, prepared);
    sqlite3_stmt *stmt = prepared.get();
    QVERIFY2(error.isEmpty(), qPrintable(error + "\n" + t.sqlite));
    QStringList parameters;
    // SQLite numbers parameters from 1 and gives their names with the leading sign, which mid(1)
    // cuts off. A name used more than once counts as one parameter.
    for (int i = 1; i <= sqlite3_bind_parameter_count(stmt); ++i)
        parameters << QString::fromUtf8(sqlite3_bind_parameter_name(stmt, i)).mid(1);
    // Compared in order as well, so the translator's list can serve to find a parameter by its
    // position.
    QCOMPARE(parameters, binds);
    // For the statements that name their columns, SQLite must report the same names as the
    // translator, to the letter.
    if (!columns.contains(QString())) {
        QStringList reported;
        for (int c = 0; c < sqlite3_column_count(stmt); ++c)
            reported << QString::fromUtf8(sqlite3_column_name(stmt, c));
        QCOMPARE(reported, columns);
    }
}

// The report's rows: outer joins keep lots without a conservation type, a
// sales order or a destination ("-", "MI"); the two branches add up where
// they agree; the destination filter reads the key list.
void TestModuleStatements::reportStatementComputesOracleRows()
{
    ModuleDatabase db;
    // exec takes SQLite's own text, in which schema and table are one quoted name with a dot in
    // it. run and scalar below take Oracle's text and translate it. Lots 1 and 2 lead through item
    // 20 and order 30 to destination UE. Lots 3 and 4 lead through item 21 to order 31, which has
    // no destination, and their product has no conservation type.
    db.exec(R"(
        INSERT INTO "VELKO_FIS.EMPRESA" (CODIGO_EMPRESA, RAZAO_SOCIAL, SIF, CIDADE, UF)
            VALUES (1, 'Frigorífico', 1234, 'Cidade', 'UF');
        INSERT INTO "VELKO_PCP.LINHA_PRODUCAO" (ID_LINHA_PRODUCAO, CODIGO_EMPRESA, DESCRICAO,
            TIPO_PROCESSO, ATIVA) VALUES (7, 1, 'Miúdos', 'M', 1);
        INSERT INTO "VELKO_VEN.PRODUTO" (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO,
            ID_TIPO_CONSERVACAO, PESO_LIQUIDO, QUANTIDADE_EMBALAGEM)
            VALUES (1, 501, 'Fígado', 1, 10, 2), (2, 502, 'Coração', NULL, 5, 1);
        INSERT INTO "VELKO_VEN.TIPO_CONSERVACAO" (ID_TIPO_CONSERVACAO, DESCRICAO)
            VALUES (1, 'Congelado');
        INSERT INTO "VELKO_PEC.DESTINO_ABATE" (ID_DESTINO_ABATE, SIGLA, DESCRICAO, TIPO_DESTINO,
            CLASSIFICACAO_RASTREABILIDADE, LIMITE_PH, ATIVO)
            VALUES (9, 'UE', 'União Europeia', 'D', 'A', 6.2, 1);
        INSERT INTO "VELKO_VEN.ORDEM_VENDA" (ID_ORDEM_VENDA, CODIGO_EMPRESA, DATA_EMISSAO,
            ID_DESTINO_ABATE) VALUES (30, 1, '2024-05-10 00:00:00', 9),
                                     (31, 1, '2024-05-10 00:00:00', NULL);
        INSERT INTO "VELKO_PCP.ITEM_TABELA_PCP" (ID_ITEM_TABELA_PCP, ID_TABELA_PCP,
            CODIGO_EMPRESA, DATA_ABATE, ID_ORDEM_VENDA, SEQUENCIAL_PRODUTO)
            VALUES (20, 200, 1, '2024-05-17 00:00:00', 30, 1), (21, 201, 1, NULL, 31, 2);
        INSERT INTO "VELKO_PCP.LOTE_ENTRADA" (ID_LOTE_ENTRADA, ID_LINHA_PRODUCAO,
            SEQUENCIAL_PRODUTO, ID_ITEM_TABELA_PCP, DATA_PRODUCAO, DATA_ABATE, QUANTIDADE, PESO,
            ID_ITEM_LOTE_DEVOLUCAO, ID_ITEM_RECEPCAO_PRODUTO) VALUES
            (1, 7, 1, 20, '2024-05-17 00:00:00', NULL, 3, 1.5, NULL, NULL),
            (2, 7, 1, 20, '2024-05-17 00:00:00', NULL, 2, 1.0, NULL, NULL),
            (3, 7, 2, 21, '2024-05-16 00:00:00', '2024-05-17 00:00:00', 4, 2.0, NULL, NULL),
            (4, 7, 2, 21, '2024-05-17 00:00:00', NULL, 1, 0.5, 99, NULL);
    )");
    const QVariantMap values = {
        {"ID_LINHA_PRODUCAO", 7}, {"DATA_ABATE", "2024-05-17 00:00:00"}, {"FILTRAR_DESTINOS", 0}};
    const ModuleDatabase::Result all = db.run(kRelatorio, values);
    // Ties the hand-filled fixtures to the real statement: a column that reportRowFields lists and
    // the statement no longer delivers fails here by name.
    for (const data::FieldDef &field : reportRowFields())
        QVERIFY2(all.names.contains(field.name), qPrintable(field.name));
    QCOMPARE(all.rows.size(), 2);
    // Ordered by classification: '-' before 'A'.
    const QStringList mi = all.rows.at(0);
    // Values are found by column name, so the order of the columns in the statement is free to
    // change.
    QCOMPARE(mi.at(all.names.indexOf("DESCRICAO_PRODUTO")), "Coração");
    QCOMPARE(mi.at(all.names.indexOf("CONSERVACAO")), "-");
    QCOMPARE(mi.at(all.names.indexOf("SIGLA_DESTINO")), "MI");
    QCOMPARE(mi.at(all.names.indexOf("CLASSIFICACAO")), "-");
    // Item 21 has no DATA_ABATE, so the day in this row does not come from the item.
    QCOMPARE(mi.at(all.names.indexOf("DATA_ABATE")), "2024-05-17 00:00:00");
    const QStringList ue = all.rows.at(1);
    // Lots 1 and 2 are the same product on the same item, so they come out as one row: 3 + 2 = 5.
    QCOMPARE(ue.at(all.names.indexOf("QUANTIDADE")), "5");
    QCOMPARE(ue.at(all.names.indexOf("VOLUME")), "2");
    QCOMPARE(ue.at(all.names.indexOf("SIGLA_DESTINO")), "UE");
    // Put together from the company's row: its number 1234, its city and its state.
    QCOMPARE(ue.at(all.names.indexOf("SIF")), "Serviço de Inspeção Federal - 1234 - Cidade-UF");
    QCOMPARE(ue.at(all.names.indexOf("USUARIO")),
             QString::fromLatin1(translatorFixture::SessionUser));

    // No row of DESTINO_ABATE has the code MI: it is what the statement gives for a missing
    // destination. The filter therefore has to compare the computed code and not the stored one.
    db.exec(R"(INSERT INTO "VELKO.CLAUSULA_IN" (CHAVE, CARACTER) VALUES (1, 'MI'))");
    QVariantMap filtered = values;
    // With 0 above both rows came through. With 1, the CHAVE of the row just inserted, only the
    // listed destination is left.
    filtered["FILTRAR_DESTINOS"] = 1;
    const ModuleDatabase::Result onlyMi = db.run(kRelatorio, filtered);
    QCOMPARE(onlyMi.rows.size(), 1);
    // The same statement ran both times, so the column positions of the first result hold for this
    // one.
    QCOMPARE(onlyMi.rows.front().at(all.names.indexOf("SIGLA_DESTINO")), "MI");
}

// The summary's DISTINCT merges the weights Oracle merges: a weight worked
// out from the product's box (20 kg in 12 pieces, 12 kg in 10) beside one
// typed in. Binary arithmetic merged 3 * (20/12) with 5 and kept
// 3 * (12/10) apart from 3.6: the opposite of Oracle.
void TestModuleStatements::condemnationSummaryMergesAsOracle()
{
    ModuleDatabase db;
    // Each product has one weight typed in and one left NULL, to be worked out. For Língua, 20/12
    // is cut to 1.666...67, and three times that is a little over 5, so it differs from the typed
    // 5. For Rim, 12/10 is exactly 1.2, and three times that equals the typed 3.6.
    db.exec(R"(
        INSERT INTO "VELKO_PCP.LINHA_PRODUCAO" (ID_LINHA_PRODUCAO, CODIGO_EMPRESA, DESCRICAO,
            TIPO_PROCESSO, ATIVA) VALUES (7, 1, 'Miúdos', 'M', 1);
        INSERT INTO "VELKO_VEN.PRODUTO" (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO,
            ID_TIPO_CONSERVACAO, PESO_LIQUIDO, QUANTIDADE_EMBALAGEM)
            VALUES (1, 501, 'Língua', NULL, 20, 12), (2, 502, 'Rim', NULL, 12, 10);
        INSERT INTO "VELKO_PCP.MOTIVO_CONDENACAO" (ID_MOTIVO_CONDENACAO, DESCRICAO)
            VALUES (1, 'Contaminação');
        INSERT INTO "VELKO_PCP.MOVIMENTO_CONDENACAO" (ID_MOVIMENTO_CONDENACAO, ID_LINHA_PRODUCAO,
            SEQUENCIAL_PRODUTO, ID_MOTIVO_CONDENACAO, DATA_MOVIMENTO, QUANTIDADE, PESO) VALUES
            (1, 7, 1, 1, '2024-05-17 00:00:00', 3, 5), (2, 7, 1, 1, '2024-05-17 00:00:00', 3, NULL),
            (3, 7, 2, 1, '2024-05-17 00:00:00', 3, 3.6), (4, 7, 2, 1, '2024-05-17 00:00:00', 3, NULL);
    )");
    const ModuleDatabase::Result summary = db.run(
        kLegenda,
        {{"ID_LINHA_PRODUCAO", 7}, {"DATA_ABATE", "2024-05-17 00:00:00"}, {"FILTRAR_DESTINOS", 0}});
    // One row for each product, Língua first. The quantity tells whether the weights merged: 3 + 3
    // = 6 if they stayed apart, 3 if they became one.
    QCOMPARE(summary.rows.size(), 2);
    const qsizetype quantity = summary.names.indexOf("QUANTIDADE");
    const qsizetype weight = summary.names.indexOf("PESO");
    QCOMPARE(summary.rows.at(0).at(quantity), "6"); // 5 and 5.000...01 stay two rows
    QCOMPARE(summary.rows.at(1).at(quantity), "3"); // 3.6 and 3 * 1.2 are one
    // The text is compared, so a binary result of 3.5999999999999996 would fail here.
    QCOMPARE(summary.rows.at(1).at(weight), "3.6");
}

void TestModuleStatements::sessionStatements()
{
    const Translation remove = translated(kExcluir);
    QCOMPARE(remove.kind, Translation::Kind::Dml);
    // The tables a statement touches are listed by schema and name, in upper case.
    QCOMPARE(remove.tables, QStringList{"VELKO.CLAUSULA_IN"});
    QCOMPARE(remove.binds, QStringList{"CHAVE"});

    const Translation insert = translated(kInserir);
    QCOMPARE(insert.kind, Translation::Kind::Dml);
    QCOMPARE(insert.binds, (QStringList{"CHAVE", "DADOS"}));

    const Translation logo = translated(kLogotipo);
    // Oracle calls a function without arguments with no parentheses, so it looks like a column. It
    // has to become a call, and the package must not turn up among the tables.
    QVERIFY2(logo.sqlite.contains("oradev_call('VELKO.PKG_VELKO.GET_EMPRESA')"),
             qPrintable(logo.sqlite));
    QCOMPARE(logo.tables, QStringList{"VELKO_FIS.EMPRESA"});

    const Translation clock = translated(kDataServidor);
    // DUAL does not count as a table.
    QVERIFY(clock.tables.isEmpty());

    ModuleDatabase db;
    db.exec(R"(INSERT INTO "VELKO.CLAUSULA_IN" (CHAVE, CARACTER) VALUES (1, 'x'), (2, 'y'))");
    // Key 1 now has two rows and key 2 has one. The delete takes both of key 1, which leaves a
    // count of 1.
    db.run(kInserir, {{"CHAVE", 1}, {"DADOS", "UE"}});
    QCOMPARE(db.scalar("select count(*) from velko.clausula_in where chave = 1"), "2");
    db.run(kExcluir, {{"CHAVE", 1}});
    QCOMPARE(db.scalar("select count(*) from velko.clausula_in"), "1");
    // The fixture's clock stands still at this moment, so SYSDATE can be compared as a fixed text.
    QCOMPARE(db.scalar(kDataServidor), "2024-05-17 10:20:30");
    // Two companies, so that the logo proves the WHERE clause works: GET_EMPRESA answers 1, and
    // the other company's logo must not come back.
    db.exec(
        R"(INSERT INTO "VELKO_FIS.EMPRESA" (CODIGO_EMPRESA, RAZAO_SOCIAL, LOGOTIPO)
              VALUES (1, 'A', 'BM'), (2, 'B', 'XX'))");
    QCOMPARE(db.scalar(kLogotipo), "BM");
}

// The session's set-up: the role and the two blocks run on every connect.
void TestModuleStatements::sessionSetUp()
{
    // The password is not quoted, yet its mixed case has to survive, unlike that of a name, which
    // Oracle puts in upper case.
    const Translation role = translated("SET ROLE VELKO_USER IDENTIFIED BY Segr3do");
    QCOMPARE(role.kind, Translation::Kind::SetRole);
    QCOMPARE(role.role, "VELKO_USER");
    QCOMPARE(role.rolePassword, "Segr3do");

    // On the left the block as it is sent, on the right the call the translator finds in it: a
    // routine without arguments, one with a bind, and one whose argument is itself a function call
    // without parentheses.
    const QList<QPair<QString, QString>> blocks = {
        {"BEGIN VELKO.SET_NLS_PARAMETERS; END;", "VELKO.SET_NLS_PARAMETERS()"},
        {"BEGIN VELKO.PKG_VELKO.SET_EMPRESA(:empresa); END;",
         "VELKO.PKG_VELKO.SET_EMPRESA(:EMPRESA)"},
        {"BEGIN VELKO.PKG_VELKO.SET_EMPRESA(VELKO.PKG_VELKO.GET_EMPRESA); END;",
         "VELKO.PKG_VELKO.SET_EMPRESA(oradev_call('VELKO.PKG_VELKO.GET_EMPRESA'))"},
    };
    for (const auto &[oracle, call] : blocks) {
        const Translation t = translated(oracle);
        QCOMPARE(t.kind, Translation::Kind::Block);
        // Each block holds exactly one call, so the first can be taken below.
        QCOMPARE(t.calls.size(), 1);
        // Routine and arguments are put back into one text to compare them at once. No arguments
        // gives an empty pair of parentheses.
        QCOMPARE(t.calls.front().routine + "(" + t.calls.front().argumentsSql.join(", ") + ")",
                 call);
    }
}

// No application object is made: these tests need neither windows nor an event loop.
QTEST_APPLESS_MAIN(TestModuleStatements)
#include "tst_ModuleStatements.moc"
