/*
 * Takes Oracle statements with (+) outer join marks through tokenize, Parser, tableSources and
 * planJoins, and compares the join plan with an expected text. plan() folds a plan, an absent plan
 * and an Oracle error into one string, so a data row can expect any of the three. source() cuts
 * conditions back out of the statement, so they keep their original case and blanks while table
 * aliases appear in upper case. A separate test checks the table list that planning starts from.
 */
#include "platform/oradev/JoinPlan.h"
#include "platform/oradev/SqlLexer.h"
#include "platform/oradev/SqlParser.h"

#include <QTest>

using namespace oradev::sql;

namespace {

// A condition by its text in the statement.
QString source(const QString &text, const QList<Token> &tokens, const Expr &e)
{
    // Both token indexes are inclusive, so the slice runs from the first token's start to the last
    // token's end. The text must be the very string that was tokenized, or the offsets point
    // elsewhere.
    const Token &first = tokens.at(e.firstToken);
    const Token &last = tokens.at(e.lastToken);
    return text.mid(first.offset, last.offset + last.length - first.offset);
}

// "A, C | B ON cond AND cond | WHERE cond AND cond", tables by alias, or the
// error's message, or "as written" when nothing is planned.
QString plan(const QString &text, const QStringList &enclosing)
{
    try {
        const QList<Token> tokens = tokenize(text);
        Parser parser(tokens);
        const Statement statement = parser.parseStatement();
        const QueryBlock &block = *statement.query->terms.front().block;
        const std::vector<TableSource> tables = tableSources(block);
        // The first callback recognises aliases of enclosing queries, the second knows PKG.F as
        // the sole routine. Both compare exact case, so a row passes "Z" for a z in its statement.
        const JoinNames names{[&](const QString &alias) { return enclosing.contains(alias); },
                              [](const QString &name) { return name == QLatin1String("PKG.F"); }};
        const std::optional<JoinPlan> plan = planJoins(block, tables, names);
        if (!plan)
            return QStringLiteral("as written");
        auto conditions = [&](const std::vector<const Expr *> &list) {
            QStringList parts;
            for (const Expr *e : list)
                parts << source(text, tokens, *e);
            return parts.join(" AND ");
        };
        // The plan names tables by their index in the list given to planJoins. Inner and outer
        // tables are printed in plan order, so a wrong join order fails the comparison.
        QStringList inner;
        for (int i : plan->inner)
            inner << tables.at(size_t(i)).alias;
        QStringList parts = {inner.join(", ")};
        for (const JoinPlan::OuterJoin &join : plan->outer)
            parts << tables.at(size_t(join.table)).alias + " ON " + conditions(join.on);
        if (!plan->where.empty())
            parts << "WHERE " + conditions(plan->where);
        return parts.join(" | ");
    } catch (const oradev::OraError &e) {
        return e.message();
    }
}

} // namespace

class TestJoinPlan : public QObject
{
    Q_OBJECT

private slots:
    void tableSourcesNameEveryTable();
    void plans_data();
    void plans();
};

void TestJoinPlan::tableSourcesNameEveryTable()
{
    // Without an alias the last part of the name serves, in upper case; with one, as in t.b x, the
    // qualified name is empty. The subquery still takes an entry, and the second t.a is not
    // merged, so positions match the FROM list.
    const QList<Token> tokens =
        tokenize("select 1 from t.a, s.a, t.b x, (select 1 from dual), t.a, dual");
    Parser parser(tokens);
    const Statement statement = parser.parseStatement();
    QStringList got;
    for (const TableSource &t : tableSources(*statement.query->terms.front().block))
        got << t.alias + "/" + t.qualified;
    QCOMPARE(got, (QStringList{"A/T.A", "S.A/S.A", "X/", "/", "T.A/T.A", "DUAL/DUAL"}));
}

void TestJoinPlan::plans_data()
{
    QTest::addColumn<QString>("oracle");
    QTest::addColumn<QStringList>("enclosing");
    QTest::addColumn<QString>("expected");

    const QStringList none;
    QTest::newRow("no mark leaves FROM and WHERE as written")
        << "select 1 from t.a a, t.b b where a.id = b.a_id" << none << "as written";
    QTest::newRow("no WHERE") << "select 1 from t.a a" << none << "as written";
    QTest::newRow("one outer table") << "select 1 from t.a a, t.b b where a.id = b.a_id(+)" << none
                                     << "A | B ON a.id = b.a_id(+)";
    QTest::newRow("outer table first in FROM, blank before the mark")
        << "select 1 from t.b b, t.a a where b.a_id (+) = a.id" << none
        << "A | B ON b.a_id (+) = a.id";
    // C reads b and B reads a, so the order A, B, C follows from the marks and reverses FROM.
    QTest::newRow("a chain joins each table after the one it reads")
        << "select 1 from t.c c, t.b b, t.a a where b.id = c.b_id(+) and a.id = b.a_id(+)" << none
        << "A | B ON a.id = b.a_id(+) | C ON b.id = c.b_id(+)";
    // The unmarked test on b has to stay in WHERE. In ON it would only decide which b rows match,
    // and an a row whose b.y is not null would come back with nulls instead of being dropped.
    QTest::newRow("several conditions on one table; unmarked ones filter after the join")
        << "select 1 from t.a a, t.b b where a.id = b.a_id(+) and b.y is null and b.k(+) = 'k'"
           " and a.x = 'a1'"
        << none << "A | B ON a.id = b.a_id(+) AND b.k(+) = 'k' | WHERE b.y is null AND a.x = 'a1'";
    QTest::newRow("nested AND and parentheses are one list")
        << "select 1 from t.a a, t.b b where (a.id = b.a_id(+) and (b.k(+) = 'k')) and 1 = 1"
        << none << "A | B ON a.id = b.a_id(+) AND b.k(+) = 'k' | WHERE 1 = 1";
    QTest::newRow("inner tables keep their FROM order")
        << "select 1 from t.c c, t.b b, t.a a where a.id = b.a_id(+)" << none
        << "C, A | B ON a.id = b.a_id(+)";
    QTest::newRow("tables by their qualified names")
        << "select 1 from t.a, t.b where t.a.id = t.b.a_id(+)" << none
        << "A | B ON t.a.id = t.b.a_id(+)";
    // The pkg of pkg.f and the z of z.k look like table qualifiers; the callbacks in plan() keep
    // them from being refused as q.x is below.
    QTest::newRow("routines and enclosing tables are no tables of the block")
        << "select 1 from t.a a, t.b b where pkg.f(a.id) = b.a_id(+) and b.k(+) = z.k"
        << QStringList{"Z"} << "A | B ON pkg.f(a.id) = b.a_id(+) AND b.k(+) = z.k";
    QTest::newRow("unqualified column beside one outer table")
        << "select 1 from t.a a, t.b b where a.id = b.a_id(+) and b.k(+) = x" << none
        << "A | B ON a.id = b.a_id(+) AND b.k(+) = x";
    QTest::newRow("subquery outside the ON conditions")
        << "select 1 from t.a a, t.b b where a.id = b.a_id(+) and exists (select 1 from dual)"
        << none << "A | B ON a.id = b.a_id(+) | WHERE exists (select 1 from dual)";

    // What Oracle refuses, with its codes.
    QTest::newRow("mark under OR")
        << "select 1 from t.a a, t.b b where a.id = b.a_id(+) or a.id = 1" << none
        << "ORA-01719: outer join operator (+) not allowed in operand of OR or IN at offset 40";
    QTest::newRow("mark under IN")
        << "select 1 from t.a a, t.b b where b.a_id(+) in (1, 2)" << none << "ORA-01719";
    // Offset 40 is the start of the whole condition here, while in the OR row above it is the
    // marked column b.a_id(+).
    QTest::newRow("two outer tables in one condition")
        << "select 1 from t.a a, t.b b, t.c c where a.id = b.a_id(+) + c.b_id(+)" << none
        << "ORA-01468: a predicate may reference only one outer-joined table at offset 40";
    // C must follow b and B must follow c, so no join order satisfies both marks.
    QTest::newRow("tables outer-joined to each other")
        << "select 1 from t.a a, t.b b, t.c c where a.id = c.id and b.id = c.b_id(+)"
           " and c.id = b.a_id(+)"
        << none << "ORA-01416: two tables cannot be outer-joined to each other";
    QTest::newRow("mark against a subquery")
        << "select 1 from t.a a, t.b b where b.a_id(+) = (select 1 from dual)" << none
        << "ORA-01799";
    QTest::newRow("mark on a correlation column")
        << "select 1 from t.b b where b.a_id = z.id(+)" << QStringList{"Z"}
        << "ORA-01705: an outer join cannot be specified on a correlation column at offset 35";
    // The qualifier is refused even though the statement has no mark and would otherwise stay as
    // written.
    QTest::newRow("unknown qualifier") << "select 1 from t.a a where q.x = 1" << none
                                       << "ORA-00904: \"Q\".\"X\": invalid identifier";

    // Marks the translator cannot place.
    QTest::newRow("mark on an unqualified column among several tables")
        << "select 1 from t.a a, t.b b where a.id = a_id(+)" << none
        << "ORA-03001: unimplemented feature: (+) on an unqualified column at offset 40";
    // With B and C both outer, id might be a column of B, which would then have to be joined
    // before C; the order cannot be told from the text.
    QTest::newRow("unqualified column beside two outer tables")
        << "select 1 from t.a a, t.b b, t.c c where a.id = b.a_id(+) and id = c.b_id(+)" << none
        << "ORA-03001: unimplemented feature: unqualified column in an outer join condition at "
           "offset 0";
    QTest::newRow("no inner table") << "select 1 from t.b where a_id(+) = 1" << none
                                    << "ORA-03001: unimplemented feature: outer join without an "
                                       "inner table at offset 0";
}

void TestJoinPlan::plans()
{
    QFETCH(QString, oracle);
    QFETCH(QStringList, enclosing);
    QFETCH(QString, expected);
    const QString got = plan(oracle, enclosing);
    // An expected error is only a prefix, so a row may give just the code, such as "ORA-01719".
    // Plans must match in full.
    if (expected.startsWith("ORA-"))
        QVERIFY2(got.startsWith(expected), qPrintable(got));
    else
        QCOMPARE(got, expected);
}

QTEST_APPLESS_MAIN(TestJoinPlan)
#include "tst_joinplan.moc"
