// The report's statements, verbatim, through the development driver on the
// hand-made plant, against rows worked out by hand.
#include "../reports/ReportRows.h"
#include "HandFixture.h"
#include "devdb/SqlConsole.h"
#include "reports/ModuleStatements.h"

#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>

using Binds = QList<QPair<QString, QVariant>>;

// Runs the module's statements unchanged on a small plant and compares what they return with rows
// written out in the tests, as text with the fields joined by '|'. Most tests share one session,
// opened by the first slot; productionLines opens its own, because user and working company are
// what varies there. The key list of the shared session is the state that could pass from test to
// test: those that depend on it write it first, and it is emptied after each.
class tst_Statements : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_file;
    QSqlDatabase m_db; // ANA, working company 1

    // The rows as text, fields joined by '|', from the named columns or all.
    static QStringList rows(const QSqlDatabase &db, const char *sql, const Binds &binds = {},
                            const QStringList &columns = {})
    {
        QSqlQuery q(db);
        // A failure returns a marker line and not an empty list, because some tests expect no rows
        // and would otherwise pass on a broken statement.
        if (!q.prepare(QString::fromUtf8(sql))) {
            qWarning() << q.lastError().databaseText();
            return {QStringLiteral("prepare failed")};
        }
        for (const auto &[name, value] : binds)
            q.bindValue(QLatin1Char(':') + name, value);
        if (!q.exec()) {
            qWarning() << q.lastError().databaseText();
            return {QStringLiteral("exec failed")};
        }
        QStringList out;
        while (q.next()) {
            QStringList fields;
            if (columns.isEmpty()) {
                for (int c = 0; c < q.record().count(); ++c)
                    fields.append(devdb::formatField(q.value(c)));
            } else {
                // Read by name, so a test that picks columns does not depend on where the
                // statement puts them.
                for (const QString &column : columns)
                    fields.append(devdb::formatField(q.value(column)));
            }
            out.append(fields.join(QLatin1Char('|')));
        }
        return out;
    }

    // The names come in the statement's own order, and they are there even when no row is
    // returned, as for the user without a permitted offal line.
    static QStringList header(const QSqlDatabase &db, const char *sql, const Binds &binds = {})
    {
        QSqlQuery q(db);
        q.prepare(QString::fromUtf8(sql));
        for (const auto &[name, value] : binds)
            q.bindValue(QLatin1Char(':') + name, value);
        q.exec();
        QStringList names;
        for (int c = 0; c < q.record().count(); ++c)
            names.append(q.record().fieldName(c));
        return names;
    }

    // Key 1 of the key list, written as the report window writes it.
    static void writeKeyList(const QSqlDatabase &db, const QStringList &codes)
    {
        // The old list goes first, so a call replaces the list and an empty one clears it. Key
        // lists are private to a session, so db must be the connection on which the report
        // statement will run.
        QSqlQuery del(db);
        del.prepare(QStringLiteral("DELETE VELKO.CLAUSULA_IN WHERE CHAVE = :Chave"));
        del.bindValue(QStringLiteral(":Chave"), 1);
        QVERIFY2(del.exec(), qPrintable(del.lastError().databaseText()));
        // Codes are stored as given, blanks and repetitions included; destinationFilter has a row
        // for each of these.
        for (const QString &code : codes) {
            QSqlQuery ins(db);
            ins.prepare(QStringLiteral(
                "INSERT INTO VELKO.CLAUSULA_IN ( CHAVE ,\nCARACTER )\nVALUES ( :CHAVE , :DADOS )"));
            ins.bindValue(QStringLiteral(":CHAVE"), 1);
            ins.bindValue(QStringLiteral(":DADOS"), code);
            QVERIFY2(ins.exec(), qPrintable(ins.lastError().databaseText()));
        }
    }

    // The day is fixed at 10 December 2026, the one the expected rows were worked out for. A
    // filter of 1 applies the key list and 0 ignores it.
    static Binds reportBinds(double line, int filter)
    {
        return {{QStringLiteral("ID_LINHA_PRODUCAO"), line},
                {QStringLiteral("DATA_ABATE"), QDate(2026, 12, 10)},
                {QStringLiteral("filtrar_destinos"), filter}};
    }

    // Works on a copy, because reportRowsOfOneLineAndDay still needs the original order
    // afterwards. Sorting goes by character code, and expected lists compared with the result must
    // be written in that order.
    static QStringList sorted(QStringList list)
    {
        list.sort();
        return list;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_file = m_dir.filePath(QStringLiteral("hand.db"));
        handFixture::build(m_file);
        m_db = handFixture::open(m_file, QStringLiteral("ana"), QStringLiteral("ana"),
                                 handFixture::AnaPassword);
        QVERIFY2(m_db.isOpen(), qPrintable(m_db.lastError().text()));
    }

    // Qt Test calls this after each test and also after each data row. The key list lives as long
    // as the session of m_db, so codes written for one row would otherwise still be there for the
    // next.
    void cleanup() { writeKeyList(m_db, {}); }

    void productionLines_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<double>("company");
        QTest::addColumn<QStringList>("expected");
        const QString ana = QStringLiteral("ANA"), beto = QStringLiteral("BETO");
        QTest::newRow("working company's lines first, then by description")
            << ana << handFixture::AnaPassword << 1.0
            << QStringList{"11|1|MIÚDOS A|1", "10|1|MIÚDOS B|1", "12|2|ABC MIÚDOS|2"};
        QTest::newRow("another working company moves its line up")
            << ana << handFixture::AnaPassword << 2.0
            << QStringList{"12|2|ABC MIÚDOS|1", "11|1|MIÚDOS A|2", "10|1|MIÚDOS B|2"};
        QTest::newRow("no working company: all by description")
            << ana << handFixture::AnaPassword << 0.0
            << QStringList{"12|2|ABC MIÚDOS|2", "11|1|MIÚDOS A|2", "10|1|MIÚDOS B|2"};
        // An empty list is the right answer here, not an error; the test's header check still
        // shows that the statement ran.
        QTest::newRow("user without a permitted offal line gets none")
            << beto << handFixture::BetoPassword << 3.0 << QStringList();
    }

    void productionLines()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(double, company);
        QFETCH(QStringList, expected);
        // The data row's name serves as connection name. It differs from row to row and from
        // "ana", so the shared connection m_db is not replaced.
        const QSqlDatabase db =
            handFixture::open(m_file, QString::fromUtf8(QTest::currentDataTag()), user, password,
                              handFixture::RolePassword, company);
        QCOMPARE(header(db, moduleStatements::ProductionLines),
                 (QStringList{"ID_LINHA_PRODUCAO", "CODIGO_EMPRESA", "DESCRICAO", "CAMPO_ORDEM"}));
        QCOMPARE(rows(db, moduleStatements::ProductionLines), expected);
    }

    void reportRowsOfOneLineAndDay()
    {
        const Binds binds = reportBinds(10, 0);
        // Every column the report's layout reads (the fixtures' row shape),
        // by name: the statement may carry others.
        const QStringList columns = header(m_db, moduleStatements::ReportRows, binds);
        // Only the presence of the columns is checked, each by name, so a missing one is printed
        // as the failure message.
        for (const data::FieldDef &field : reportRowFields())
            QVERIFY2(columns.contains(field.name), qPrintable(field.name));

        // These fields tell the rows apart. Most that stay the same through a whole report are
        // left to reportRowsCarryTheLinesInspectionData.
        const QStringList varying = {"CLASSIFICACAO",  "DESTINO",       "DESCRICAO_PRODUTO",
                                     "ORDEM_PRODUCAO", "QUANTIDADE",    "VOLUME",
                                     "PESO",           "DATA_PRODUCAO", "CODIGO_PRODUTO",
                                     "CONSERVACAO",    "SIGLA_DESTINO", "CODIGO_RASTREABILIDADE"};
        const QStringList actual = rows(m_db, moduleStatements::ReportRows, binds, varying);
        // Lots 1 and 2 (no slaughter date) and lot 3 (slaughtered that day)
        // agree in every grouped column: one row with the sums added. Lot 4
        // was made the next day, lot 8 belongs to another plan. Lots without a
        // destination (no order, or an order without one) are "MI". Returns,
        // receptions, other days and other lines are left out.
        const QStringList expected = {
            "-|CHINA|LÍNGUA|900|3|1|6|2026-12-10 00:00:00|503|CONGELADO|CHN|111-26344",
            "-|MI|CORAÇÃO|900|2|1|5.5|2026-12-10 00:00:00|502|-|MI|111-26344",
            "-|MI|FÍGADO|900|4|1|7|2026-12-10 00:00:00|501|RESFRIADO|MI|111-26344",
            "A|UNIÃO EUROPEIA|FÍGADO|900|12|3|30.75|2026-12-10 00:00:00|501|RESFRIADO|UE|111-26344",
            "A|UNIÃO EUROPEIA|FÍGADO|900|4|1|8|2026-12-11 00:00:00|501|RESFRIADO|UE|111-26344",
            "A|UNIÃO EUROPEIA|FÍGADO|901|4|1|12|2026-12-10 00:00:00|501|RESFRIADO|UE|111-26343",
        };
        // The statement orders by classification, destination and product
        // only; rows equal in those may come in any order.
        QCOMPARE(sorted(actual), expected);
        // The first three fields, as in A|UNIÃO EUROPEIA|FÍGADO. Three expected rows share that
        // key and differ only in plan or production day, so their order among themselves is left
        // open.
        auto key = [](const QString &row) { return row.section(QLatin1Char('|'), 0, 2); };
        // Looks at the rows as they came, not at the sorted copy. is_sorted objects only where a
        // key is smaller than the one before it, so equal neighbours pass.
        QVERIFY(
            std::is_sorted(actual.begin(), actual.end(),
                           [&](const QString &a, const QString &b) { return key(a) < key(b); }));
    }

    void reportRowsCarryTheLinesInspectionData_data()
    {
        QTest::addColumn<double>("line");
        QTest::addColumn<QString>("expected");
        QTest::newRow("line with its own number and place")
            << 10.0
            << "Serviço de Inspeção Federal - 111 - Anexo|111-26344|500|M|ANA|10 - MIÚDOS "
               "B|10|2026-12-10 00:00:00|ANA";
        QTest::newRow("line with neither: company's number, city and state")
            << 11.0
            << "Serviço de Inspeção Federal - 100 - Barretos-SP|100-26344|999|M|ANA|11 - MIÚDOS "
               "A|11|2026-12-10 00:00:00|ANA";
        QTest::newRow("line with a place only: company's number")
            << 12.0
            << "Serviço de Inspeção Federal - 200 - Sala 2|200-26344|0|M|ANA|12 - ABC "
               "MIÚDOS|12|2026-12-10 00:00:00|ANA";
    }

    void reportRowsCarryTheLinesInspectionData()
    {
        QFETCH(double, line);
        QFETCH(QString, expected);
        const QStringList actual =
            rows(m_db, moduleStatements::ReportRows, reportBinds(line, 0),
                 {"SIF", "CODIGO_RASTREABILIDADE", "TOTAL_ABATIDO", "TIPO_PROCESSO", "NOME_USUARIO",
                  "LINHA_PRODUCAO", "ID_LINHA_PRODUCAO", "DATA_ABATE", "USUARIO"});
        // Without any row the loop below would check nothing and the test would pass.
        QVERIFY(!actual.isEmpty());
        for (const QString &row : actual) {
            if (row.section(QLatin1Char('|'), 1, 1) == QLatin1String("111-26343"))
                continue; // lot 8's plan is of the day before
            QCOMPARE(row, expected);
        }
    }

    void destinationFilter_data()
    {
        QTest::addColumn<QStringList>("keyList");
        QTest::addColumn<int>("filter");
        QTest::addColumn<QStringList>("expected"); // destination code and product, sorted
        // UE stands three times because the report also groups by plan and by production day: plan
        // 900 on the 10th and on the 11th, and plan 901. A filter on UE must keep all three.
        const QStringList all = {"CHN|LÍNGUA", "MI|CORAÇÃO", "MI|FÍGADO",
                                 "UE|FÍGADO",  "UE|FÍGADO",  "UE|FÍGADO"};
        QTest::newRow("no filter") << QStringList() << 0 << all;
        QTest::newRow("a list without the filter flag is ignored") << QStringList{"UE"} << 0 << all;
        QTest::newRow("one destination")
            << QStringList{"UE"} << 1 << QStringList{"UE|FÍGADO", "UE|FÍGADO", "UE|FÍGADO"};
        // MI is what the statement shows for a lot without a destination. It is not among the
        // markets of destinationPicker, yet the filter has to accept it like any other code.
        QTest::newRow("MI selects exactly the lots without a destination")
            << QStringList{"MI"} << 1 << QStringList{"MI|CORAÇÃO", "MI|FÍGADO"};
        QTest::newRow("two destinations") << QStringList{"MI", "CHN"} << 1
                                          << QStringList{"CHN|LÍNGUA", "MI|CORAÇÃO", "MI|FÍGADO"};
        // The filter asks only whether a code is in the list, so three UE rows stay three however
        // often UE is listed.
        QTest::newRow("a code listed twice does not double rows")
            << QStringList{"UE", "UE"} << 1 << QStringList{"UE|FÍGADO", "UE|FÍGADO", "UE|FÍGADO"};
        QTest::newRow("blanks around a code do not match")
            << QStringList{" UE"} << 1 << QStringList();
        QTest::newRow("a classification's code is no destination")
            << QStringList{"PA"} << 1 << QStringList();
    }

    void destinationFilter()
    {
        QFETCH(QStringList, keyList);
        QFETCH(int, filter);
        QFETCH(QStringList, expected);
        // Written on m_db, the session that runs the report in the next statement, and replaced
        // for every data row.
        writeKeyList(m_db, keyList);
        QCOMPARE(sorted(rows(m_db, moduleStatements::ReportRows, reportBinds(10, filter),
                             {"SIGLA_DESTINO", "DESCRICAO_PRODUTO"})),
                 expected);
    }

    // The filtered results add up to the unfiltered ones. Product 501 has weight 3.5 and quantity
    // 2 under MI and the same again under UE, which makes the 7 and 4 without a filter. The 24 and
    // 6 of CISTICERCOSE appear under CHN alone.
    void condemnationSummary_data()
    {
        QTest::addColumn<QStringList>("keyList");
        QTest::addColumn<int>("filter");
        QTest::addColumn<QStringList>("expected");
        // Movement 1 matches two plan items of its product (to UE and to an
        // order without destination), so it counts once per destination;
        // movement 2 has no weight and its product no package data (0);
        // movements 3 and 4 are identical and count once, their weight
        // estimated as 6 x 12 / 3; movement 5 has no plan ("MI").
        QTest::newRow("no filter")
            << QStringList() << 0
            << QStringList{"501|FÍGADO|ABSCESSO|7|4", "502|CORAÇÃO|ABSCESSO|0|3",
                           "503|LÍNGUA|ABSCESSO|2.25|1", "503|LÍNGUA|CISTICERCOSE|24|6"};
        QTest::newRow("MI") << QStringList{"MI"} << 1
                            << QStringList{"501|FÍGADO|ABSCESSO|3.5|2", "502|CORAÇÃO|ABSCESSO|0|3",
                                           "503|LÍNGUA|ABSCESSO|2.25|1"};
        QTest::newRow("UE") << QStringList{"UE"} << 1 << QStringList{"501|FÍGADO|ABSCESSO|3.5|2"};
        QTest::newRow("CHN") << QStringList{"CHN"} << 1
                             << QStringList{"503|LÍNGUA|CISTICERCOSE|24|6"};
    }

    void condemnationSummary()
    {
        QFETCH(QStringList, keyList);
        QFETCH(int, filter);
        QFETCH(QStringList, expected);
        writeKeyList(m_db, keyList);
        const Binds binds = reportBinds(10, filter);
        QCOMPARE(header(m_db, moduleStatements::CondemnationSummary, binds),
                 (QStringList{"CODIGO_PRODUTO", "DESCRICAO_PRODUTO", "DESCRICAO_CONDENACAO", "PESO",
                              "QUANTIDADE"}));
        // Compared without sorting, so the order is part of the check: by product, and for product
        // 503 ABSCESSO before CISTICERCOSE.
        QCOMPARE(rows(m_db, moduleStatements::CondemnationSummary, binds), expected);
    }

    void classificationLegend()
    {
        // PH is text for printing, where a limit of 5.8 becomes "<= 5,8". LIMITE_PH comes out of
        // formatField with a point, so the two forms differ within one row. The limit 6 has no
        // decimals and looks the same in both.
        QCOMPARE(header(m_db, moduleStatements::ClassificationLegend),
                 (QStringList{"CLASSIFICACAO_RASTREABILIDADE", "DESCRICAO", "PH", "LIMITE_PH"}));
        // The pH limit is written with the session's decimal comma.
        QCOMPARE(rows(m_db, moduleStatements::ClassificationLegend),
                 (QStringList{"A|A - LISTA A|<= 5,8|5.8", "B|B - LISTA B|<= 6|6"}));
    }

    // Three cases have to stay apart: a row holding 1, a row whose flag is NULL, which gives one
    // empty field, and no row at all, which gives an empty list.
    void issueDateFlag_data()
    {
        QTest::addColumn<double>("company");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("prints the issue date") << 1.0 << QStringList{"1"};
        QTest::newRow("null flag") << 2.0 << QStringList{""};
        QTest::newRow("no parameter row") << 3.0 << QStringList();
    }

    void issueDateFlag()
    {
        QFETCH(double, company);
        QFETCH(QStringList, expected);
        QCOMPARE(rows(m_db, moduleStatements::IssueDateFlag,
                      {{QStringLiteral("CODIGO_EMPRESA"), company}}),
                 expected);
    }

    // The fields are SEL, the code, the name and ATIVO. RUS is offered although its ATIVO is 0, so
    // the picker leaves the choice of inactive markets open.
    void destinationPicker_data()
    {
        QTest::addColumn<QStringList>("keyList");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("nothing chosen yet: every market, inactive too")
            << QStringList()
            << QStringList{"0|CHN|CHINA|1", "0|RUS|RÚSSIA|0", "0|UE|UNIÃO EUROPEIA|1"};
        QTest::newRow("chosen ones are not offered again")
            << QStringList{"UE"} << QStringList{"0|CHN|CHINA|1", "0|RUS|RÚSSIA|0"};
        // PA and MI match none of the three markets, so of the listed codes only CHN takes a row
        // away.
        QTest::newRow("codes of other types change nothing")
            << QStringList{"PA", "MI", "CHN"}
            << QStringList{"0|RUS|RÚSSIA|0", "0|UE|UNIÃO EUROPEIA|1"};
    }

    // The key list works here the opposite way from the report's filter: there a listed code is
    // kept, here it drops out of the offer.
    void destinationPicker()
    {
        QFETCH(QStringList, keyList);
        QFETCH(QStringList, expected);
        writeKeyList(m_db, keyList);
        QCOMPARE(header(m_db, moduleStatements::DestinationPicker),
                 (QStringList{"SEL", "Destino", "Descrição", "ATIVO"}));
        QCOMPARE(rows(m_db, moduleStatements::DestinationPicker), expected);
    }
};

// The tests touch only SQL and text, so an application object without a GUI is enough.
QTEST_GUILESS_MAIN(tst_Statements)
#include "tst_statements.moc"
