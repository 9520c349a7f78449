#include "HostSchema.h"

#include "platform/oradev/OraDev.h"

namespace devdb {

namespace {

struct Table
{
    const char *name;
    const char *columns;
    bool sessionPrivate = false;
};

// Oracle types as the host declares them, so that the connection layer's type
// mapping sees what Oracle would report: identifiers NUMBER(10), small codes
// NUMBER(4) or NUMBER(6), quantities NUMBER(12), weights NUMBER(12,3).
const Table Tables[] = {
    {"VELKO.CLAUSULA_IN",
     "CHAVE NUMBER(10) NOT NULL, NUMERO NUMBER, DATA DATE, CARACTER VARCHAR2(4000)",
     // Like the host's global temporary table: rows survive commits but belong
     // to the session that wrote them, so two users running the report at the
     // same moment never see each other's destination filter.
     true},
    {"VELKO.USUARIO_EMPRESA", "USUARIO VARCHAR2(30) NOT NULL, CODIGO_EMPRESA NUMBER(4) NOT NULL, "
                              "PRIMARY KEY (USUARIO, CODIGO_EMPRESA)"},
    {"VELKO_FIS.EMPRESA",
     "CODIGO_EMPRESA NUMBER(4) PRIMARY KEY, RAZAO_SOCIAL VARCHAR2(60) NOT NULL, "
     "SIF NUMBER(6), CIDADE VARCHAR2(40), UF VARCHAR2(2), LOGOTIPO BLOB"},
    {"VELKO_PEC.PARAMETROS",
     "CODIGO_EMPRESA NUMBER(4) PRIMARY KEY, DATA_EMISSAO_RELATORIO NUMBER(1)"},
    {"VELKO_PEC.DESTINO_ABATE",
     "ID_DESTINO_ABATE NUMBER(10) PRIMARY KEY, SIGLA VARCHAR2(10) NOT NULL, "
     "DESCRICAO VARCHAR2(60) NOT NULL, TIPO_DESTINO VARCHAR2(1) NOT NULL, "
     "CLASSIFICACAO_RASTREABILIDADE VARCHAR2(2), LIMITE_PH NUMBER(4,2), ATIVO NUMBER(1) NOT NULL"},
    {"VELKO_PEC.ABATE", "ID_ABATE NUMBER(10) PRIMARY KEY, ID_LINHA_PRODUCAO NUMBER(10) NOT NULL, "
                        "DATA_ABATE DATE NOT NULL, QUANTIDADE_CABECAS NUMBER(6) NOT NULL, "
                        "RASTREADO NUMBER(1) NOT NULL"},
    {"VELKO_PCP.LINHA_PRODUCAO",
     "ID_LINHA_PRODUCAO NUMBER(10) PRIMARY KEY, CODIGO_EMPRESA NUMBER(4) NOT NULL, "
     "DESCRICAO VARCHAR2(60) NOT NULL, TIPO_PROCESSO VARCHAR2(1) NOT NULL, ATIVA NUMBER(1) NOT "
     "NULL, "
     "SIF NUMBER(6), LOCAL_PRODUCAO VARCHAR2(60)"},
    {"VELKO_PCP.ITEM_TABELA_PCP",
     "ID_ITEM_TABELA_PCP NUMBER(10) PRIMARY KEY, ID_TABELA_PCP NUMBER(10) NOT NULL, "
     "CODIGO_EMPRESA NUMBER(4) NOT NULL, SEQUENCIAL_PRODUTO NUMBER(10) NOT NULL, DATA_ABATE DATE, "
     "ID_ORDEM_VENDA NUMBER(10)"},
    {"VELKO_PCP.LOTE_ENTRADA",
     "ID_LOTE_ENTRADA NUMBER(10) PRIMARY KEY, ID_LINHA_PRODUCAO NUMBER(10) NOT NULL, "
     "ID_ITEM_TABELA_PCP NUMBER(10) NOT NULL, SEQUENCIAL_PRODUTO NUMBER(10) NOT NULL, "
     "QUANTIDADE NUMBER(12) NOT NULL, PESO NUMBER(12,3) NOT NULL, DATA_PRODUCAO DATE NOT NULL, "
     "DATA_ABATE DATE, ID_ITEM_LOTE_DEVOLUCAO NUMBER(10), ID_ITEM_RECEPCAO_PRODUTO NUMBER(10)"},
    {"VELKO_PCP.MOTIVO_CONDENACAO",
     "ID_MOTIVO_CONDENACAO NUMBER(6) PRIMARY KEY, DESCRICAO VARCHAR2(60) NOT NULL"},
    {"VELKO_PCP.MOVIMENTO_CONDENACAO",
     "ID_MOVIMENTO_CONDENACAO NUMBER(10) PRIMARY KEY, ID_LINHA_PRODUCAO NUMBER(10) NOT NULL, "
     "ID_TABELA_PCP NUMBER(10), SEQUENCIAL_PRODUTO NUMBER(10) NOT NULL, "
     "ID_MOTIVO_CONDENACAO NUMBER(6) NOT NULL, DATA_MOVIMENTO DATE NOT NULL, "
     "QUANTIDADE NUMBER(12) NOT NULL, PESO NUMBER(12,3)"},
    {"VELKO_VEN.TIPO_CONSERVACAO",
     "ID_TIPO_CONSERVACAO NUMBER(4) PRIMARY KEY, DESCRICAO VARCHAR2(40) NOT NULL"},
    {"VELKO_VEN.PRODUTO",
     "SEQUENCIAL_PRODUTO NUMBER(10) PRIMARY KEY, CODIGO_PRODUTO NUMBER(10) NOT NULL, "
     "DESCRICAO VARCHAR2(60) NOT NULL, ID_TIPO_CONSERVACAO NUMBER(4), PESO_LIQUIDO NUMBER(12,3), "
     "QUANTIDADE_EMBALAGEM NUMBER(6)"},
    {"VELKO_VEN.ORDEM_VENDA",
     "ID_ORDEM_VENDA NUMBER(10) PRIMARY KEY, CODIGO_EMPRESA NUMBER(4) NOT NULL, "
     "DATA_EMISSAO DATE NOT NULL, ID_DESTINO_ABATE NUMBER(10)"},
};

// The report and condemnation statements select one line and one day; the
// traced head count and the condemnation join look up by line and day and by
// planning table and product.
const char *const Indexes[] = {
    R"(CREATE INDEX "VELKO_PCP.LOTE_ENTRADA_LINHA_PRODUCAO" ON "VELKO_PCP.LOTE_ENTRADA" (ID_LINHA_PRODUCAO, DATA_PRODUCAO))",
    R"(CREATE INDEX "VELKO_PCP.LOTE_ENTRADA_LINHA_ABATE" ON "VELKO_PCP.LOTE_ENTRADA" (ID_LINHA_PRODUCAO, DATA_ABATE))",
    R"(CREATE INDEX "VELKO_PCP.MOVIMENTO_CONDENACAO_LINHA" ON "VELKO_PCP.MOVIMENTO_CONDENACAO" (ID_LINHA_PRODUCAO, DATA_MOVIMENTO))",
    R"(CREATE INDEX "VELKO_PCP.ITEM_TABELA_PCP_TABELA" ON "VELKO_PCP.ITEM_TABELA_PCP" (ID_TABELA_PCP, SEQUENCIAL_PRODUTO))",
    R"(CREATE INDEX "VELKO_PEC.ABATE_LINHA" ON "VELKO_PEC.ABATE" (ID_LINHA_PRODUCAO, DATA_ABATE))",
};

const char *const CompanyState = "VELKO.PKG_VELKO.EMPRESA";

} // namespace

QStringList hostSchemas()
{
    return {QStringLiteral("VELKO"), QStringLiteral("VELKO_FIS"), QStringLiteral("VELKO_PEC"),
            QStringLiteral("VELKO_PCP"), QStringLiteral("VELKO_VEN")};
}

void createTables(oradev::Catalog &catalog)
{
    for (const Table &t : Tables)
        catalog.createTable(QLatin1String(t.name), QLatin1String(t.columns), t.sessionPrivate);
}

void createIndexes(oradev::Catalog &catalog)
{
    for (const char *sql : Indexes)
        catalog.execute(QLatin1String(sql));
    // Full statistics, not a sample: with sampled ones SQLite takes each line's
    // lots as a thousand whatever the day, and answers the report by reading
    // every lot of the line that has a slaughter date (a hundred times slower).
    catalog.execute(QStringLiteral("ANALYZE"));
}

namespace {

// A function has an expression, a procedure its statements.
struct Routine
{
    QString name;
    QStringList parameters;
    QString expression;
    QStringList statements;
};

QList<Routine> routines()
{
    const QString state = QLatin1String(CompanyState);
    return {
        // 0 means no company and is always accepted; any other company must be
        // one the user may see, else the session keeps the company it had.
        {QStringLiteral("VELKO.PKG_VELKO.SET_EMPRESA"),
         {QStringLiteral("P_CODIGO_EMPRESA")},
         {},
         {QStringLiteral(
              "SELECT CASE"
              " WHEN :P_CODIGO_EMPRESA IS NULL"
              " THEN oradev_raise(-20001, 'Empresa não informada.')"
              " WHEN :P_CODIGO_EMPRESA <> 0 AND NOT EXISTS (SELECT 1 FROM "
              "\"VELKO.USUARIO_EMPRESA\" u"
              " WHERE u.USUARIO = oradev_user() AND u.CODIGO_EMPRESA = :P_CODIGO_EMPRESA)"
              " THEN oradev_raise(-20002, oradev_concat('Usuário ', oradev_user(),"
              " ' sem permissão de acesso à empresa ', :P_CODIGO_EMPRESA, '.'))"
              " END"),
          QStringLiteral("SELECT oradev_state_set('%1', CAST(:P_CODIGO_EMPRESA AS INTEGER))")
              .arg(state)}},

        // A session that never chose a company works without one.
        {QStringLiteral("VELKO.PKG_VELKO.GET_EMPRESA"),
         {},
         QStringLiteral("coalesce(oradev_state_get('%1'), 0)").arg(state),
         {}},

        {QStringLiteral("VELKO.PERMISSAO_EMPRESA"),
         {QStringLiteral("P_CODIGO_EMPRESA")},
         QStringLiteral("CASE WHEN EXISTS (SELECT 1 FROM \"VELKO.USUARIO_EMPRESA\" u"
                        " WHERE u.USUARIO = oradev_user()"
                        " AND u.CODIGO_EMPRESA = :P_CODIGO_EMPRESA) THEN 1 ELSE 0 END"),
         {}},

        {QStringLiteral("VELKO.SET_NLS_PARAMETERS"),
         {},
         {},
         {QStringLiteral("SELECT oradev_nls_set('NLS_NUMERIC_CHARACTERS', ',.')"),
          QStringLiteral("SELECT oradev_nls_set('NLS_DATE_FORMAT', 'DD/MM/YYYY')")}},

        // The inspection number, a hyphen, the two-digit year and the day of
        // the year: SIF 2543 on 14/12/2026 gives "2543-26348", the Julian-date
        // lot code that the plant's labels carry. The company does not change
        // the code.
        {QStringLiteral("VELKO_PCP.PKG_PARAMETROS.FORMATA_COD_RASTREABILIDADE"),
         {QStringLiteral("P_CODIGO_EMPRESA"), QStringLiteral("P_SIF"),
          QStringLiteral("P_DATA_ABATE")},
         QStringLiteral("CASE WHEN :P_SIF IS NULL OR :P_DATA_ABATE IS NULL THEN NULL"
                        " ELSE oradev_concat(:P_SIF, '-', substr(strftime('%Y', :P_DATA_ABATE), 3),"
                        " strftime('%j', :P_DATA_ABATE))"
                        " END"),
         {}},

        // Heads slaughtered for traced markets on the line that day; the time
        // of day of the argument does not matter, as with TRUNC in the host's
        // code.
        {QStringLiteral("VELKO_PEC.PKG_ORDEM_COMPRA_GADO.TOTAL_ABATIDO_RASTREADO"),
         {QStringLiteral("P_ID_LINHA_PRODUCAO"), QStringLiteral("P_DATA")},
         QStringLiteral("(SELECT coalesce(sum(a.QUANTIDADE_CABECAS), 0)"
                        " FROM \"VELKO_PEC.ABATE\" a"
                        " WHERE a.ID_LINHA_PRODUCAO = :P_ID_LINHA_PRODUCAO"
                        " AND a.DATA_ABATE = substr(:P_DATA, 1, 10) || ' 00:00:00'"
                        " AND a.RASTREADO = 1)"),
         {}},
    };
}

} // namespace

QStringList routineNames()
{
    QStringList names;
    for (const Routine &r : routines())
        names.append(r.name);
    return names;
}

void createRoutines(oradev::Catalog &catalog)
{
    for (const Routine &r : routines()) {
        if (r.statements.isEmpty())
            catalog.createFunction(r.name, r.parameters, r.expression);
        else
            catalog.createProcedure(r.name, r.parameters, r.statements);
    }
}

void createRole(oradev::Catalog &catalog, const QString &rolePassword)
{
    catalog.createRole(QLatin1String(RoleName), rolePassword);
    // As a plant's role: the module reads the host's tables and writes only
    // its key list.
    for (const QString &schema : hostSchemas())
        catalog.grantSchemaRead(schema, QLatin1String(RoleName));
    catalog.grantTableWrite(QStringLiteral("VELKO.CLAUSULA_IN"), QLatin1String(RoleName));
}

void createSchema(oradev::Catalog &catalog, const QString &rolePassword)
{
    createTables(catalog);
    createIndexes(catalog);
    createRoutines(catalog);
    createRole(catalog, rolePassword);
}

void createUser(oradev::Catalog &catalog, const QString &name, const QString &password,
                const QList<int> &companies)
{
    catalog.createUser(name, password);
    catalog.grantRole(QLatin1String(RoleName), name);
    const QString user = name.toUpper();
    for (int company : companies) {
        catalog.execute(QStringLiteral("INSERT INTO \"VELKO.USUARIO_EMPRESA\" VALUES ('%1', %2)")
                            .arg(QString(user).replace(QLatin1Char('\''), QLatin1String("''")))
                            .arg(company));
    }
}

} // namespace devdb
