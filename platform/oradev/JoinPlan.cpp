/*
 * Turns the (+) marks of a WHERE clause into an ordered join plan. tableSources gives the FROM
 * tables the names by which columns reach them, and planJoins works on those: it splits WHERE at
 * its top-level ANDs, lets Analysis note which tables a condition marks and which it reads, then
 * sorts the conditions into ON lists and a remaining filter. Tables are known by their index in
 * the FROM list, so the vector given to planJoins must keep that order. The plan holds bare
 * pointers into the block's WHERE, so the block must outlive it.
 */
#include "JoinPlan.h"

#include "OraError.h"
#include "SqlErrors.h"

#include <QSet>

namespace oradev::sql {

namespace {

// One condition of WHERE's top-level AND, as far as joins care.
struct Conjunct
{
    const Expr *expr = nullptr;
    QSet<int> outer; // tables marked (+)
    QSet<int> refs;  // other tables of this block it reads
    // Set for an unmarked column without a qualifier, whose table cannot be told here; planJoins
    // accepts it in an ON condition only while a single table is outer-joined.
    bool unqualifiedRef = false;
    bool subquery = false;
};

// Looks through parentheses, so a.x = 1 AND (b.y = 2 AND c.z = 3) gives three conditions in
// written order. An OR stays whole, since its operands cannot move to an ON clause separately.
void flattenAnd(const Expr *e, std::vector<const Expr *> &out)
{
    if (e->kind == Expr::Kind::And) {
        for (const ExprPtr &a : e->args)
            flattenAnd(a.get(), out);
    } else if (e->kind == Expr::Kind::Paren) {
        flattenAnd(e->args.front().get(), out);
    } else {
        out.push_back(e);
    }
}

class Analysis
{
public:
    Analysis(const std::vector<TableSource> &tables, const JoinNames &names)
        : m_tables(tables), m_names(names)
    {
    }

    void analyze(const Expr &e, bool underOrIn, Conjunct &c) const;

private:
    int localTable(const Expr &chain, bool &outerScope) const;

    const std::vector<TableSource> &m_tables;
    const JoinNames &m_names;
};

// Adds what one condition marks and reads to c. underOrIn is passed by value, so it holds for the
// operands below an OR or IN and not for their siblings.
void Analysis::analyze(const Expr &e, bool underOrIn, Conjunct &c) const
{
    switch (e.kind) {
    case Expr::Kind::Chain: {
        bool outerScope = false;
        const int table = localTable(e, outerScope);
        if (table == -2)
            return; // a routine
        if (!e.outerJoin) {
            if (table >= 0)
                c.refs.insert(table);
            else if (!outerScope)
                c.unqualifiedRef = true;
            return;
        }
        if (underOrIn)
            failAt(1719,
                   QStringLiteral("outer join operator (+) not allowed in operand of OR or IN"),
                   e.offset);
        if (outerScope)
            failAt(1705,
                   QStringLiteral("an outer join cannot be specified on a correlation column"),
                   e.offset);
        // A marked column without a qualifier is taken for the block's table only where there is
        // just one, hence index 0.
        if (table == -1) {
            if (m_tables.size() != 1)
                unsupported(QStringLiteral("(+) on an unqualified column"), e.offset);
            c.outer.insert(0);
        } else {
            c.outer.insert(table);
        }
        return;
    }
    // The walk stops here, so columns and marks inside the subquery do not count for this block.
    // Its presence alone matters: planJoins refuses it beside a (+).
    case Expr::Kind::Subquery:
    case Expr::Kind::Exists:
        c.subquery = true;
        return;
    case Expr::Kind::Or:
    case Expr::Kind::In:
        underOrIn = true;
        // IN against a query still breaks to the loop below, so its other operands are walked and
        // a (+) among them is refused.
        if (e.query)
            c.subquery = true;
        break;
    default:
        break;
    }
    for (const ExprPtr &a : e.args)
        analyze(*a, underOrIn, c);
}

// The table of this block that a chain reads: its index, -1 when the chain
// is unqualified or names no table of this block (outerScope tells which),
// -2 when it is a routine.
int Analysis::localTable(const Expr &chain, bool &outerScope) const
{
    outerScope = false;
    const QList<Name> &n = chain.names;
    if (n.size() == 1)
        return -1;
    // The order decides what a name means: the block's own aliases hide those of enclosing
    // queries, and both hide a routine.
    if (n.size() == 2) {
        for (size_t i = 0; i < m_tables.size(); ++i) {
            if (!m_tables[i].alias.isEmpty() && m_tables[i].alias == n.front().text)
                return int(i);
        }
        if (m_names.isEnclosingAlias(n.front().text)) {
            outerScope = true;
            return -1;
        }
        if (m_names.isRoutine(dotted(n)))
            return -2;
        invalidIdentifier(n);
    }
    if (m_names.isRoutine(dotted(n)))
        return -2;
    // Only a table without an alias has its qualified name filled in, so a longer chain does not
    // reach a table that was given one. A chain that matches nothing is taken for a column of an
    // enclosing query.
    const QString table = n.at(0).text + u'.' + n.at(1).text;
    for (size_t i = 0; i < m_tables.size(); ++i) {
        if (m_tables[i].qualified == table)
            return int(i);
    }
    outerScope = true;
    return -1;
}

} // namespace

std::vector<TableSource> tableSources(const QueryBlock &block)
{
    std::vector<TableSource> tables;
    for (const TableRef &ref : block.from) {
        TableSource table;
        if (ref.alias) {
            table.alias = ref.alias->text;
        } else if (!ref.query) {
            table.qualified = dotted(ref.table);
            table.alias = ref.table.back().text;
            // FROM HR.EMP, FIN.EMP gets the aliases EMP and FIN.EMP: the first table keeps the
            // short name.
            for (const TableSource &other : tables) {
                if (other.alias == table.alias)
                    table.alias = table.qualified;
            }
        }
        tables.push_back(table);
    }
    return tables;
}

std::optional<JoinPlan> planJoins(const QueryBlock &block, const std::vector<TableSource> &tables,
                                  const JoinNames &names)
{
    std::vector<const Expr *> flat;
    if (block.where)
        flattenAnd(block.where.get(), flat);
    const Analysis analysis(tables, names);
    std::vector<Conjunct> conjuncts;
    bool anyOuter = false;
    for (const Expr *e : flat) {
        Conjunct c;
        c.expr = e;
        analysis.analyze(*e, false, c);
        if (c.outer.size() > 1)
            failAt(1468, QStringLiteral("a predicate may reference only one outer-joined table"),
                   e->offset);
        if (!c.outer.isEmpty() && c.subquery)
            failAt(1799, QStringLiteral("a column may not be outer-joined to a subquery"),
                   e->offset);
        anyOuter = anyOuter || !c.outer.isEmpty();
        conjuncts.push_back(std::move(c));
    }
    if (!anyOuter)
        return std::nullopt;

    const int count = int(tables.size());
    std::vector<QSet<int>> deps(static_cast<size_t>(count));
    std::vector<std::vector<const Expr *>> on(static_cast<size_t>(count));
    JoinPlan plan;
    int outerCount = 0;
    bool unqualified = false;
    for (const Conjunct &c : conjuncts) {
        // An unmarked condition filters after the joins even when it reads an outer-joined table;
        // in an ON clause it would no longer remove rows.
        if (c.outer.isEmpty()) {
            plan.where.push_back(c.expr);
            continue;
        }
        const int t = *c.outer.begin();
        if (on[size_t(t)].empty())
            ++outerCount;
        on[size_t(t)].push_back(c.expr);
        for (int r : c.refs) {
            // A condition may also read its own table unmarked, as in b.x(+) = b.y. Counted as a
            // dependency, that would leave the table waiting for itself.
            if (r != t)
                deps[size_t(t)].insert(r);
        }
        unqualified = unqualified || c.unqualifiedRef;
    }
    // An unqualified column could belong to any table; with one outer-joined
    // table it can only be one joined before it or the table itself.
    if (unqualified && outerCount > 1)
        unsupported(QStringLiteral("unqualified column in an outer join condition"), block.offset);
    if (outerCount == count)
        unsupported(QStringLiteral("outer join without an inner table"), block.offset);

    std::vector<bool> placed(size_t(count), false);
    for (int i = 0; i < count; ++i) {
        if (on[size_t(i)].empty()) {
            plan.inner.push_back(i);
            placed[size_t(i)] = true;
        }
    }
    // Each round takes the first table in FROM order whose dependencies are all placed. For a.id =
    // b.id(+) AND b.k = c.k(+) over a, b, c, table a is inner, b follows as it needs only a, then
    // c. A round that finds none has met a cycle.
    for (int joined = 0; joined < outerCount; ++joined) {
        int next = -1;
        for (int i = 0; i < count && next < 0; ++i) {
            if (placed[size_t(i)])
                continue;
            bool ready = true;
            for (int d : deps[size_t(i)])
                ready = ready && placed[size_t(d)];
            if (ready)
                next = i;
        }
        if (next < 0)
            throw OraError(1416, QStringLiteral("two tables cannot be outer-joined to each other"));
        placed[size_t(next)] = true;
        plan.outer.push_back(JoinPlan::OuterJoin{next, on[size_t(next)]});
    }
    return plan;
}

} // namespace oradev::sql
