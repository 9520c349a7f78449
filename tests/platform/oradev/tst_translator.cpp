#include "platform/oradev/Translator.h"
#include "reports/ModuleStatements.h"

#include <QTest>
#include <sqlite3.h>

using oradev::OraError;
using oradev::Translation;
using oradev::TypeHint;

namespace {

// The module's statements, exactly as it sends them.
const char *const kLinhas = moduleStatements::ProductionLines;
const char *const kRelatorio = moduleStatements::ReportRows;
const char *const kLegenda = moduleStatements::CondemnationSummary;
const char *const kLegendaClas = moduleStatements::ClassificationLegend;
const char *const kParametros = moduleStatements::IssueDateFlag;
const char *const kDestinos = moduleStatements::DestinationPicker;
const char *const kLogotipo = R"sql(SELECT LOGOTIPO FROM VELKO_FIS.EMPRESA
 WHERE CODIGO_EMPRESA = VELKO.PKG_VELKO.GET_EMPRESA)sql";
const char *const kDataServidor = R"sql(SELECT SYSDATE "Data" FROM DUAL)sql";
const char *const kExcluir = R"sql(DELETE VELKO.CLAUSULA_IN WHERE CHAVE = :Chave)sql";
const char *const kInserir = R"sql(INSERT INTO VELKO.CLAUSULA_IN ( CHAVE ,
CARACTER )
VALUES ( :CHAVE , :DADOS ))sql";

bool knownRoutine(const QString &name)
{
    static const QStringList routines = {
        "VELKO.PKG_VELKO.GET_EMPRESA",
        "VELKO.PKG_VELKO.SET_EMPRESA",
        "VELKO.SET_NLS_PARAMETERS",
        "VELKO.PERMISSAO_EMPRESA",
        "VELKO_PCP.PKG_PARAMETROS.FORMATA_COD_RASTREABILIDADE",
        "VELKO_PEC.PKG_ORDEM_COMPRA_GADO.TOTAL_ABATIDO_RASTREADO",
    };
    return routines.contains(name);
}

Translation translated(const QString &oracle)
{
    return oradev::translate(oracle, knownRoutine);
}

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

QString multipleSearchStatement(const QString &sql, const QString &searchLine,
                                const QString &active)
{
    return QStringList{"SELECT T.*  FROM (",      sql,   ") T ", "/* Clausula WHERE */", searchLine,
                       "/* Clausula ORDER BY */", active}
        .join('\n');
}

QString text(sqlite3_value *v)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(v)));
}

void resultText(sqlite3_context *ctx, const QString &s)
{
    if (s.isEmpty()) {
        sqlite3_result_null(ctx);
        return;
    }
    const QByteArray utf8 = s.toUtf8();
    sqlite3_result_text(ctx, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

// Stand-ins for the functions the driver registers, close enough to show
// that the translated text computes what Oracle would.
void concatFunction(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    resultText(ctx, text(argv[0]) + text(argv[1]));
}

void divFunction(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const double divisor = sqlite3_value_double(argv[1]);
    if (divisor == 0) {
        sqlite3_result_error(ctx, "ORA-01476: divisor is equal to zero", -1);
        return;
    }
    sqlite3_result_double(ctx, sqlite3_value_double(argv[0]) / divisor);
}

void caseFunction(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const char *name = static_cast<const char *>(sqlite3_user_data(ctx));
    const QString s = text(argv[0]);
    resultText(ctx, qstrcmp(name, "upper") == 0   ? s.toUpper()
                    : qstrcmp(name, "lower") == 0 ? s.toLower()
                                                  : s.trimmed());
}

void userFunction(sqlite3_context *ctx, int, sqlite3_value **)
{
    resultText(ctx, "VELKO_APP");
}

void sysdateFunction(sqlite3_context *ctx, int, sqlite3_value **)
{
    resultText(ctx, "2024-05-17 10:20:30");
}

void callFunction(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    const QString name = text(argv[0]);
    if (name == "VELKO.PKG_VELKO.GET_EMPRESA" && argc == 1)
        sqlite3_result_int(ctx, 1);
    else if (name == "VELKO.PERMISSAO_EMPRESA" && argc == 2)
        sqlite3_result_int(ctx, 1);
    else if (name == "VELKO_PCP.PKG_PARAMETROS.FORMATA_COD_RASTREABILIDADE" && argc == 4)
        resultText(ctx, "R-" + text(argv[2]));
    else if (name == "VELKO_PEC.PKG_ORDEM_COMPRA_GADO.TOTAL_ABATIDO_RASTREADO" && argc == 3)
        sqlite3_result_int(ctx, 40);
    else
        sqlite3_result_error(ctx, "unexpected routine call", -1);
}

// An in-memory database with the host's tables under their quoted qualified
// names, as the driver stores them.
class Database
{
public:
    Database()
    {
        sqlite3_open(":memory:", &m_db);
        // A misspelt column must fail, not turn into a string literal.
        sqlite3_db_config(m_db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
        sqlite3_db_config(m_db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
        const struct
        {
            const char *name;
            int args;
            void (*function)(sqlite3_context *, int, sqlite3_value **);
            const char *data;
        } functions[] = {
            {"oradev_concat", 2, concatFunction, nullptr},
            {"oradev_div", 2, divFunction, nullptr},
            {"oradev_upper", 1, caseFunction, "upper"},
            {"oradev_lower", 1, caseFunction, "lower"},
            {"oradev_trim", 1, caseFunction, "trim"},
            {"oradev_user", 0, userFunction, nullptr},
            {"oradev_sysdate", 0, sysdateFunction, nullptr},
            {"oradev_call", -1, callFunction, nullptr},
        };
        for (const auto &f : functions)
            sqlite3_create_function(m_db, f.name, f.args, SQLITE_UTF8, const_cast<char *>(f.data),
                                    f.function, nullptr, nullptr);
        exec(R"(
            CREATE TABLE "VELKO.CLAUSULA_IN" (CHAVE, NUMERO, DATA, CARACTER);
            CREATE TABLE "VELKO_FIS.EMPRESA" (CODIGO_EMPRESA, LOGOTIPO, SIF, CIDADE, UF);
            CREATE TABLE "VELKO_PEC.PARAMETROS" (CODIGO_EMPRESA, DATA_EMISSAO_RELATORIO);
            CREATE TABLE "VELKO_PEC.DESTINO_ABATE" (ID_DESTINO_ABATE, SIGLA, DESCRICAO,
                TIPO_DESTINO, CLASSIFICACAO_RASTREABILIDADE, LIMITE_PH, ATIVO);
            CREATE TABLE "VELKO_PCP.LINHA_PRODUCAO" (ID_LINHA_PRODUCAO, CODIGO_EMPRESA, DESCRICAO,
                ATIVA, TIPO_PROCESSO, SIF, LOCAL_PRODUCAO);
            CREATE TABLE "VELKO_PCP.LOTE_ENTRADA" (ID_LINHA_PRODUCAO, SEQUENCIAL_PRODUTO,
                ID_ITEM_TABELA_PCP, DATA_PRODUCAO, DATA_ABATE, QUANTIDADE, PESO,
                ID_ITEM_LOTE_DEVOLUCAO, ID_ITEM_RECEPCAO_PRODUTO);
            CREATE TABLE "VELKO_VEN.PRODUTO" (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO,
                ID_TIPO_CONSERVACAO, PESO_LIQUIDO, QUANTIDADE_EMBALAGEM);
            CREATE TABLE "VELKO_VEN.TIPO_CONSERVACAO" (ID_TIPO_CONSERVACAO, DESCRICAO);
            CREATE TABLE "VELKO_PCP.ITEM_TABELA_PCP" (ID_ITEM_TABELA_PCP, ID_TABELA_PCP,
                CODIGO_EMPRESA, DATA_ABATE, ID_ORDEM_VENDA, SEQUENCIAL_PRODUTO);
            CREATE TABLE "VELKO_VEN.ORDEM_VENDA" (ID_ORDEM_VENDA, ID_DESTINO_ABATE);
            CREATE TABLE "VELKO_PCP.MOVIMENTO_CONDENACAO" (ID_LINHA_PRODUCAO, ID_MOTIVO_CONDENACAO,
                SEQUENCIAL_PRODUTO, ID_TABELA_PCP, PESO, QUANTIDADE, DATA_MOVIMENTO);
            CREATE TABLE "VELKO_PCP.MOTIVO_CONDENACAO" (ID_MOTIVO_CONDENACAO, DESCRICAO);
            CREATE TABLE "T.A" (ID, X);
            CREATE TABLE "T.B" (ID, A_ID, K, Y);
            CREATE TABLE "T.C" (ID, B_ID, Z);
            INSERT INTO "T.A" VALUES (1, 'a1'), (2, 'a2'), (3, NULL);
            INSERT INTO "T.B" VALUES (10, 1, 'k', 'b1'), (11, 2, 'other', 'b2');
            INSERT INTO "T.C" VALUES (100, 10, 'c1');
        )");
    }
    ~Database() { sqlite3_close(m_db); }
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    void exec(const char *sql)
    {
        char *error = nullptr;
        if (sqlite3_exec(m_db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
            const QString message = QString::fromUtf8(error);
            sqlite3_free(error);
            QFAIL(qPrintable(message));
        }
    }

    // Prepares the text; the error SQLite gives, or an empty string.
    QString prepare(const QString &sql, sqlite3_stmt **stmt)
    {
        const QByteArray utf8 = sql.toUtf8();
        if (sqlite3_prepare_v2(m_db, utf8.constData(), int(utf8.size()), stmt, nullptr) !=
            SQLITE_OK)
            return QString::fromUtf8(sqlite3_errmsg(m_db));
        return QString();
    }

    struct Result
    {
        QStringList names;
        QList<QStringList> rows; // values as text, NULL as "<null>"
    };

    // Translates and runs a statement with named values bound.
    Result run(const QString &oracle, const QVariantMap &values = {})
    {
        Result result;
        const Translation t = translated(oracle);
        sqlite3_stmt *stmt = nullptr;
        const QString error = prepare(t.sqlite, &stmt);
        if (!error.isEmpty()) {
            sqlite3_finalize(stmt);
            qWarning("%s", qPrintable(t.sqlite));
            throw std::runtime_error(error.toStdString());
        }
        for (auto it = values.begin(); it != values.end(); ++it) {
            const int index = sqlite3_bind_parameter_index(stmt, qPrintable(":" + it.key()));
            const QByteArray utf8 = it.value().toString().toUtf8();
            if (it.value().isNull())
                sqlite3_bind_null(stmt, index);
            else if (it.value().typeId() == QMetaType::Int)
                sqlite3_bind_int(stmt, index, it.value().toInt());
            else
                sqlite3_bind_text(stmt, index, utf8.constData(), int(utf8.size()),
                                  SQLITE_TRANSIENT);
        }
        for (int c = 0; c < sqlite3_column_count(stmt); ++c)
            result.names << QString::fromUtf8(sqlite3_column_name(stmt, c));
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            QStringList row;
            for (int c = 0; c < sqlite3_column_count(stmt); ++c)
                row << (sqlite3_column_type(stmt, c) == SQLITE_NULL
                            ? QStringLiteral("<null>")
                            : QString::fromUtf8(
                                  reinterpret_cast<const char *>(sqlite3_column_text(stmt, c))));
            result.rows << row;
        }
        const QString stepError =
            rc == SQLITE_DONE ? QString() : QString::fromUtf8(sqlite3_errmsg(m_db));
        sqlite3_finalize(stmt);
        if (!stepError.isEmpty())
            throw std::runtime_error(stepError.toStdString());
        return result;
    }

    QString scalar(const QString &oracle)
    {
        const Result r = run(oracle);
        return r.rows.isEmpty() ? QStringLiteral("<no row>") : r.rows.front().front();
    }

private:
    sqlite3 *m_db = nullptr;
};

QStringList names(const Translation &t)
{
    QStringList list;
    for (const oradev::OutputColumn &c : t.columns)
        list << c.name;
    return list;
}

} // namespace

class TestTranslator : public QObject
{
    Q_OBJECT

private slots:
    void moduleStatementsRunOnSqlite_data();
    void moduleStatementsRunOnSqlite();
    void reportStatementComputesOracleRows();
    void sessionStatements();
    void expressionValues_data();
    void expressionValues();
    void resultColumnNames_data();
    void resultColumnNames();
    void typeHints();
    void tablesNamed_data();
    void tablesNamed();
    void outerJoinsKeepUnmatchedRows_data();
    void outerJoinsKeepUnmatchedRows();
    void ordering_data();
    void ordering();
    void dataChanges();
    void setRole_data();
    void setRole();
    void blocks_data();
    void blocks();
    void errors_data();
    void errors();
    void longConditionsRunOnSqlite();
    void deepInputFailsCleanly_data();
    void deepInputFailsCleanly();
};

void TestTranslator::moduleStatementsRunOnSqlite_data()
{
    QTest::addColumn<QString>("oracle");
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<QStringList>("binds");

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
    QTest::newRow("destination picker")
        << QString(kDestinos) << QStringList{"SEL", "Destino", "Descrição", "ATIVO"}
        << QStringList();
    QTest::newRow("logo") << QString(kLogotipo) << QStringList{"LOGOTIPO"} << QStringList();
    QTest::newRow("server clock") << QString(kDataServidor) << QStringList{"Data"} << QStringList();

    QTest::newRow("single lookup, base")
        << singleSearchStatement(kDestinos, {}, {}) << star << QStringList();
    QTest::newRow("single lookup, ordered")
        << singleSearchStatement(kDestinos, {}, "ORDER BY \"Destino\"") << star << QStringList();
    const char *operators[] = {"LIKE", "=", "<", "<=", ">", ">=", "<>"};
    const char *columns[] = {"Upper(\"Destino\")", "Lower(\"Descrição\")", "\"Destino\""};
    for (const char *column : columns) {
        for (const char *op : operators) {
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
    QTest::newRow("multiple lookup, both flags")
        << multipleSearchStatement(kDestinos, "WHERE Upper(\"Destino\") LIKE :value", "") << star
        << QStringList{"VALUE"};
}

void TestTranslator::moduleStatementsRunOnSqlite()
{
    QFETCH(QString, oracle);
    QFETCH(QStringList, columns);
    QFETCH(QStringList, binds);

    const Translation t = translated(oracle);
    QCOMPARE(t.kind, Translation::Kind::Query);
    QCOMPARE(names(t), columns);
    QCOMPARE(t.binds, binds);

    Database db;
    sqlite3_stmt *stmt = nullptr;
    const QString error = db.prepare(t.sqlite, &stmt);
    const auto finalize = qScopeGuard([&] { sqlite3_finalize(stmt); });
    QVERIFY2(error.isEmpty(), qPrintable(error + "\n" + t.sqlite));
    QStringList parameters;
    for (int i = 1; i <= sqlite3_bind_parameter_count(stmt); ++i)
        parameters << QString::fromUtf8(sqlite3_bind_parameter_name(stmt, i)).mid(1);
    QCOMPARE(parameters, binds);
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
void TestTranslator::reportStatementComputesOracleRows()
{
    Database db;
    db.exec(R"(
        INSERT INTO "VELKO_FIS.EMPRESA" VALUES (1, NULL, '1234', 'Cidade', 'UF');
        INSERT INTO "VELKO_PCP.LINHA_PRODUCAO" VALUES (7, 1, 'Miúdos', 1, 'M', NULL, NULL);
        INSERT INTO "VELKO_VEN.PRODUTO" VALUES (1, 501, 'Fígado', 1, 10, 2), (2, 502, 'Coração', NULL, 5, 1);
        INSERT INTO "VELKO_VEN.TIPO_CONSERVACAO" VALUES (1, 'Congelado');
        INSERT INTO "VELKO_PEC.DESTINO_ABATE" VALUES (9, 'UE', 'União Europeia', 'D', 'A', 6.2, 1);
        INSERT INTO "VELKO_VEN.ORDEM_VENDA" VALUES (30, 9), (31, NULL);
        INSERT INTO "VELKO_PCP.ITEM_TABELA_PCP" VALUES (20, 200, 1, '2024-05-17 00:00:00', 30, 1),
                                                      (21, 201, 1, NULL, 31, 2);
        INSERT INTO "VELKO_PCP.LOTE_ENTRADA" VALUES
            (7, 1, 20, '2024-05-17 00:00:00', NULL, 3, 1.5, NULL, NULL),
            (7, 1, 20, '2024-05-17 00:00:00', NULL, 2, 1.0, NULL, NULL),
            (7, 2, 21, '2024-05-16 00:00:00', '2024-05-17 00:00:00', 4, 2.0, NULL, NULL),
            (7, 2, 21, '2024-05-17 00:00:00', NULL, 1, 0.5, 99, NULL);
    )");
    const QVariantMap values = {
        {"ID_LINHA_PRODUCAO", 7}, {"DATA_ABATE", "2024-05-17 00:00:00"}, {"FILTRAR_DESTINOS", 0}};
    const Database::Result all = db.run(kRelatorio, values);
    QCOMPARE(all.names.mid(0, 5), (QStringList{"SIF", "CODIGO_RASTREABILIDADE", "TOTAL_ABATIDO",
                                               "ORDEM_PRODUCAO", "QUANTIDADE"}));
    QCOMPARE(all.names.size(), 20);
    QCOMPARE(all.rows.size(), 2);
    // Ordered by classification: '-' before 'A'.
    const QStringList mi = all.rows.at(0);
    QCOMPARE(mi.at(all.names.indexOf("DESCRICAO_PRODUTO")), "Coração");
    QCOMPARE(mi.at(all.names.indexOf("CONSERVACAO")), "-");
    QCOMPARE(mi.at(all.names.indexOf("SIGLA_DESTINO")), "MI");
    QCOMPARE(mi.at(all.names.indexOf("CLASSIFICACAO")), "-");
    QCOMPARE(mi.at(all.names.indexOf("DATA_ABATE")), "2024-05-17 00:00:00");
    const QStringList ue = all.rows.at(1);
    QCOMPARE(ue.at(all.names.indexOf("QUANTIDADE")), "5");
    QCOMPARE(ue.at(all.names.indexOf("VOLUME")), "2");
    QCOMPARE(ue.at(all.names.indexOf("SIGLA_DESTINO")), "UE");
    QCOMPARE(ue.at(all.names.indexOf("SIF")), "Serviço de Inspeção Federal - 1234 - Cidade-UF");
    QCOMPARE(ue.at(all.names.indexOf("USUARIO")), "VELKO_APP");

    db.exec(R"(INSERT INTO "VELKO.CLAUSULA_IN" (CHAVE, CARACTER) VALUES (1, 'MI'))");
    QVariantMap filtered = values;
    filtered["FILTRAR_DESTINOS"] = 1;
    const Database::Result onlyMi = db.run(kRelatorio, filtered);
    QCOMPARE(onlyMi.rows.size(), 1);
    QCOMPARE(onlyMi.rows.front().at(all.names.indexOf("SIGLA_DESTINO")), "MI");
}

void TestTranslator::sessionStatements()
{
    const Translation remove = translated(kExcluir);
    QCOMPARE(remove.kind, Translation::Kind::Dml);
    QCOMPARE(remove.tables, QStringList{"VELKO.CLAUSULA_IN"});
    QCOMPARE(remove.binds, QStringList{"CHAVE"});

    const Translation insert = translated(kInserir);
    QCOMPARE(insert.kind, Translation::Kind::Dml);
    QCOMPARE(insert.binds, (QStringList{"CHAVE", "DADOS"}));

    const Translation logo = translated(kLogotipo);
    QVERIFY2(logo.sqlite.contains("oradev_call('VELKO.PKG_VELKO.GET_EMPRESA')"),
             qPrintable(logo.sqlite));
    QCOMPARE(logo.tables, QStringList{"VELKO_FIS.EMPRESA"});

    const Translation clock = translated(kDataServidor);
    QVERIFY(clock.tables.isEmpty());

    Database db;
    db.exec(R"(INSERT INTO "VELKO.CLAUSULA_IN" (CHAVE, CARACTER) VALUES (1, 'x'), (2, 'y'))");
    db.run(kInserir, {{"CHAVE", 1}, {"DADOS", "UE"}});
    QCOMPARE(db.scalar("select count(*) from velko.clausula_in where chave = 1"), "2");
    db.run(kExcluir, {{"CHAVE", 1}});
    QCOMPARE(db.scalar("select count(*) from velko.clausula_in"), "1");
    QCOMPARE(db.scalar(kDataServidor), "2024-05-17 10:20:30");
    db.exec(
        R"(INSERT INTO "VELKO_FIS.EMPRESA" (CODIGO_EMPRESA, LOGOTIPO) VALUES (1, 'BM'), (2, 'XX'))");
    QCOMPARE(db.scalar(kLogotipo), "BM");
}

void TestTranslator::expressionValues_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("value");

    QTest::newRow("empty string is NULL") << "''"
                                          << "<null>";
    QTest::newRow("empty string IS NULL") << "case when '' is null then 1 else 0 end"
                                          << "1";
    QTest::newRow("doubled quotes") << "'it''s'"
                                    << "it's";
    QTest::newRow("concat skips NULL") << "'A' || NULL"
                                       << "A";
    QTest::newRow("concat chain") << "'a' || 1 || 'b' || null || 'c'"
                                  << "a1bc";
    QTest::newRow("division keeps the fraction") << "10/4"
                                                 << "2.5";
    QTest::newRow("precedence") << "1 + 2 * 3 - 4 / 2"
                                << "5.0";
    QTest::newRow("unary minus twice") << "- -3 + -(2)"
                                       << "1";
    QTest::newRow("numbers") << ".5 + 1e3 + 2."
                             << "1002.5";
    QTest::newRow("decode NULL matches NULL") << "DECODE(NULL, NULL, 1, 2)"
                                              << "1";
    QTest::newRow("decode default") << "decode(3, 1, 'a', 2, 'b', 'z')"
                                    << "z";
    QTest::newRow("decode without default") << "decode(3, 1, 'a')"
                                            << "<null>";
    QTest::newRow("nvl") << "nvl(null, 'x')"
                         << "x";
    QTest::newRow("nvl2") << "nvl2('a', 1, 2)"
                          << "1";
    QTest::newRow("mixed-case function names") << "Upper('abc') || Lower('DEF') || Trim('  g  ')"
                                               << "ABCdefg";
    QTest::newRow("user") << "user"
                          << "VELKO_APP";
    QTest::newRow("sysdate") << "SYSDATE"
                             << "2024-05-17 10:20:30";
    QTest::newRow("searched case") << "case when 1 = 2 then 'a' when 2 = 2 then 'b' end"
                                   << "b";
    QTest::newRow("simple case") << "case 2 when 1 then 'a' when 2 then 'b' else 'c' end"
                                 << "b";
    QTest::newRow("scalar subquery") << "(select max(x) from t.a)"
                                     << "a2";
    QTest::newRow("substr from 0") << "substr('abcdef', 0, 2)"
                                   << "ab";
    QTest::newRow("substr to empty is NULL") << "substr('abc', 5)"
                                             << "<null>";
    QTest::newRow("replace with NULL removes") << "replace('a-b-c', '-', null)"
                                               << "abc";
    QTest::newRow("replace of NULL changes nothing") << "replace('a-b', null, 'x')"
                                                     << "a-b";
    QTest::newRow("round") << "round(2.345, 2)"
                           << "2.35";
    QTest::newRow("greatest with NULL") << "greatest(1, null, 3)"
                                        << "<null>";
    QTest::newRow("least of one is itself") << "least(7)"
                                            << "7";
    QTest::newRow("coalesce") << "coalesce(null, null, 'c')"
                              << "c";
    QTest::newRow("nullif") << "nullif(1, 1)"
                            << "<null>";
    QTest::newRow("abs") << "abs(-2.5)"
                         << "2.5";
    QTest::newRow("length") << "length('abc')"
                            << "3";
    QTest::newRow("ltrim to nothing is NULL") << "ltrim('xx', 'x')"
                                              << "<null>";
    QTest::newRow("rtrim of a set") << "rtrim('abxx', 'x')"
                                    << "ab";
    QTest::newRow("instr") << "instr('abcb', 'b')"
                           << "2";
    QTest::newRow("aggregates")
        << "(select count(*) || count(x) || sum(id) || avg(id) || min(x) || count(distinct x)"
           " from t.a)"
        << "3262.0a12";
    QTest::newRow("date literal") << "DATE '2024-5-7'"
                                  << "2024-05-07 00:00:00";
    QTest::newRow("comments and hints") << "/*+ hint */ 1 -- rest\n + /* x */ 1"
                                        << "2";
    QTest::newRow("like, in, between, exists")
        << "case when 'abc' like 'a%' and 'abc' not like 'b%' and 2 in (1, 2) and 3 not in (1, 2)"
           " and 2 between 1 and 3 and 4 not between 1 and 3"
           " and exists (select 1 from t.a where id = 1)"
           " and not exists (select 1 from t.a where id = 9)"
           " and 1 in (select id from t.a) then 'yes' else 'no' end"
        << "yes";
    QTest::newRow("NOT IN with NULL in the list matches nothing")
        << "case when 1 not in (2, null) then 'yes' else 'no' end"
        << "no";
    QTest::newRow("comparison with NULL is unknown")
        << "case when null = null then 'yes' else 'no' end"
        << "no";
    QTest::newRow("quoted name keeps case, unquoted folds")
        << "(select \"X\" from t.a where id = 1)"
        << "a1";
}

void TestTranslator::expressionValues()
{
    QFETCH(QString, expression);
    QFETCH(QString, value);
    Database db;
    QCOMPARE(db.scalar("select " + expression + " from dual"), value);
}

void TestTranslator::resultColumnNames_data()
{
    QTest::addColumn<QString>("oracle");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("aliases fold unless quoted")
        << "select a.id codigo, a.x \"Descrição\", a.x as Nome from t.a a"
        << QStringList{"CODIGO", "Descrição", "NOME"};
    QTest::newRow("columns by their own name")
        << "select a.id, x, t.a.id from t.a" << QStringList{"ID", "X", "ID"};
    QTest::newRow("expressions by their text")
        << "select sum( 1 ), count(*), 'ab' || x, nvl(x , 'y') , - id from t.a group by x, id"
        << QStringList{"SUM(1)", "COUNT(*)", "'AB'||X", "NVL(X,'Y')", "-ID"};
    QTest::newRow("aggregate with alias")
        << "select sum(z.id) quantidade from t.a z" << QStringList{"QUANTIDADE"};
    QTest::newRow("star over inline views keeps Oracle names")
        << "select v.* from (select w.* from (select id codigo, x \"Nome\", id + 1 from t.a) w) v"
        << QStringList{"CODIGO", "Nome", "ID+1"};
    QTest::newRow("inline view without alias")
        << "select * from(select id from t.a where id = 1)order by id" << QStringList{"ID"};
    QTest::newRow("unaliased table named by schema and table")
        << "select t.a.x, a.id from t.a where t.a.id = 1" << QStringList{"X", "ID"};
    QTest::newRow("compound takes the first branch's names")
        << "select id um from t.a union all select id dois from t.b" << QStringList{"UM"};
}

void TestTranslator::resultColumnNames()
{
    QFETCH(QString, oracle);
    QFETCH(QStringList, expected);
    Database db;
    QCOMPARE(db.run(oracle).names, expected);
}

void TestTranslator::typeHints()
{
    const Translation t =
        translated("select 1, 'a', sysdate, x, nvl(x, 0), sum(id), 'a' || 1, "
                   "decode(x, 1, 2, 3), case when 1 = 1 then 'a' else null end, "
                   "nvl2(x, 'a', 'b'), max(sysdate), greatest(1, null, 2), nullif('a', x) "
                   "from t.a");
    QList<TypeHint> hints;
    for (const oradev::OutputColumn &c : t.columns)
        hints << c.hint;
    const QList<TypeHint> expected = {
        TypeHint::Number, TypeHint::Text,   TypeHint::Date,   TypeHint::Unknown, TypeHint::Unknown,
        TypeHint::Number, TypeHint::Text,   TypeHint::Number, TypeHint::Text,    TypeHint::Text,
        TypeHint::Date,   TypeHint::Number, TypeHint::Text};
    QCOMPARE(hints, expected);
}

// The driver checks that the session sees every table a statement names,
// also where the value read cannot matter.
void TestTranslator::tablesNamed_data()
{
    QTest::addColumn<QString>("oracle");
    QTest::addColumn<QStringList>("tables");

    QTest::newRow("DUAL is no table") << "select 1 from dual" << QStringList();
    QTest::newRow("each once, in order of writing")
        << "select a.id, (select count(*) from t.c) from t.a a, t.b b, velko.clausula_in"
           " where exists (select 1 from t.a)"
        << QStringList{"T.A", "T.B", "VELKO.CLAUSULA_IN", "T.C"};
    QTest::newRow("SUBSTR cut to NULL")
        << "select substr((select x from t.a), 1, 0) from dual" << QStringList{"T.A"};
}

void TestTranslator::tablesNamed()
{
    QFETCH(QString, oracle);
    QFETCH(QStringList, tables);
    QCOMPARE(translated(oracle).tables, tables);
}

void TestTranslator::outerJoinsKeepUnmatchedRows_data()
{
    QTest::addColumn<QString>("oracle");
    QTest::addColumn<QStringList>("rows");

    QTest::newRow("one table")
        << "select a.id, b.y from t.a a, t.b b where a.id = b.a_id(+) order by a.id"
        << QStringList{"1 b1", "2 b2", "3 <null>"};
    QTest::newRow("outer table first in FROM, blank before the mark")
        << "select a.id, b.y from t.b b, t.a a where b.a_id (+) = a.id order by 1"
        << QStringList{"1 b1", "2 b2", "3 <null>"};
    QTest::newRow("chain through three tables")
        << "select a.id, b.id, c.z from t.c c, t.b b, t.a a"
           " where a.id = b.a_id(+) and b.id = c.b_id(+) order by a.id"
        << QStringList{"1 10 c1", "2 11 <null>", "3 <null> <null>"};
    QTest::newRow("two conditions on one table, one against a constant")
        << "select a.id, b.y from t.a a, t.b b where a.id = b.a_id(+) and b.k(+) = 'k' order by "
           "a.id"
        << QStringList{"1 b1", "2 <null>", "3 <null>"};
    QTest::newRow("condition without the mark filters after the join")
        << "select a.id, b.y from t.a a, t.b b where a.id = b.a_id(+) and b.y is null"
        << QStringList{"3 <null>"};
    QTest::newRow("correlated subquery beside an outer join")
        << "select a.id from t.a a, t.b b where a.id = b.a_id(+)"
           " and exists (select 1 from t.c c where c.b_id = b.id)"
        << QStringList{"1"};
}

void TestTranslator::outerJoinsKeepUnmatchedRows()
{
    QFETCH(QString, oracle);
    QFETCH(QStringList, rows);
    Database db;
    QStringList got;
    for (const QStringList &row : db.run(oracle).rows)
        got << row.join(' ');
    QCOMPARE(got, rows);
}

void TestTranslator::ordering_data()
{
    QTest::addColumn<QString>("oracle");
    QTest::addColumn<QStringList>("values");

    QTest::newRow("ascending puts NULL last")
        << "select x from t.a order by x" << QStringList{"a1", "a2", "<null>"};
    QTest::newRow("descending puts NULL first")
        << "select x from t.a order by x desc" << QStringList{"<null>", "a2", "a1"};
    QTest::newRow("NULLS FIRST as written")
        << "select x from t.a order by x asc nulls first" << QStringList{"<null>", "a1", "a2"};
    QTest::newRow("by alias") << "select id * -1 neg from t.a order by neg"
                              << QStringList{"-3", "-2", "-1"};
    QTest::newRow("by position") << "select x, id from t.a order by 2 desc"
                                 << QStringList{"<null>", "a2", "a1"};
    QTest::newRow("ORDER BY inside UNION ALL branches")
        << "(select x from t.a where id < 3 order by x desc) union all"
           " (select y from t.b order by y)"
        << QStringList{"a2", "a1", "b1", "b2"};
    QTest::newRow("MINUS") << "select id from t.a minus select a_id from t.b" << QStringList{"3"};
    QTest::newRow("INTERSECT, ordered")
        << "select id from t.a intersect select a_id from t.b order by 1 desc"
        << QStringList{"2", "1"};
    QTest::newRow("UNION removes duplicates")
        << "select 1 from t.a union select 1 from dual" << QStringList{"1"};
    QTest::newRow("DISTINCT, GROUP BY expression, HAVING")
        << "select distinct nvl(x, 'none') from t.a group by nvl(x, 'none') having count(*) > 0"
           " order by 1"
        << QStringList{"a1", "a2", "none"};
}

void TestTranslator::ordering()
{
    QFETCH(QString, oracle);
    QFETCH(QStringList, values);
    Database db;
    QStringList got;
    for (const QStringList &row : db.run(oracle).rows)
        got << row.front();
    QCOMPARE(got, values);
}

void TestTranslator::dataChanges()
{
    Database db;
    db.run("update t.a z set x = upper(x), id = id + 10 where z.id = :Id", {{"ID", 1}});
    QCOMPARE(db.scalar("select x from t.a where id = 11"), "A1");
    db.run("insert into t.c (id, b_id) select id, id from t.a where x is null");
    QCOMPARE(db.scalar("select count(*) from t.c"), "2");
    db.run("delete from t.c c where c.z is null");
    db.run("delete t.b");
    QCOMPARE(db.scalar("select count(*) from t.c") + db.scalar("select count(*) from t.b"), "10");
    const Translation t = translated("insert into t.a values ('', :x)");
    QVERIFY2(t.sqlite.contains("VALUES (NULL, :X)"), qPrintable(t.sqlite));
}

void TestTranslator::setRole_data()
{
    QTest::addColumn<QString>("oracle");
    QTest::addColumn<QString>("role");
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("error");

    QTest::newRow("module's set-up") << "SET ROLE VELKO_USER IDENTIFIED BY Segr3do"
                                     << "VELKO_USER"
                                     << "Segr3do" << 0;
    QTest::newRow("folded role, quoted password") << "set role velko_user identified by \"pa ss\""
                                                  << "VELKO_USER"
                                                  << "pa ss" << 0;
    QTest::newRow("quoted role keeps case") << "SET ROLE \"Papel\""
                                            << "Papel"
                                            << "" << 0;
    QTest::newRow("password missing") << "SET ROLE VELKO_USER IDENTIFIED BY"
                                      << ""
                                      << "" << 988;
    QTest::newRow("BY missing") << "SET ROLE VELKO_USER IDENTIFIED x"
                                << ""
                                << "" << 924;
    QTest::newRow("role missing") << "SET ROLE"
                                  << ""
                                  << "" << 922;
    QTest::newRow("trailing words") << "SET ROLE R IDENTIFIED BY p q"
                                    << ""
                                    << "" << 933;
    QTest::newRow("trailing semicolon") << "SET ROLE R IDENTIFIED BY p;"
                                        << ""
                                        << "" << 911;
    QTest::newRow("SET ROLE NONE") << "SET ROLE NONE"
                                   << ""
                                   << "" << 3001;
    QTest::newRow("other SET") << "SET TRANSACTION READ ONLY"
                               << ""
                               << "" << 3001;
}

void TestTranslator::setRole()
{
    QFETCH(QString, oracle);
    QFETCH(QString, role);
    QFETCH(QString, password);
    QFETCH(int, error);
    try {
        const Translation t = translated(oracle);
        QCOMPARE(error, 0);
        QCOMPARE(t.kind, Translation::Kind::SetRole);
        QCOMPARE(t.role, role);
        QCOMPARE(t.rolePassword, password);
    } catch (const OraError &e) {
        QVERIFY2(error != 0, qPrintable(e.message()));
        QCOMPARE(e.code(), error);
    }
}

void TestTranslator::blocks_data()
{
    QTest::addColumn<QString>("oracle");
    QTest::addColumn<QStringList>("calls"); // "ROUTINE(arg, arg)"
    QTest::addColumn<QString>("error");

    QTest::newRow("without arguments") << "BEGIN VELKO.SET_NLS_PARAMETERS; END;"
                                       << QStringList{"VELKO.SET_NLS_PARAMETERS()"} << "";
    QTest::newRow("bind argument") << "BEGIN VELKO.PKG_VELKO.SET_EMPRESA(:empresa); END;"
                                   << QStringList{"VELKO.PKG_VELKO.SET_EMPRESA(:EMPRESA)"} << "";
    QTest::newRow("several calls, unknown routine, literals")
        << "begin\n  velko.x(1, 'a''b', null, -2.5);\n  \"Pkg\".p();\nend velko_block;"
        << QStringList{"VELKO.X(1, 'a''b', NULL, -2.5)", "Pkg.P()"} << "";
    QTest::newRow("function call as argument")
        << "BEGIN VELKO.PKG_VELKO.SET_EMPRESA(VELKO.PKG_VELKO.GET_EMPRESA); END;"
        << QStringList{"VELKO.PKG_VELKO.SET_EMPRESA(oradev_call('VELKO.PKG_VELKO.GET_EMPRESA'))"}
        << "";
    QTest::newRow("assignment")
        << "BEGIN x := 1; END;" << QStringList()
        << "ORA-06550: line 1, column 9:\nPLS-00103: Encountered the symbol \":=\"";
    QTest::newRow("NULL statement")
        << "BEGIN\nNULL; END;" << QStringList()
        << "ORA-06550: line 2, column 1:\nPLS-00103: Encountered the symbol \"NULL\"";
    QTest::newRow("empty block") << "BEGIN END;" << QStringList()
                                 << "Encountered the symbol \"END\"";
    QTest::newRow("END without semicolon")
        << "BEGIN p; END" << QStringList() << "Encountered the symbol \"end-of-file\"";
    QTest::newRow("call without semicolon") << "BEGIN p END;" << QStringList() << "ORA-06550";
    QTest::newRow("undeclared variable as argument")
        << "BEGIN p(empresa); END;" << QStringList()
        << "PLS-00201: identifier 'EMPRESA' must be declared";
    QTest::newRow("text after the block") << "BEGIN p; END; x" << QStringList() << "ORA-06550";
    QTest::newRow("DECLARE") << "DECLARE x NUMBER; BEGIN p; END;" << QStringList()
                             << "ORA-03001: unimplemented feature: DECLARE statement at offset 0";
}

void TestTranslator::blocks()
{
    QFETCH(QString, oracle);
    QFETCH(QStringList, calls);
    QFETCH(QString, error);
    try {
        const Translation t = translated(oracle);
        QVERIFY2(error.isEmpty(), "translated");
        QCOMPARE(t.kind, Translation::Kind::Block);
        QStringList got;
        for (const oradev::BlockCall &c : t.calls)
            got << c.routine + "(" + c.argumentsSql.join(", ") + ")";
        QCOMPARE(got, calls);
    } catch (const OraError &e) {
        QVERIFY2(!error.isEmpty(), qPrintable(e.message()));
        QVERIFY2(e.message().contains(error), qPrintable(e.message()));
    }
}

void TestTranslator::errors_data()
{
    QTest::addColumn<QString>("oracle");
    QTest::addColumn<QString>("message");

    // Oracle's own codes for what it refuses.
    QTest::newRow("trailing semicolon") << "select 1 from dual;"
                                        << "ORA-00911: invalid character at offset 18";
    QTest::newRow("invalid character") << "select 1 ? from dual"
                                       << "ORA-00911";
    QTest::newRow("NUL inside a quoted name") << QString("select \"a") + QChar(0) + "b\" from dual"
                                              << "ORA-00911: invalid character at offset 9";
    QTest::newRow("unterminated string") << "select 'abc from dual"
                                         << "ORA-01756";
    QTest::newRow("unterminated comment") << "select 1 from dual /* x"
                                          << "ORA-01742";
    QTest::newRow("empty quoted name") << "select \"\" from dual"
                                       << "ORA-01741";
    QTest::newRow("name too long") << "select " + QString(129, 'a') + " from dual"
                                   << "ORA-00972";
    QTest::newRow("nothing") << " -- only a comment"
                             << "ORA-00900";
    QTest::newRow("not a statement") << "hello world"
                                     << "ORA-00900";
    QTest::newRow("missing expression") << "select from dual"
                                        << "ORA-00936";
    QTest::newRow("missing right parenthesis") << "select (1 from dual"
                                               << "ORA-00907";
    QTest::newRow("no FROM") << "select 1"
                             << "ORA-00923";
    QTest::newRow("two aliases") << "select 1 a b from dual"
                                 << "ORA-00923";
    QTest::newRow("condition as a value") << "select 1 = 1 from dual"
                                          << "ORA-00923";
    QTest::newRow("value as a condition") << "select 1 from dual where 1"
                                          << "ORA-00920";
    QTest::newRow("AS before a table alias") << "select 1 from dual as d"
                                             << "ORA-00933";
    QTest::newRow("cut short") << "select * from"
                               << "ORA-00921";
    QTest::newRow("unknown function") << "select foo(1) from dual"
                                      << "ORA-00904: \"FOO\": invalid identifier";
    QTest::newRow("unknown package function")
        << "select velko.pkg.f(1) from dual"
        << "ORA-00904: \"VELKO\".\"PKG\".\"F\": invalid identifier";
    QTest::newRow("unknown bare routine")
        << "select velko.pkg_velko.nada from dual"
        << "ORA-00904: \"VELKO\".\"PKG_VELKO\".\"NADA\": invalid identifier";
    QTest::newRow("unknown qualifier") << "select q.x from t.a a"
                                       << "ORA-00904: \"Q\".\"X\": invalid identifier";
    QTest::newRow("unknown function where SUBSTR gives NULL")
        << "select substr(foo(1), 1, 0) from dual"
        << "ORA-00904: \"FOO\": invalid identifier";
    QTest::newRow("wrong argument count") << "select nvl(1) from dual"
                                          << "ORA-00909";
    QTest::newRow("too many arguments") << "select upper('a', 'b') from dual"
                                        << "ORA-00909: invalid number of arguments at offset 7";
    QTest::newRow("DECODE without a result") << "select decode(1, 2) from dual"
                                             << "ORA-00909";
    QTest::newRow("COALESCE of one argument") << "select coalesce(1) from dual"
                                              << "ORA-00909";
    QTest::newRow("INSTR of one argument") << "select instr('a') from dual"
                                           << "ORA-00909";
    QTest::newRow("DISTINCT outside aggregates")
        << "select upper(distinct 'a') from dual"
        << "ORA-30482: DISTINCT option not allowed for this function at offset 7";
    QTest::newRow("star outside COUNT") << "select sum(*) from dual"
                                        << "ORA-00936: missing expression at offset 7";
    QTest::newRow("too many values") << "insert into t.a (id) values (1, 2)"
                                     << "ORA-00913";
    QTest::newRow("column in VALUES") << "insert into t.a (id) values (id)"
                                      << "ORA-00984";

    // Outer joins Oracle refuses.
    QTest::newRow("(+) in OR") << "select 1 from t.a a, t.b b where a.id = b.a_id(+) or a.id = 1"
                               << "ORA-01719";
    QTest::newRow("(+) in IN") << "select 1 from t.a a, t.b b where b.a_id(+) in (1, 2)"
                               << "ORA-01719";
    QTest::newRow("one condition, two outer tables")
        << "select 1 from t.a a, t.b b, t.c c where a.id = b.a_id(+) + c.b_id(+)"
        << "ORA-01468";
    QTest::newRow("outer-joined to each other") << "select 1 from t.a a, t.b b, t.c c where a.id = "
                                                   "c.id and b.id = c.b_id(+) and c.id = b.a_id(+)"
                                                << "ORA-01416";
    QTest::newRow("(+) against a subquery")
        << "select 1 from t.a a, t.b b where b.a_id(+) = (select 1 from dual)"
        << "ORA-01799";
    QTest::newRow("(+) in the select list") << "select b.id(+) from t.b b"
                                            << "ORA-30563";
    QTest::newRow("(+) on a correlation column")
        << "select 1 from t.a a where exists (select 1 from t.b b where b.a_id = a.id(+))"
        << "ORA-01705";

    // Constructs outside the translator name themselves and their offset.
    QTest::newRow("CONNECT BY") << "select 1 from dual connect by 1 = 1"
                                << "ORA-03001: unimplemented feature: CONNECT BY at offset 19";
    QTest::newRow("ROWNUM") << "select 1 from dual where rownum = 1"
                            << "ORA-03001: unimplemented feature: ROWNUM at offset 25";
    QTest::newRow("analytic function") << "select count(*) over () from dual"
                                       << "analytic function";
    QTest::newRow("ANSI join") << "select 1 from t.a a join t.b b on a.id = b.a_id"
                               << "ANSI join (JOIN)";
    QTest::newRow("left join") << "select 1 from t.a a left outer join t.b b on 1 = 1"
                               << "ANSI join (LEFT)";
    QTest::newRow("MERGE") << "merge into t.a using dual on (1 = 1)"
                           << "MERGE statement at offset 0";
    QTest::newRow("DDL") << "create table x (y number)"
                         << "CREATE statement";
    QTest::newRow("FOR UPDATE") << "select 1 from t.a for update"
                                << "FOR UPDATE";
    QTest::newRow("PRIOR") << "select prior id from t.a"
                           << "PRIOR";
    QTest::newRow("sequence") << "select velko.seq.nextval from dual"
                              << "sequence NEXTVAL";
    QTest::newRow("WITH") << "with v as (select 1 from dual) select * from v"
                          << "WITH clause";
    QTest::newRow("Oracle function not translated") << "select to_char(sysdate) from dual"
                                                    << "function TO_CHAR";
    QTest::newRow("date arithmetic") << "select sysdate + 1 from dual"
                                     << "date arithmetic";
    QTest::newRow("ANY") << "select 1 from dual where 1 = any (select 1 from dual)"
                         << "ANY comparison";
    QTest::newRow("ROUND to tens") << "select round(15, -1) from dual"
                                   << "ROUND";
    QTest::newRow("INSTR with a position") << "select instr('ab', 'b', 2) from dual"
                                           << "INSTR with a position or occurrence at offset 7";
    QTest::newRow("EXCEPT") << "select 1 from dual except select 2 from dual"
                            << "EXCEPT";
    QTest::newRow("q-quote") << "select q'[x]' from dual"
                             << "alternative quoting";
    QTest::newRow("binary float") << "select 1f from dual"
                                  << "binary floating-point";
    QTest::newRow("construct quoting %1 keeps it")
        << "select :\"a%1\" from dual"
        << "ORA-03001: unimplemented feature: bind variable name :a%1 at offset 7";
    QTest::newRow("statement word quoting %1 keeps it")
        << "SET \"%1x\" y"
        << "ORA-03001: unimplemented feature: SET %1X at offset 0";
}

void TestTranslator::errors()
{
    QFETCH(QString, oracle);
    QFETCH(QString, message);
    try {
        const Translation t = translated(oracle);
        QFAIL(qPrintable("translated to " + t.sqlite));
    } catch (const OraError &e) {
        QVERIFY2(e.message().contains(message), qPrintable(e.message()));
    }
}

void TestTranslator::deepInputFailsCleanly_data()
{
    QTest::addColumn<QString>("oracle");
    QTest::addColumn<bool>("accepted");

    const int deep = 5000;
    QTest::newRow("parentheses") << "select " + QString(deep, '(') + "1" + QString(deep, ')') +
                                        " from dual"
                                 << false;
    QTest::newRow("unary minus") << "select " + QString(deep, '-') + "1 from dual" << false;
    QTest::newRow("IN lists") << "select 1 from dual where 1" + QString(" in (1").repeated(deep)
                              << false;
    QTest::newRow("function arguments") << "select " + QString("nvl(").repeated(deep) << false;
    QTest::newRow("NOT") << "select 1 from dual where " + QString("not ").repeated(deep) + "1 = 1"
                         << false;
    QTest::newRow("subqueries") << "select " + QString("(select ").repeated(deep) << false;
    QTest::newRow("concatenation")
        << "select 1" + QString(" || 1").repeated(deep) + " from dual" << false;
    QTest::newRow("long AND is flat, not deep")
        << "select 1 from dual where 1 = 1" + QString(" and 1 = 1").repeated(deep) << true;
    QTest::newRow("nesting the module could use")
        << "select " + QString(50, '(') + "1" + QString(50, ')') + " from dual" << true;
}

// A long flat AND is no nesting in Oracle; SQLite must take it as well.
void TestTranslator::longConditionsRunOnSqlite()
{
    QString oracle = "select count(*) from t.a a, t.b b where a.id = b.a_id(+)";
    for (int i = 0; i < 3000; ++i)
        oracle += QStringLiteral(" and (a.id > -%1 or a.id = %1)").arg(i);
    Database db;
    QCOMPARE(db.scalar(oracle), "3");
}

void TestTranslator::deepInputFailsCleanly()
{
    QFETCH(QString, oracle);
    QFETCH(bool, accepted);
    try {
        translated(oracle);
        QVERIFY(accepted);
    } catch (const OraError &e) {
        QVERIFY2(!accepted, qPrintable(e.message()));
    }
}

QTEST_APPLESS_MAIN(TestTranslator)
#include "tst_translator.moc"
