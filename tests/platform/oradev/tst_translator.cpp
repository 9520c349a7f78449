/*
 * Feeds Oracle statements to oradev::translate() and checks the outcome in two ways. Some tests
 * read the returned Translation itself: its SQLite text, column hints, table names, role or block
 * calls. Others run the statement through the fixture's Database and compare names and values,
 * which shows that the translated text means in SQLite what the original means in Oracle.
 * Statements that must be refused are expected to throw OraError with a given code or message. The
 * tests that use a Database create their own, so data changed in one is not seen by the next.
 */
#include "TranslatorFixture.h"

#include <QTest>

using oradev::OraError;
using oradev::Translation;
using oradev::TypeHint;

namespace {

// Stands in for the catalog when translate() meets a name that could be a routine. Names are
// compared in folded, dotted form, so app.can_see in a statement has to arrive here as
// APP.CAN_SEE. A call in an expression that this function denies ends in ORA-00904.
bool knownRoutine(const QString &name)
{
    return name == QLatin1String("APP.PKG_APP.GET_ID") || name == QLatin1String("APP.CAN_SEE");
}

// Passes no predicate for stable functions, so calls translated this way are not marked as
// callable once per query. The tests that need the marking call translate() themselves.
Translation translated(const QString &oracle)
{
    return oradev::translate(oracle, knownRoutine);
}

using translatorFixture::Database;

} // namespace

// Qt Test pairs the slots by name: X_data() fills a table and X() then runs once per row, reading
// it with QFETCH. Renaming one of a pair without the other leaves the test without its data.
class TestTranslator : public QObject
{
    Q_OBJECT

private slots:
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
    void unseenOrdersLeftOut_data();
    void unseenOrdersLeftOut();
    void dataChanges();
    void fixedCallsOnlyInQueries_data();
    void fixedCallsOnlyInQueries();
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

// Each row is one Oracle expression and its value as text, with <null> for NULL. Several rows read
// t.a, whose contents follow from the expected values here and below: ids 1, 2 and 3, with x being
// a1, a2 and NULL.
void TestTranslator::expressionValues_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("value");

    // Oracle has no empty string apart from NULL, while SQLite keeps the two distinct, so the
    // translator has to turn the literal into NULL.
    QTest::newRow("empty string is NULL") << "''"
                                          << "<null>";
    QTest::newRow("empty string IS NULL") << "case when '' is null then 1 else 0 end"
                                          << "1";
    QTest::newRow("doubled quotes") << "'it''s'"
                                    << "it's";
    // SQLite's || yields NULL as soon as one side is NULL, so the operands cannot be passed
    // through unchanged.
    QTest::newRow("concat skips NULL") << "'A' || NULL"
                                       << "A";
    QTest::newRow("concat chain") << "'a' || 1 || 'b' || null || 'c'"
                                  << "a1bc";
    // SQLite divides two integers as integers and would give 2.
    QTest::newRow("division keeps the fraction") << "10/4"
                                                 << "2.5";
    QTest::newRow("precedence") << "1 + 2 * 3 - 4 / 2"
                                << "5";
    // The blank between the first two minus signs matters, since two in a row start a comment. The
    // sum is 3 + -2 = 1.
    QTest::newRow("unary minus twice") << "- -3 + -(2)"
                                       << "1";
    // Covers a number without leading digits, one with an exponent and one that ends in its point:
    // 0.5 + 1000 + 2.
    QTest::newRow("numbers") << ".5 + 1e3 + 2."
                             << "1002.5";
    // DECODE treats two NULLs as equal. A plain CASE NULL WHEN NULL compares with = and would fall
    // through to 2.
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
                          << "APP_USER";
    // The fixture's clock stands still at this moment, which is what lets a row expect a fixed
    // text for SYSDATE.
    QTest::newRow("sysdate") << "SYSDATE"
                             << "2024-05-17 10:20:30";
    // A date joined to a text goes by NLS_DATE_FORMAT (DD-MON-RR at log-on).
    QTest::newRow("a date joined to a text") << "'x' || sysdate || date '2024-01-02'"
                                             << "x17-MAY-2402-JAN-24";
    QTest::newRow("searched case") << "case when 1 = 2 then 'a' when 2 = 2 then 'b' end"
                                   << "b";
    QTest::newRow("simple case") << "case 2 when 1 then 'a' when 2 then 'b' else 'c' end"
                                 << "b";
    QTest::newRow("scalar subquery") << "(select max(x) from t.a)"
                                     << "a2";
    // Oracle reads position 0 as 1. SQLite's substr counts the place before the first character
    // and would return only "a".
    QTest::newRow("substr from 0") << "substr('abcdef', 0, 2)"
                                   << "ab";
    // SQLite gives an empty string here, which has to become NULL for the same reason as the
    // literal ''.
    QTest::newRow("substr to empty is NULL") << "substr('abc', 5)"
                                             << "<null>";
    // SQLite's replace() returns NULL when one of its arguments is NULL, so this row and the next
    // need handling of their own.
    QTest::newRow("replace with NULL removes") << "replace('a-b-c', '-', null)"
                                               << "abc";
    QTest::newRow("replace of NULL changes nothing") << "replace('a-b', null, 'x')"
                                                     << "a-b";
    // The half goes up; rounding half to even would give 2.34.
    QTest::newRow("round") << "round(2.345, 2)"
                           << "2.35";
    QTest::newRow("greatest with NULL") << "greatest(1, null, 3)"
                                        << "<null>";
    // With a single argument SQLite's min() is an aggregate over rows, so LEAST(7) cannot simply
    // become min(7).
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
    // The text is the six results in turn over t.a: 3 rows, 2 non-NULL x, sum 6, average 2,
    // minimum a1 and 2 distinct x.
    QTest::newRow("aggregates")
        << "(select count(*) || count(x) || sum(id) || avg(id) || min(x) || count(distinct x)"
           " from t.a)"
        << "3262a12";
    // Month and day are written without leading zeros and come back padded, with midnight added
    // because an Oracle DATE carries a time.
    QTest::newRow("date literal") << "DATE '2024-5-7'"
                                  << "2024-05-07 00:00:00";
    // The line break ends the -- comment. Without it the second operand and the FROM clause would
    // be swallowed too.
    QTest::newRow("comments and hints") << "/*+ hint */ 1 -- rest\n + /* x */ 1"
                                        << "2";
    // The conditions are joined by AND and each is true, so a single mistranslated one turns the
    // answer into "no".
    QTest::newRow("like, in, between, exists")
        << "case when 'abc' like 'a%' and 'abc' not like 'b%' and 2 in (1, 2) and 3 not in (1, 2)"
           " and 2 between 1 and 3 and 4 not between 1 and 3"
           " and exists (select 1 from t.a where id = 1)"
           " and not exists (select 1 from t.a where id = 9)"
           " and 1 in (select id from t.a) then 'yes' else 'no' end"
        << "yes";
    // 1 <> 2 is true but 1 <> NULL is unknown, so the whole condition is unknown and CASE takes
    // the ELSE branch.
    QTest::newRow("NOT IN with NULL in the list matches nothing")
        << "case when 1 not in (2, null) then 'yes' else 'no' end"
        << "no";
    QTest::newRow("comparison with NULL is unknown")
        << "case when null = null then 'yes' else 'no' end"
        << "no";
    // The column is written as plain x elsewhere and folds to X, so the quoted upper-case form has
    // to find the same column.
    QTest::newRow("quoted name keeps case, unquoted folds")
        << "(select \"X\" from t.a where id = 1)"
        << "a1";
}

void TestTranslator::expressionValues()
{
    QFETCH(QString, expression);
    QFETCH(QString, value);
    Database db;
    // FROM DUAL is added here because the translator refuses a SELECT without FROM, as the "no
    // FROM" row of errors_data() shows.
    QCOMPARE(db.scalar("select " + expression + " from dual"), value);
}

// Callers look columns up by the names Oracle would report, so the translated query must carry
// them even where SQLite would choose others.
void TestTranslator::resultColumnNames_data()
{
    QTest::addColumn<QString>("oracle");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("aliases fold unless quoted")
        << "select a.id codigo, a.x \"Descrição\", a.x as Nome from t.a a"
        << QStringList{"CODIGO", "Descrição", "NOME"};
    // A qualified column is reported by its last part only, so t.a.id and a.id both come out as
    // ID.
    QTest::newRow("columns by their own name")
        << "select a.id, x, t.a.id from t.a" << QStringList{"ID", "X", "ID"};
    // An unaliased expression is named by its own text with blanks removed and letters in upper
    // case. That reaches into string literals as well: 'ab' || x is reported as 'AB'||X.
    QTest::newRow("expressions by their text")
        << "select sum( 1 ), count(*), 'ab' || x, nvl(x , 'y') , - id from t.a group by x, id"
        << QStringList{"SUM(1)", "COUNT(*)", "'AB'||X", "NVL(X,'Y')", "-ID"};
    QTest::newRow("aggregate with alias")
        << "select sum(z.id) quantidade from t.a z" << QStringList{"QUANTIDADE"};
    // The names have to pass through two levels of star, including ID+1, which no one gave as an
    // alias.
    QTest::newRow("star over inline views keeps Oracle names")
        << "select v.* from (select w.* from (select id codigo, x \"Nome\", id + 1 from t.a) w) v"
        << QStringList{"CODIGO", "Nome", "ID+1"};
    // No blanks surround the parentheses, so the words have to be told apart without them.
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

// Hints are worked out from the expression alone, without running it. A plain column such as x
// gives Unknown, and nvl(x, 0) stays Unknown in spite of its numeric default. DECODE, CASE and
// NVL2 take theirs from the results, not from the value tested, and NULL results do not count
// against a known one.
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
    // The thirteen hints stand in select-list order, so an expression added above needs its hint
    // at the same place here.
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
    // The three tables of the FROM list come first and T.C, read by a subquery of the select list,
    // after them. The second mention of t.a, inside EXISTS, adds no entry.
    QTest::newRow("each once, in order of writing")
        << "select a.id, (select count(*) from t.c) from t.a a, t.b b, app.key_list"
           " where exists (select 1 from t.a)"
        << QStringList{"T.A", "T.B", "APP.KEY_LIST", "T.C"};
    // A length of 0 makes the result NULL whatever the subquery returns, yet T.A must still be
    // reported, or the check on visible tables would pass it by.
    QTest::newRow("SUBSTR cut to NULL")
        << "select substr((select x from t.a), 1, 0) from dual" << QStringList{"T.A"};
}

void TestTranslator::tablesNamed()
{
    QFETCH(QString, oracle);
    QFETCH(QStringList, tables);
    QCOMPARE(translated(oracle).tables, tables);
}

// Rows are written as their cells joined by blanks. The expected values show what the tables hold:
// b rows 10 and 11 belong to a rows 1 and 2, only row 10 has k = 'k', and the one matching c row
// belongs to b row 10.
void TestTranslator::outerJoinsKeepUnmatchedRows_data()
{
    QTest::addColumn<QString>("oracle");
    QTest::addColumn<QStringList>("rows");

    QTest::newRow("one table")
        << "select a.id, b.y from t.a a, t.b b where a.id = b.a_id(+) order by a.id"
        << QStringList{"1 b1", "2 b2", "3 <null>"};
    // A LEFT JOIN needs the table whose rows are kept on its left, so the order of the FROM list
    // cannot be taken over as written.
    QTest::newRow("outer table first in FROM, blank before the mark")
        << "select a.id, b.y from t.b b, t.a a where b.a_id (+) = a.id order by 1"
        << QStringList{"1 b1", "2 b2", "3 <null>"};
    // The tables are listed in reverse: a has to be joined first, then b, then c. For a row 3,
    // b.id is already NULL, so the second join finds nothing either and both columns stay NULL.
    QTest::newRow("chain through three tables")
        << "select a.id, b.id, c.z from t.c c, t.b b, t.a a"
           " where a.id = b.a_id(+) and b.id = c.b_id(+) order by a.id"
        << QStringList{"1 10 c1", "2 11 <null>", "3 <null> <null>"};
    // The marked comparison with a constant belongs to the join. Row 2 has a partner whose k
    // differs, so it keeps its place with NULL; as a filter after the join the condition would
    // drop rows 2 and 3.
    QTest::newRow("two conditions on one table, one against a constant")
        << "select a.id, b.y from t.a a, t.b b where a.id = b.a_id(+) and b.k(+) = 'k' order by "
           "a.id"
        << QStringList{"1 b1", "2 <null>", "3 <null>"};
    // This is the opposite case: moved into the join, the unmarked condition would let rows 1 and
    // 2 through with NULL.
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
    // The comparison depends on row order. The two queries without ORDER BY return a single row,
    // so their result cannot vary.
    QCOMPARE(got, rows);
}

void TestTranslator::ordering_data()
{
    QTest::addColumn<QString>("oracle");
    QTest::addColumn<QStringList>("values");

    // SQLite sorts NULL as the smallest value, first when ascending and last when descending.
    // Oracle does the reverse, so the translation has to state the placement.
    QTest::newRow("ascending puts NULL last")
        << "select x from t.a order by x" << QStringList{"a1", "a2", "<null>"};
    QTest::newRow("descending puts NULL first")
        << "select x from t.a order by x desc" << QStringList{"<null>", "a2", "a1"};
    QTest::newRow("NULLS FIRST as written")
        << "select x from t.a order by x asc nulls first" << QStringList{"<null>", "a1", "a2"};
    QTest::newRow("by alias") << "select id * -1 neg from t.a order by neg"
                              << QStringList{"-3", "-2", "-1"};
    // Position 2 is id, which runs 3, 2, 1 when descending; the x values shown follow from that.
    QTest::newRow("by position") << "select x, id from t.a order by 2 desc"
                                 << QStringList{"<null>", "a2", "a1"};
    // SQLite does not accept ORDER BY directly inside a branch of a compound query, so each branch
    // needs wrapping while the order of its rows is kept. The condition id < 3 leaves out the NULL
    // row.
    QTest::newRow("ORDER BY inside UNION ALL branches")
        << "(select x from t.a where id < 3 order by x desc) union all"
           " (select y from t.b order by y)"
        << QStringList{"a2", "a1", "b1", "b2"};
    // SQLite spells this operator EXCEPT. The ids 1, 2 and 3 without the a_ids 1 and 2 leave 3.
    QTest::newRow("MINUS") << "select id from t.a minus select a_id from t.b" << QStringList{"3"};
    QTest::newRow("INTERSECT, ordered")
        << "select id from t.a intersect select a_id from t.b order by 1 desc"
        << QStringList{"2", "1"};
    // The first branch yields 1 three times and the second once more; UNION has to reduce the four
    // rows to one.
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

// A view's ORDER BY costs a sort in SQLite even when the query above groups
// or sorts its rows again; it is left out then, and only then.
void TestTranslator::unseenOrdersLeftOut_data()
{
    // The column "sorts" is the number of ORDER BY clauses expected in the SQLite text, and
    // "values" holds the first column of the result.
    QTest::addColumn<QString>("oracle");
    QTest::addColumn<int>("sorts");
    QTest::addColumn<QStringList>("values");

    QTest::newRow("the result's own order")
        << "select x from t.a order by x" << 1 << QStringList{"a1", "a2", "<null>"};
    // Nothing above the view arranges its rows again, so its order is visible in the result and
    // has to stay.
    QTest::newRow("a view whose rows come as they are")
        << "select v.x from (select x from t.a order by x desc) v" << 1
        << QStringList{"<null>", "a2", "a1"};
    // Two orders are written and one remains: the outer sort by x decides, and the view's order by
    // id can no longer be seen.
    QTest::newRow("a view sorted again")
        << "select v.x from (select x, id from t.a order by id desc) v order by v.x" << 1
        << QStringList{"a1", "a2", "<null>"};
    // Grouping gives no promise about row order, so the view's sort has no effect worth keeping
    // and the count drops to 0.
    QTest::newRow("a view grouped again")
        << "select v.k from (select nvl(x, 'z') k from t.a order by 1 desc) v group by v.k" << 0
        << QStringList{"a1", "a2", "z"};
    // Three orders are written. The outer one rearranges the rows of both branches, so both inner
    // ones go.
    QTest::newRow("union branches inside a view sorted again")
        << "select u.x from (select p.x from (select x from t.a order by x desc) p union all "
           "select q.y from (select y from t.b order by y desc) q) u order by u.x"
        << 1 << QStringList{"a1", "a2", "b1", "b2", "<null>"};
    // These branches have no sort above them, so both orders show in the result and both are kept.
    QTest::newRow("union branches that reach the result")
        << "(select x from t.a where id < 3 order by x desc) union all"
           " (select y from t.b order by y)"
        << 2 << QStringList{"a2", "a1", "b1", "b2"};
    // The view inside EXISTS is grouped again and loses its order, which leaves the ORDER BY id at
    // the end. The subquery does not depend on the outer row and finds rows, so the three ids come
    // back.
    QTest::newRow("views in a subquery of a condition")
        << "select id from t.a where exists (select 1 from (select y from t.b order by y) w "
           "where w.y is not null group by w.y) order by id"
        << 1 << QStringList{"1", "2", "3"};
    // SQLite checks the names of the text it is given: an order whose
    // columns are read nowhere else stays, so a wrong name still fails.
    QTest::newRow("an order that alone names a column")
        << "select v.k from (select nvl(x, 'z') k from t.a order by id) v group by v.k" << 1
        << QStringList{"a1", "a2", "z"};
    // The order stays in the text so that SQLite still refuses the unknown column; leaving it out
    // would turn a failing statement into a working one.
    QTest::newRow("a wrong name")
        << "select v.k from (select nvl(x, 'z') k from t.a order by nosuch) v group by v.k" << 1
        << QStringList{"<error>"};
    // The view has one column, so position 2 is invalid and has to fail in the same way as a wrong
    // name.
    QTest::newRow("a position beyond the select list")
        << "select v.k from (select nvl(x, 'z') k from t.a order by 2) v group by v.k" << 1
        << QStringList{"<error>"};
}

void TestTranslator::unseenOrdersLeftOut()
{
    QFETCH(QString, oracle);
    QFETCH(int, sorts);
    QFETCH(QStringList, values);
    const Translation t = translated(oracle);
    // Counted in the text of a separate translation, since the rows alone cannot show whether a
    // needless sort was done. The blanks around the words are part of the pattern.
    QCOMPARE(t.sqlite.count(QStringLiteral(" ORDER BY ")), sorts);
    Database db;
    QStringList got;
    // A statement that SQLite refuses is recorded as a value, so rows that expect a failure share
    // the comparison at the end.
    try {
        for (const QStringList &row : db.run(oracle).rows)
            got << row.front();
    } catch (const std::runtime_error &) {
        got << QStringLiteral("<error>");
    }
    // The match is on the exact ending of the statement. A new row that groups by another name is
    // not sorted here and would be compared in whatever order SQLite returns.
    if (oracle.endsWith(QLatin1String("group by v.k")))
        got.sort(); // a grouped result comes in no promised order
    QCOMPARE(got, values);
}

// The steps share one database and build on each other, so their order matters and the expected
// counts include the effect of earlier steps.
void TestTranslator::dataChanges()
{
    Database db;
    // The bind is written :Id but supplied as ID, because bind names fold like other names. The
    // row with id 1 becomes id 11 and its x changes from a1 to A1.
    db.run("update t.a z set x = upper(x), id = id + 10 where z.id = :Id", {{"ID", 1}});
    QCOMPARE(db.scalar("select x from t.a where id = 11"), "A1");
    // Only the row with id 3 has no x, so one row joins the one already in t.c.
    db.run("insert into t.c (id, b_id) select id, id from t.a where x is null");
    QCOMPARE(db.scalar("select count(*) from t.c"), "2");
    // The row just inserted was given no z, so it is the one deleted and t.c is back to one row.
    db.run("delete from t.c c where c.z is null");
    // Oracle allows DELETE without FROM; SQLite requires the word.
    db.run("delete t.b");
    // The operands are strings, so + joins them: "1" for t.c followed by "0" for the emptied t.b.
    QCOMPARE(db.scalar("select count(*) from t.c") + db.scalar("select count(*) from t.b"), "10");
    // Checks the text instead of running it: '' has become NULL, :x has become :X, and each value
    // is wrapped together with its table and its position, counted from 1.
    const Translation t = translated("insert into t.a values ('', :x)");
    // Each value goes in as its column holds it.
    QVERIFY2(
        t.sqlite.contains("VALUES (oradev_put(NULL, 'T.A', 1, 0), oradev_put(:X, 'T.A', 2, 0))"),
        qPrintable(t.sqlite));
}

// Calls a query may make once for all its rows are marked as such; a data
// change calls per row, as its rows change under it.
void TestTranslator::fixedCallsOnlyInQueries_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("call");
    QTest::newRow("query") << "SELECT APP.CAN_SEE(:P) FROM DUAL"
                           << "oradev_call_stable('APP.CAN_SEE', :P)";
    // The marking applies inside a nested query too, and with a literal argument as well as a
    // bind.
    QTest::newRow("subquery") << "SELECT 1 FROM DUAL WHERE EXISTS (SELECT 1 FROM DUAL WHERE "
                                 "APP.CAN_SEE(2) = 1)"
                              << "oradev_call_stable('APP.CAN_SEE', 2)";
    // The routine is written without parentheses and still becomes a call, here with only its name
    // as argument.
    QTest::newRow("function not marked") << "SELECT APP.PKG_APP.GET_ID FROM DUAL"
                                         << "oradev_call('APP.PKG_APP.GET_ID')";
    // CAN_SEE counts as stable here as well; the kind of statement is what keeps the call
    // unmarked.
    QTest::newRow("delete") << "DELETE APP.KEY_LIST WHERE KEY = APP.CAN_SEE(1)"
                            << "oradev_call('APP.CAN_SEE', 1)";
    // The call stands in a SELECT, but that SELECT feeds an INSERT, so the rule for data changes
    // applies to it.
    QTest::newRow("insert from a query")
        << "INSERT INTO APP.KEY_LIST (KEY) SELECT APP.CAN_SEE(1) FROM DUAL"
        << "oradev_call('APP.CAN_SEE', 1)";
}

void TestTranslator::fixedCallsOnlyInQueries()
{
    QFETCH(QString, sql);
    QFETCH(QString, call);
    // The answer is the same for each row of the table, so for CAN_SEE the difference between
    // marked and unmarked comes from the statement alone.
    const auto isStable = [](const QString &name) { return name == QLatin1String("APP.CAN_SEE"); };
    const Translation t = oradev::translate(sql, knownRoutine, isStable);
    // The two call forms cannot be mistaken for each other: "oradev_call(" does not occur in
    // "oradev_call_stable(".
    QVERIFY2(t.sqlite.contains(call), qPrintable(t.sqlite));
    // Without the catalog's word, every call runs per row.
    const Translation plain = oradev::translate(sql, knownRoutine);
    QVERIFY2(!plain.sqlite.contains("oradev_call_stable"), qPrintable(plain.sqlite));
}

// An error of 0 means the statement must translate. Otherwise the number is the expected Oracle
// code, and role and password are left empty because they are not compared.
void TestTranslator::setRole_data()
{
    QTest::addColumn<QString>("oracle");
    QTest::addColumn<QString>("role");
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("error");

    // The unquoted password keeps its mixed case, unlike an unquoted role name, which the next row
    // shows being folded.
    QTest::newRow("role and password") << "SET ROLE APP_USER IDENTIFIED BY Segr3do"
                                       << "APP_USER"
                                       << "Segr3do" << 0;
    QTest::newRow("folded role, quoted password") << "set role app_user identified by \"pa ss\""
                                                  << "APP_USER"
                                                  << "pa ss" << 0;
    QTest::newRow("quoted role keeps case") << "SET ROLE \"Papel\""
                                            << "Papel"
                                            << "" << 0;
    QTest::newRow("password missing") << "SET ROLE APP_USER IDENTIFIED BY"
                                      << ""
                                      << "" << 988;
    QTest::newRow("BY missing") << "SET ROLE APP_USER IDENTIFIED x"
                                << ""
                                << "" << 924;
    QTest::newRow("role missing") << "SET ROLE"
                                  << ""
                                  << "" << 922;
    QTest::newRow("trailing words") << "SET ROLE R IDENTIFIED BY p q"
                                    << ""
                                    << "" << 933;
    // The semicolon is not part of a statement sent to the server, so it is refused as an invalid
    // character and not ignored as an end mark.
    QTest::newRow("trailing semicolon") << "SET ROLE R IDENTIFIED BY p;"
                                        << ""
                                        << "" << 911;
    // NONE is not taken for the name of a role. It is refused as unimplemented, like other SET
    // statements.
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
        // Comes first so that a statement that translated against expectation fails here, before
        // its fields are compared with the row's empty texts.
        QCOMPARE(error, 0);
        QCOMPARE(t.kind, Translation::Kind::SetRole);
        QCOMPARE(t.role, role);
        QCOMPARE(t.rolePassword, password);
    } catch (const OraError &e) {
        QVERIFY2(error != 0, qPrintable(e.message()));
        QCOMPARE(e.code(), error);
    }
}

// A row expects either a list of calls or an error fragment. An empty error says that the block
// must translate.
void TestTranslator::blocks_data()
{
    QTest::addColumn<QString>("oracle");
    QTest::addColumn<QStringList>("calls"); // "ROUTINE(arg, arg)"
    QTest::addColumn<QString>("error");

    QTest::newRow("without arguments")
        << "BEGIN APP.SET_UP; END;" << QStringList{"APP.SET_UP()"} << "";
    QTest::newRow("bind argument")
        << "BEGIN APP.PKG_APP.SET_ID(:id); END;" << QStringList{"APP.PKG_APP.SET_ID(:ID)"} << "";
    // Routines that knownRoutine() denies are accepted as statements of a block. The quoted "Pkg"
    // keeps its case while p folds to P, the quote inside the literal stays doubled, and the name
    // after END is allowed.
    QTest::newRow("several calls, unknown routine, literals")
        << "begin\n  app.x(1, 'a''b', null, -2.5);\n  \"Pkg\".p();\nend app_block;"
        << QStringList{"APP.X(1, 'a''b', NULL, -2.5)", "Pkg.P()"} << "";
    // The outer routine stays a block call, while the function in its argument becomes an SQL call
    // that has to be evaluated first.
    QTest::newRow("function call as argument")
        << "BEGIN APP.PKG_APP.SET_ID(APP.PKG_APP.GET_ID); END;"
        << QStringList{"APP.PKG_APP.SET_ID(oradev_call('APP.PKG_APP.GET_ID'))"} << "";
    // Lines and columns count from 1: in "BEGIN x := 1" the assignment sign is the ninth
    // character.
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
    // A bare name in an argument can be neither a column nor a declared variable here, so it is
    // reported in its folded form.
    QTest::newRow("undeclared variable as argument")
        << "BEGIN p(codigo); END;" << QStringList()
        << "PLS-00201: identifier 'CODIGO' must be declared";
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
        // The text is shown when a block that should have been refused was translated.
        QVERIFY2(error.isEmpty(), "translated");
        QCOMPARE(t.kind, Translation::Kind::Block);
        QStringList got;
        // Rebuilds each call in the form used by the table, with empty parentheses when there are
        // no arguments.
        for (const oradev::BlockCall &c : t.calls)
            got << c.routine + "(" + c.argumentsSql.join(", ") + ")";
        QCOMPARE(got, calls);
    } catch (const OraError &e) {
        // An unexpected exception fails here and shows its own message, which a bare comparison
        // would hide.
        QVERIFY2(!error.isEmpty(), qPrintable(e.message()));
        QVERIFY2(e.message().contains(error), qPrintable(e.message()));
    }
}

// The second column is a fragment looked for in the error's message, so rows may give only the
// code, or also the text and offset. Offsets count from 0.
void TestTranslator::errors_data()
{
    QTest::addColumn<QString>("oracle");
    QTest::addColumn<QString>("message");

    // Oracle's own codes for what it refuses.
    QTest::newRow("trailing semicolon") << "select 1 from dual;"
                                        << "ORA-00911: invalid character at offset 18";
    QTest::newRow("invalid character") << "select 1 ? from dual"
                                       << "ORA-00911";
    // The name is put together with QChar(0) because a NUL written inside a C string literal would
    // end the text there. It stands at index 9, after select, a blank, the quote and a.
    QTest::newRow("NUL inside a quoted name") << QString("select \"a") + QChar(0) + "b\" from dual"
                                              << "ORA-00911: invalid character at offset 9";
    QTest::newRow("unterminated string") << "select 'abc from dual"
                                         << "ORA-01756";
    QTest::newRow("unterminated comment") << "select 1 from dual /* x"
                                          << "ORA-01742";
    QTest::newRow("empty quoted name") << "select \"\" from dual"
                                       << "ORA-01741";
    // 129 letters are one more than Oracle's limit of 128 for a name.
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
    // Oracle SQL has no truth values in a select list, so the expression ends after the first 1
    // and FROM is expected where = stands.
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
        << "select app.pkg.f(1) from dual"
        << "ORA-00904: \"APP\".\"PKG\".\"F\": invalid identifier";
    // The same shape as the known APP.PKG_APP.GET_ID, but knownRoutine() denies this name, so it
    // is not turned into a call.
    QTest::newRow("unknown bare routine")
        << "select app.pkg_app.nada from dual"
        << "ORA-00904: \"APP\".\"PKG_APP\".\"NADA\": invalid identifier";
    QTest::newRow("unknown qualifier") << "select q.x from t.a a"
                                       << "ORA-00904: \"Q\".\"X\": invalid identifier";
    // The length of 0 settles the result as NULL, yet the argument still has to be checked, or the
    // unknown function would go unnoticed.
    QTest::newRow("unknown function where SUBSTR gives NULL")
        << "select substr(foo(1), 1, 0) from dual"
        << "ORA-00904: \"FOO\": invalid identifier";
    QTest::newRow("wrong argument count") << "select nvl(1) from dual"
                                          << "ORA-00909";
    // Offset 7 is where the function's name begins, not where the surplus argument stands.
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
    // The marks require c to be joined after b and b after c, so no order of joins can satisfy
    // both.
    QTest::newRow("outer-joined to each other") << "select 1 from t.a a, t.b b, t.c c where a.id = "
                                                   "c.id and b.id = c.b_id(+) and c.id = b.a_id(+)"
                                                << "ORA-01416";
    QTest::newRow("(+) against a subquery")
        << "select 1 from t.a a, t.b b where b.a_id(+) = (select 1 from dual)"
        << "ORA-01799";
    QTest::newRow("(+) in the select list") << "select b.id(+) from t.b b"
                                            << "ORA-30563";
    // The marked column belongs to the outer query's table, which the subquery cannot join.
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
    QTest::newRow("sequence") << "select app.seq.nextval from dual"
                              << "sequence NEXTVAL";
    QTest::newRow("WITH") << "with v as (select 1 from dual) select * from v"
                          << "WITH clause";
    QTest::newRow("Oracle function not translated") << "select to_char(sysdate) from dual"
                                                    << "function TO_CHAR";
    QTest::newRow("date arithmetic") << "select sysdate + 1 from dual"
                                     << "date arithmetic";
    QTest::newRow("ANY") << "select 1 from dual where 1 = any (select 1 from dual)"
                         << "ANY comparison";
    // The form with two arguments is translated, as expressionValues_data() shows; a third one is
    // refused by name and not dropped.
    QTest::newRow("INSTR with a position") << "select instr('ab', 'b', 2) from dual"
                                           << "INSTR with a position or occurrence at offset 7";
    QTest::newRow("EXCEPT") << "select 1 from dual except select 2 from dual"
                            << "EXCEPT";
    QTest::newRow("q-quote") << "select q'[x]' from dual"
                             << "alternative quoting";
    QTest::newRow("binary float") << "select 1f from dual"
                                  << "binary floating-point";
    // Messages may be assembled with QString::arg(), where a %1 coming from the statement could be
    // taken for a placeholder. The name has to appear unchanged.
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
        // Shows the SQLite text that came out when a statement that must be refused was accepted.
        QFAIL(qPrintable("translated to " + t.sqlite));
    } catch (const OraError &e) {
        QVERIFY2(e.message().contains(message), qPrintable(e.message()));
    }
}

// Deep nesting has to end in an OraError; a recursive parser that used up the stack would take the
// whole test program down with it.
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
    // The parentheses are left open, so the statement is invalid in any case. What counts is that
    // the refusal arrives as an OraError.
    QTest::newRow("function arguments") << "select " + QString("nvl(").repeated(deep) << false;
    QTest::newRow("NOT") << "select 1 from dual where " + QString("not ").repeated(deep) + "1 = 1"
                         << false;
    QTest::newRow("subqueries") << "select " + QString("(select ").repeated(deep) << false;
    // A chain of || is refused at this length although it has no parentheses, unlike the AND chain
    // two rows below.
    QTest::newRow("concatenation")
        << "select 1" + QString(" || 1").repeated(deep) + " from dual" << false;
    QTest::newRow("long AND is flat, not deep")
        << "select 1 from dual where 1 = 1" + QString(" and 1 = 1").repeated(deep) << true;
    // Sets a lower bound: 50 levels of parentheses have to be accepted, while the first row has
    // 5000 refused.
    QTest::newRow("nesting the module could use")
        << "select " + QString(50, '(') + "1" + QString(50, ')') + " from dual" << true;
}

// A long flat AND is no nesting in Oracle; SQLite must take it as well.
void TestTranslator::longConditionsRunOnSqlite()
{
    // Each added condition is true for the ids 1 to 3, since they are greater than 0, -1, -2 and
    // so on. The count therefore stays at the three rows of the outer join. Joined naively, 3000
    // ANDs would form a tree deeper than SQLite's default limit of 1000 for an expression.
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
        // The result is not needed; returning without an exception is what marks the statement as
        // accepted.
        translated(oracle);
        QVERIFY(accepted);
    } catch (const OraError &e) {
        QVERIFY2(!accepted, qPrintable(e.message()));
    }
}

// The tests need no application object or event loop. The generated moc code is included below
// because the Q_OBJECT class is defined in this source and not in a header.
QTEST_APPLESS_MAIN(TestTranslator)
#include "tst_translator.moc"
