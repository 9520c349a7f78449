// Built in one allocation: the writer joins many small pieces.
#define QT_USE_QSTRINGBUILDER

#include "SqlWriter.h"

#include "Number.h"

#include "JoinPlan.h"
#include "OraError.h"
#include "OracleFunctions.h"
#include "SqlErrors.h"
#include "SqlParser.h"

#include <algorithm>
#include <functional>

namespace oradev::sql {

namespace {

// Doubles each single quote, so the result is one complete SQL literal: O'Neil becomes 'O''Neil'.
// replace() changes its string in place, hence the copy.
QString textLiteral(const QString &text)
{
    return u'\'' + QString(text).replace(u'\'', QLatin1String("''")) + u'\'';
}

// A value as the column it is written to holds it (oradev_put): the
// column's NUMBER scale, NLS conversions of texts, VARCHAR2 lengths.
QString putValue(const QString &sql, TypeHint hint, const QString &table, const QString &column)
{
    // Code 1 announces a text and 2 a date; numbers and values of unknown type both go as 0.
    const int known = hint == TypeHint::Text ? 1 : (hint == TypeHint::Date ? 2 : 0);
    return QStringLiteral("oradev_put(%1, %2, %3, %4)")
        .arg(sql, textLiteral(table), column)
        .arg(known);
}

// Makes any name a single SQL identifier, even one that is a keyword or holds a dot or a blank. An
// inner double quote is doubled: A"B becomes "A""B". The early return spares the copy for names
// without one.
QString quoted(const QString &name)
{
    if (!name.contains(u'"'))
        return u'"' + name + u'"';
    QString escaped = name;
    escaped.replace(u'"', QLatin1String("\"\""));
    return u'"' + escaped + u'"';
}

// SQLite parses a chain of AND or OR as a left-deep tree and refuses trees
// deeper than 1000; long chains are grouped into a balanced one instead.
QString joinConditions(const QStringList &parts, const QString &op)
{
    // Up to 16 parts stay flat. With 40, the list splits into 20 and 20, and each of those into 10
    // and 10, so depth grows with the logarithm of the length. The order of the parts is kept.
    // Parts must already be parenthesized where op would bind more tightly than they do.
    constexpr qsizetype flat = 16;
    if (parts.size() <= flat)
        return parts.join(op);
    const qsizetype half = parts.size() / 2;
    return u'(' + joinConditions(parts.mid(0, half), op) + u')' + op + u'(' +
           joinConditions(parts.mid(half), op) + u')';
}

} // namespace

// The type that all expressions share, or Unknown once two hints differ. hints runs parallel to
// exprs. A literal NULL fits any type and is skipped, so 'A' with NULL is still Text; if nothing
// but NULLs is given, the answer is Unknown. A bind's Unknown hint is not skipped and does clash
// with Text.
TypeHint commonHint(const std::vector<const Expr *> &exprs, const QList<TypeHint> &hints)
{
    std::optional<TypeHint> result;
    for (size_t i = 0; i < exprs.size(); ++i) {
        if (exprs[i]->kind == Expr::Kind::Null)
            continue;
        if (result && *result != hints.at(qsizetype(i)))
            return TypeHint::Unknown;
        result = hints.at(qsizetype(i));
    }
    return result.value_or(TypeHint::Unknown);
}

Writer::Writer(const QList<Token> &tokens, const RoutineLookup &isRoutine, Translation &out)
    : m_tokens(tokens), m_isRoutine(isRoutine), m_out(out)
{
}

// Statements -----------------------------------------------------------------

void Writer::writeStatement(const Statement &s)
{
    // Needed before any SQL is written: orderBy() looks each query up here by its address, so the
    // statement must stay in place while it is being written.
    m_unseenOrders = unseenOrders(s);
    // A change of rows could change what a function reads from row to row.
    m_query = s.kind == Statement::Kind::Select;
    switch (s.kind) {
    case Statement::Kind::Select:
        m_out.kind = Translation::Kind::Query;
        m_out.sqlite = query(*s.query, &m_out.columns);
        return;
    case Statement::Kind::Insert: {
        m_out.kind = Translation::Kind::Dml;
        // tableSql() writes DUAL as an inline select, which leaves no table for a DML statement to
        // name.
        if (isDual(s.target.table))
            unsupported(QStringLiteral("DML on DUAL"), s.target.offset);
        // tableName() quotes the name for SQLite and also notes it in m_out.tables; m_out.target,
        // set next, keeps it unquoted.
        QString sql = QStringLiteral("INSERT INTO ") + tableName(s.target.table);
        m_out.target = dotted(s.target.table);
        if (!s.columns.isEmpty()) {
            QStringList cols;
            for (const Name &c : s.columns)
                cols.append(quoted(c.text));
            sql += QStringLiteral(" (") + cols.join(QStringLiteral(", ")) + u')';
        }
        const QString table = m_out.target;
        // A column named, or the table's column at that place.
        const auto columnAt = [&](qsizetype i) {
            // The third argument of oradev_put is a number or a text, and this tells a position
            // from a name: without a column list the first value gets 1, with the list (A) it gets
            // 'A'.
            return s.columns.isEmpty() ? QString::number(i + 1) : textLiteral(s.columns.at(i).text);
        };
        // The rows of a query can pass through oradev_put only from an outer select that names
        // each output column. INSERT INTO T SELECT A FROM S reads its values as "ORADEV$ROWS"."A"
        // from the query as an inline view.
        if (s.query) {
            QList<OutputColumn> columns;
            // Written first because this call also fills columns, which the loop below goes
            // through.
            const QString rows = query(*s.query, &columns);
            QStringList values;
            QSet<QString> names;
            for (qsizetype i = 0; i < columns.size(); ++i) {
                const OutputColumn &c = columns.at(i);
                if (c.name.isEmpty() || names.contains(c.name))
                    break; // a star or a name twice: the rows go as the query gives them
                names.insert(c.name);
                values.append(putValue(QStringLiteral("\"ORADEV$ROWS\".") + quoted(c.name), c.hint,
                                       table, columnAt(i)));
            }
            // Equal sizes mean that the loop reached the end. After SELECT A, A it stops with one
            // value for two columns, and the query is appended unwrapped.
            if (values.size() == columns.size())
                sql += QStringLiteral(" SELECT ") + values.join(QStringLiteral(", ")) +
                       QStringLiteral(" FROM (") + rows + QStringLiteral(") AS \"ORADEV$ROWS\"");
            else
                sql += u' ' + rows;
        } else {
            // No scope is open while VALUES is written, so chain() takes a bare name here for a
            // routine or fails with ORA-00984.
            QStringList values;
            for (size_t i = 0; i < s.values.size(); ++i) {
                const Written w = expr(*s.values[i]);
                values.append(putValue(w.sql, w.hint, table, columnAt(qsizetype(i))));
            }
            sql += QStringLiteral(" VALUES (") + values.join(QStringLiteral(", ")) + u')';
        }
        m_out.sqlite = sql;
        return;
    }
    case Statement::Kind::Update:
    case Statement::Kind::Delete: {
        m_out.kind = Translation::Kind::Dml;
        if (isDual(s.target.table))
            unsupported(QStringLiteral("DML on DUAL"), s.target.offset);
        // The alias is written even when the statement has none: HR.EMP becomes the single SQLite
        // name "HR.EMP", and a reference such as EMP.SAL resolves only because the table is also
        // called "EMP".
        const QString alias = s.target.alias ? s.target.alias->text : s.target.table.back().text;
        m_out.target = dotted(s.target.table);
        QString sql = (s.kind == Statement::Kind::Update ? QStringLiteral("UPDATE ")
                                                         : QStringLiteral("DELETE FROM ")) +
                      tableName(s.target.table) + QStringLiteral(" AS ") + quoted(alias);
        Scope target;
        // The qualified name is left empty when there is an alias, so HR.EMP.SAL no longer
        // resolves once the table is called E. That is Oracle's rule: an alias hides the table's
        // own name.
        target.sources = {TableSource{alias, s.target.alias ? QString() : dotted(s.target.table)}};
        // Open while SET and WHERE are written, since chain() and column() look at the innermost
        // scope; closed again after both.
        m_scopes.push_back(std::move(target));
        if (s.kind == Statement::Kind::Update) {
            QStringList sets;
            for (qsizetype i = 0; i < s.columns.size(); ++i) {
                // values runs parallel to columns: the value at i is assigned to the column at i.
                const Written w = expr(*s.values.at(size_t(i)));
                sets.append(
                    quoted(s.columns.at(i).text) + QStringLiteral(" = ") +
                    putValue(w.sql, w.hint, m_out.target, textLiteral(s.columns.at(i).text)));
            }
            sql += QStringLiteral(" SET ") + sets.join(QStringLiteral(", "));
        }
        if (s.where)
            sql += QStringLiteral(" WHERE ") + expr(*s.where).sql;
        m_scopes.pop_back();
        m_out.sqlite = sql;
        return;
    }
    }
}

// Writes one argument of a call in an anonymous block. With m_inBlock set, chain() accepts a name
// only as a routine, and it needs the block's text to report where an undeclared one stands. Both
// members stay set on return.
QString Writer::writeBlockArgument(const Expr &e, const QString &blockText)
{
    m_inBlock = true;
    m_blockText = blockText;
    return expr(e).sql;
}

// Queries ----------------------------------------------------------------------

QString Writer::query(const Query &q, QList<OutputColumn> *columns)
{
    // Permission for (+) belongs to one block's WHERE. A subquery starts without it, and the saved
    // value comes back afterwards, because the enclosing WHERE may still have marks to write.
    const bool savedMark = m_outerMarkAllowed;
    m_outerMarkAllowed = false;
    QString sql;
    // A single block writes the order itself, while its scope is still open, so that the order can
    // reach columns outside the select list.
    if (q.terms.size() == 1 && q.terms.front().block) {
        sql = block(*q.terms.front().block, columns, &q);
    } else if (q.terms.size() == 1 && q.orderBy.empty()) {
        // A parenthesized query without an order of its own adds nothing, so the nested one is
        // written in its place.
        sql = query(*q.terms.front().nested, columns);
    } else {
        QSet<QString> decimals;
        for (size_t i = 0; i < q.terms.size(); ++i) {
            const Query::Term &t = q.terms[i];
            // The first branch names the columns of a set operation; later branches report none.
            QList<OutputColumn> *termColumns = i == 0 ? columns : nullptr;
            if (i > 0)
                sql += u' ' + q.operators.at(qsizetype(i - 1)) + u' ';
            // SQLite takes neither parentheses nor ORDER BY in a compound's
            // branches; a nested query becomes a select from an inline view.
            if (t.block)
                sql += block(*t.block, termColumns, nullptr);
            else
                sql += QStringLiteral("SELECT * FROM (") + query(*t.nested, termColumns) + u')';
            decimals.unite(m_decimals);
        }
        // A compound's order names its columns: no expression may wrap them.
        m_decimals.clear();
        sql += orderBy(q, false);
        // Set last, because a subquery in the order would have replaced it. m_decimals is a second
        // result of query(): callers read it straight after the call, before another query is
        // written.
        m_decimals = decimals;
    }
    m_outerMarkAllowed = savedMark;
    return sql;
}

// Empty when the query has no order, or one that no one sees and whose
// leaving out hides no error. ownBlock: the order is its block's, whose
// scope is the innermost.
QString Writer::orderBy(const Query &q, bool ownBlock)
{
    if (q.orderBy.empty())
        return QString();
    // While this is set, column() notes names in orderColumns instead of columns, and
    // isDecimalColumn() also considers the block's select items. A subquery in the order opens its
    // own scope and is not affected.
    if (ownBlock)
        m_scopes.back().inOrder = true;
    QStringList parts;
    for (const OrderItem &item : q.orderBy) {
        // Oracle puts NULLs last ascending and first descending; SQLite the
        // other way round unless told.
        OrderItem::Nulls nulls = item.nulls;
        // An explicit NULLS FIRST or LAST is kept. By default ORDER BY SAL becomes "SAL" ASC NULLS
        // LAST, and ORDER BY SAL DESC becomes "SAL" DESC NULLS FIRST.
        if (nulls == OrderItem::Nulls::Default)
            nulls = item.descending ? OrderItem::Nulls::First : OrderItem::Nulls::Last;
        const Written w = expr(*item.expr);
        // A decimal kept as a BLOB sorts after every number in SQLite.
        const bool keyed = w.decimal && (ownBlock || q.terms.size() == 1);
        // oradev_key() gives such a value a form that sorts by its number. It is left out of a set
        // operation's order, whose terms must match output columns and may not be wrapped.
        parts.append((keyed ? QStringLiteral("oradev_key(%1)").arg(w.sql) : w.sql) +
                     (item.descending ? QStringLiteral(" DESC") : QStringLiteral(" ASC")) +
                     (nulls == OrderItem::Nulls::First ? QStringLiteral(" NULLS FIRST")
                                                       : QStringLiteral(" NULLS LAST")));
    }
    if (ownBlock)
        m_scopes.back().inOrder = false;
    // Decided only after the items are written: the loop has filled orderColumns, which
    // orderMayGo() compares, and has raised any error that the order's expressions contain.
    if (m_unseenOrders.contains(&q) &&
        orderMayGo(q, ownBlock ? q.terms.front().block.get() : nullptr))
        return QString();
    return QStringLiteral(" ORDER BY ") + parts.join(QStringLiteral(", "));
}

namespace {

// Looks at the expression itself first, then at its arguments at any depth, so a subquery inside a
// function call in the order is found too.
bool hasSubquery(const Expr &e)
{
    if (e.query)
        return true;
    for (const ExprPtr &a : e.args) {
        if (hasSubquery(*a))
            return true;
    }
    return false;
}

} // namespace

// SQLite resolves column names only in the text it is given: an order left
// out must not take the only mention of a name with it, or a wrong name
// that Oracle refuses would pass. So it goes when each column it reads is
// read elsewhere in its block, each position names a select item, and it
// holds no subquery; a set operation's own order always stays.
bool Writer::orderMayGo(const Query &q, const QueryBlock *b) const
{
    // No block is passed for a set operation or for a nested query with a second order, and such
    // an order stays.
    if (!b)
        return false;
    // A select item without an expression is a star. The number of columns it stands for is not
    // known here, so no position can be checked against it.
    bool star = false;
    for (const SelectItem &item : b->items)
        star = star || !item.expr;
    for (const OrderItem &item : q.orderBy) {
        if (hasSubquery(*item.expr))
            return false;
        // With two select items, ORDER BY 2 may go, but ORDER BY 3 must stay so that SQLite
        // refuses it. A number that is not whole, such as 1.5, fails toInt() and stays as well.
        if (item.expr->kind == Expr::Kind::Number) {
            bool whole = false;
            const int position = item.expr->text.toInt(&whole);
            if (!whole || star || position < 1 || position > int(b->items.size()))
                return false;
        }
    }
    // Reads the block's own scope, so it must run before block() pops it.
    const Scope &scope = m_scopes.back();
    // Names are compared as written, not as resolved. If the block reads "A" and the order reads
    // "T"."A", they count as different and the order stays, which costs a sort but hides no error.
    for (const QString &name : scope.orderColumns) {
        if (!scope.columns.contains(name))
            return false;
    }
    return true;
}

// A column reference just written, noted in the innermost block.
Written Writer::column(Written w)
{
    // Without an open scope there is nothing to note. The written SQL is the key, which
    // orderMayGo() relies on.
    if (!m_scopes.empty()) {
        Scope &scope = m_scopes.back();
        (scope.inOrder ? scope.orderColumns : scope.columns).insert(w.sql);
    }
    return w;
}

bool Writer::isDual(const QList<Name> &table) const
{
    // DUAL and SYS.DUAL qualify; HR.DUAL is an ordinary table of that schema.
    if (table.isEmpty() || table.back().text != QLatin1String("DUAL"))
        return false;
    return table.size() == 1 || table.front().text == QLatin1String("SYS");
}

// Quotes the whole dotted name as one identifier, so HR.EMP becomes "HR.EMP" and not a table in an
// attached database HR. The name is also entered in m_out.tables, once however often the statement
// uses the table.
QString Writer::tableName(const QList<Name> &table)
{
    const QString name = dotted(table);
    if (!m_out.tables.contains(name))
        m_out.tables.append(name);
    return quoted(name);
}

QString Writer::tableSql(const TableRef &ref, const QString &alias, QSet<QString> *decimals)
{
    QString sql;
    if (ref.query) {
        // The view's decimal columns must be copied right after query() returns, since the next
        // query written replaces m_decimals. For a plain table or DUAL, decimals is left as it
        // came.
        sql = u'(' + query(*ref.query, nullptr) + u')';
        *decimals = m_decimals;
    } else if (isDual(ref.table))
        sql = QStringLiteral("(SELECT 'X' AS \"DUMMY\")");
    else
        sql = tableName(ref.table);
    // A source without an alias, as an inline view may be, gets no AS clause.
    if (!alias.isEmpty())
        sql += QStringLiteral(" AS ") + quoted(alias);
    return sql;
}

// ordered: the query whose ORDER BY applies to this block alone.
QString Writer::block(const QueryBlock &b, QList<OutputColumn> *columns, const Query *ordered)
{
    Scope scope;
    scope.sources = tableSources(b);
    // Runs parallel to b.from and scope.sources; the join plan picks its tables from it by index.
    // The items are written before this block's scope is pushed, so an inline view sees the
    // enclosing queries but not the tables beside it.
    QStringList fromItems;
    for (size_t i = 0; i < b.from.size(); ++i) {
        QSet<QString> decimals;
        fromItems.append(tableSql(b.from[i], scope.sources[i].alias, &decimals));
        if (!decimals.isEmpty())
            scope.decimalColumns.insert(scope.sources[i].alias, decimals);
    }
    m_scopes.push_back(std::move(scope));
    QSet<QString> decimals; // of this block's output

    QStringList items;
    for (const SelectItem &item : b.items) {
        if (!item.expr) {
            const Scope &here = m_scopes.back();
            // A bare star passes on the decimal columns of every inline view in FROM, so an
            // enclosing query still knows them by name.
            if (item.starQualifier.isEmpty()) {
                items.append(QStringLiteral("*"));
                for (const QSet<QString> &d : here.decimalColumns)
                    decimals.unite(d);
            } else {
                const TableSource *source = nullptr;
                if (item.starQualifier.size() == 1) {
                    // Only this block's own FROM counts: E.* cannot mean a table of an enclosing
                    // query, though the column E.SAL can.
                    source = findAlias(item.starQualifier.front().text, true);
                } else {
                    const QString name = dotted(item.starQualifier);
                    for (const TableSource &s : here.sources) {
                        if (s.qualified == name)
                            source = &s;
                    }
                }
                if (!source)
                    invalidIdentifier(item.starQualifier);
                // The source's alias replaces the qualifier as written, because SQLite does not
                // know the table by its schema and name: HR.EMP.* becomes "EMP".* when the alias
                // is EMP.
                items.append(quoted(source->alias) + QStringLiteral(".*"));
                decimals.unite(here.decimalColumns.value(source->alias));
            }
            // A star is reported as one column without a name. INSERT recognizes it by that and
            // passes the rows on unwrapped.
            if (columns)
                columns->append(OutputColumn{});
            continue;
        }
        const Written w = expr(*item.expr);
        // Each expression gets an explicit name, so results are called what Oracle calls them: the
        // alias if there is one, SAL for E.SAL, and the expression's own text otherwise, as in
        // SAL*2.
        QString name;
        if (item.alias)
            name = item.alias->text;
        else if (!w.columnName.isEmpty())
            name = w.columnName;
        else
            name = derivedName(*item.expr);
        items.append(w.sql + QStringLiteral(" AS ") + quoted(name));
        if (w.decimal)
            decimals.insert(name);
        if (columns)
            columns->append(OutputColumn{name, w.hint});
    }

    QString sql = QStringLiteral("SELECT ");
    if (b.distinct)
        sql += QStringLiteral("DISTINCT ");
    sql += items.join(QStringLiteral(", "));
    sql += fromAndWhere(b, fromItems);
    if (!b.groupBy.empty()) {
        QStringList groups;
        for (const ExprPtr &g : b.groupBy)
            groups.append(expr(*g).sql);
        sql += QStringLiteral(" GROUP BY ") + groups.join(QStringLiteral(", "));
    }
    if (b.having)
        sql += QStringLiteral(" HAVING ") + expr(*b.having).sql;
    // Known in full only now that all items are written. isDecimalColumn() uses it in the order
    // alone, where a name may mean a select item.
    m_scopes.back().decimalItems = decimals;
    // The order comes after the items, WHERE, GROUP BY and HAVING not just in the text:
    // orderMayGo() needs all columns that those read to be noted in the scope.
    if (ordered)
        sql += orderBy(*ordered, true);
    m_scopes.pop_back();
    // Assigned at the very end, because each subquery in the items, conditions or order has left
    // its own value here.
    m_decimals = decimals;
    return sql;
}

// Oracle's (+) marks become LEFT JOINs as the join plan says.
QString Writer::fromAndWhere(const QueryBlock &b, const QStringList &items)
{
    // The plan has to tell a column of this block from an outer query's column and from a routine
    // call; these two callbacks answer that.
    const JoinNames names{[this](const QString &alias) { return isEnclosingAlias(alias); },
                          m_isRoutine};
    const std::optional<JoinPlan> plan = planJoins(b, m_scopes.back().sources, names);
    // From here to the end of the method chain() accepts (+) and writes the column without it.
    // Select items, GROUP BY, HAVING and ORDER BY are written with the flag off, so a mark there
    // is ORA-30563.
    m_outerMarkAllowed = true;
    QString sql;
    if (!plan) {
        sql = QStringLiteral(" FROM ") + items.join(QStringLiteral(", "));
        if (b.where)
            sql += QStringLiteral(" WHERE ") + expr(*b.where).sql;
        m_outerMarkAllowed = false;
        return sql;
    }
    QStringList inner;
    for (int i : plan->inner)
        inner.append(items.at(i));
    sql = QStringLiteral(" FROM ") + inner.join(QStringLiteral(", "));
    // For A.ID = B.ID (+) the result has the shape FROM A LEFT JOIN B ON (A.ID = B.ID). SQLite
    // joins from left to right, so each ON may use the inner tables and those joined before it;
    // the plan's order must therefore be kept.
    for (const JoinPlan::OuterJoin &join : plan->outer) {
        QStringList conditions;
        for (const Expr *e : join.on)
            conditions.append(operand(*e));
        sql += QStringLiteral(" LEFT JOIN ") + items.at(join.table) + QStringLiteral(" ON ") +
               joinConditions(conditions, QStringLiteral(" AND "));
    }
    // Conditions not used up by a join. operand() puts parentheses around each, so an OR among
    // them cannot escape the joining AND.
    if (!plan->where.empty()) {
        QStringList conditions;
        for (const Expr *e : plan->where)
            conditions.append(operand(*e));
        sql += QStringLiteral(" WHERE ") + joinConditions(conditions, QStringLiteral(" AND "));
    }
    m_outerMarkAllowed = false;
    return sql;
}

// Searches from the innermost scope outwards, so an inner alias hides the same alias further out.
// Sources without an alias cannot match. The result points into a scope and must not be used after
// that scope is popped.
const TableSource *Writer::findAlias(const QString &alias, bool innermostOnly) const
{
    for (auto scope = m_scopes.rbegin(); scope != m_scopes.rend(); ++scope) {
        for (const TableSource &s : scope->sources) {
            if (!s.alias.isEmpty() && s.alias == alias)
                return &s;
        }
        if (innermostOnly)
            break;
    }
    return nullptr;
}

// A table alias of a query that encloses the innermost one.
bool Writer::isEnclosingAlias(const QString &alias) const
{
    // The bound leaves out the last scope, the innermost. Written as i + 1 < size, it also holds
    // for an empty stack, where size() - 1 would wrap around.
    for (size_t i = 0; i + 1 < m_scopes.size(); ++i) {
        for (const TableSource &s : m_scopes[i].sources) {
            if (!s.alias.isEmpty() && s.alias == alias)
                return true;
        }
    }
    return false;
}

// Expressions ----------------------------------------------------------------

QString Writer::operand(const Expr &e)
{
    // Writes the expression and parenthesizes it if needed. Callers that already have its SQL use
    // the overload below.
    return operand(e, expr(e).sql);
}

// Takes the finished SQL of e, so comparison() and between() can look at the hints first without
// writing the operand a second time. Repeated writing would double the work at each level of
// nesting.
QString Writer::operand(const Expr &e, const QString &sql)
{
    // The kinds listed stand on their own beside any operator: literals, names, calls, CASE ...
    // END and what already has parentheses. Everything else is wrapped, so a kind added later
    // costs at most a spare pair of parentheses instead of a change of precedence.
    switch (e.kind) {
    case Expr::Kind::Number:
    case Expr::Kind::String:
    case Expr::Kind::Null:
    case Expr::Kind::Date:
    case Expr::Kind::Bind:
    case Expr::Kind::Sysdate:
    case Expr::Kind::User:
    case Expr::Kind::Chain:
    case Expr::Kind::Call:
    case Expr::Kind::Case:
    case Expr::Kind::Subquery:
    case Expr::Kind::Paren:
    case Expr::Kind::Exists:
        return sql;
    default:
        return u'(' + sql + u')';
    }
}

Written Writer::expr(const Expr &e)
{
    switch (e.kind) {
    case Expr::Kind::Number:
        return number(e);
    case Expr::Kind::String: {
        QString s = e.text;
        s.replace(u'\'', QLatin1String("''"));
        return {u'\'' + s + u'\'', TypeHint::Text, {}};
    }
    case Expr::Kind::Null:
        return {QStringLiteral("NULL"), TypeHint::Unknown, {}};
    case Expr::Kind::Date:
        // Dates are held as text with a time of day, so a DATE literal gets midnight and compares
        // correctly with stored values.
        return {QStringLiteral("'%1 00:00:00'").arg(e.text), TypeHint::Date, {}};
    case Expr::Kind::Bind:
        // The type of a bind is not known at translation, so checks that depend on the hint, such
        // as the one for date arithmetic, do not see a date passed this way.
        return {u':' + e.text, TypeHint::Unknown, {}};
    case Expr::Kind::Sysdate:
        return {QStringLiteral("oradev_sysdate()"), TypeHint::Date, {}};
    case Expr::Kind::User:
        return {QStringLiteral("oradev_user()"), TypeHint::Text, {}};
    case Expr::Kind::Chain:
        return chain(e);
    case Expr::Kind::Call:
        return call(e);
    case Expr::Kind::Unary:
        return unary(e);
    case Expr::Kind::Binary:
        return e.text == QLatin1String("||") ? concatenation(e) : arithmetic(e);
    case Expr::Kind::Compare:
        return comparison(e);
    case Expr::Kind::And:
    case Expr::Kind::Or: {
        // The node holds the whole chain as one list of arguments, which is what lets
        // joinConditions() balance it.
        QStringList parts;
        for (const ExprPtr &a : e.args)
            parts.append(operand(*a));
        return {joinConditions(parts, e.kind == Expr::Kind::And ? QStringLiteral(" AND ")
                                                                : QStringLiteral(" OR ")),
                TypeHint::Unknown,
                {}};
    }
    case Expr::Kind::Not:
        return {QStringLiteral("NOT ") + operand(*e.args.front()), TypeHint::Unknown, {}};
    case Expr::Kind::Like: {
        QString sql = operand(*e.args[0]) +
                      (e.negated ? QStringLiteral(" NOT LIKE ") : QStringLiteral(" LIKE ")) +
                      operand(*e.args[1]);
        if (e.args.size() > 2)
            sql += QStringLiteral(" ESCAPE ") + operand(*e.args[2]);
        return {sql, TypeHint::Unknown, {}};
    }
    case Expr::Kind::In:
        return in(e);
    case Expr::Kind::Between:
        return between(e);
    case Expr::Kind::IsNull:
        return {operand(*e.args[0]) +
                    (e.negated ? QStringLiteral(" IS NOT NULL") : QStringLiteral(" IS NULL")),
                TypeHint::Unknown,
                {}};
    case Expr::Kind::Exists:
        return {
            QStringLiteral("EXISTS (") + query(*e.query, nullptr) + u')', TypeHint::Unknown, {}};
    case Expr::Kind::Case:
        return caseExpression(e);
    case Expr::Kind::Subquery:
        return subquery(e);
    case Expr::Kind::Paren: {
        const Written w = expr(*e.args.front());
        // Hint and decimal flag pass through the parentheses, but the column name does not:
        // block() then names (SAL) by its text, parentheses included.
        return {u'(' + w.sql + u')', w.hint, {}, w.decimal};
    }
    }
    return {};
}

Written Writer::number(const Expr &e)
{
    // SQLite would read a literal past a double's digits as the nearest double.
    const QByteArray text = e.text.toLatin1();
    const auto n = Number::parse(std::string_view(text.constData(), size_t(text.size())));
    // A number that a native SQLite value cannot hold exactly becomes a BLOB literal, and the
    // decimal flag makes comparisons and orders treat it as a number. A native one, or one that
    // does not parse, keeps the text it was written with.
    if (n && !n->isNative())
        return {QStringLiteral("X'%1'").arg(QString::fromLatin1(n->toBlob().toHex())),
                TypeHint::Number,
                {},
                true};
    return {e.text, TypeHint::Number, {}};
}

Written Writer::unary(const Expr &e)
{
    const Expr &x = *e.args.front();
    const Written w = expr(x);
    if (w.hint == TypeHint::Date)
        unsupported(QStringLiteral("date arithmetic"), e.offset);
    // A plain literal keeps its sign: -5 stays -5. A literal written as a BLOB cannot take one and
    // goes to oradev_neg() below.
    if (e.text == QLatin1String("-") && x.kind == Expr::Kind::Number && !w.decimal)
        return {u'-' + w.sql, TypeHint::Number, {}};
    // A plus changes no value, so the operand's decimal flag is passed on; the result still counts
    // as a number.
    if (e.text == QLatin1String("+"))
        return {u'(' + w.sql + u')', TypeHint::Number, {}, w.decimal};
    // Also takes - -5, as oradev_neg(-5): two minus signs side by side would start an SQL comment.
    return {QStringLiteral("oradev_neg(%1)").arg(w.sql), TypeHint::Number, {}, true};
}

Written Writer::concatenation(const Expr &e)
{
    // a || b || c is one call with three operands: the same text
    // (NULL counts as '' inside, an empty result is NULL), made once
    // a row instead of twice.
    std::vector<const Expr *> operands;
    // Walks the tree from left to right, so the operands keep their order. A parenthesized part is
    // not opened; it becomes one operand and makes its own call.
    const std::function<void(const Expr &)> gather = [&](const Expr &x) {
        if (x.kind == Expr::Kind::Binary && x.text == QLatin1String("||")) {
            gather(*x.args[0]);
            gather(*x.args[1]);
        } else {
            operands.push_back(&x);
        }
    };
    gather(e);
    QStringList parts;
    for (const Expr *x : operands) {
        const Written w = expr(*x);
        // Dates are stored as text; Oracle joins them as NLS_DATE_FORMAT writes them.
        parts << (w.hint == TypeHint::Date ? QStringLiteral("oradev_date_text(%1)").arg(w.sql)
                                           : w.sql);
    }
    // SQLite takes up to 127 arguments a call.
    constexpr qsizetype MaxOperands = 100;
    // Each round folds the first 100 parts into one. With 250 parts, 151 remain after the first
    // round and 52 after the second, which fit the final call. Folding from the left keeps the
    // order of the texts.
    while (parts.size() > MaxOperands) {
        const QString first = QStringLiteral("oradev_concat(%1)")
                                  .arg(parts.mid(0, MaxOperands).join(QLatin1String(", ")));
        parts = QStringList{first} + parts.mid(MaxOperands);
    }
    return {QStringLiteral("oradev_concat(%1)").arg(parts.join(QLatin1String(", "))),
            TypeHint::Text,
            {}};
}

Written Writer::arithmetic(const Expr &e)
{
    // The operands need no parentheses, since commas separate them: A + B * 2 becomes
    // oradev_add("A", oradev_mul("B", 2)).
    const Written a = expr(*e.args[0]);
    const Written b = expr(*e.args[1]);
    // Dates are text here; arithmetic on them would silently mean something else.
    if (a.hint == TypeHint::Date || b.hint == TypeHint::Date)
        unsupported(QStringLiteral("date arithmetic"), e.offset);
    // Oracle's NUMBER is decimal: SQLite's operators compute in binary.
    const char *function = e.text == QLatin1String("+")   ? "oradev_add"
                           : e.text == QLatin1String("-") ? "oradev_sub"
                           : e.text == QLatin1String("*") ? "oradev_mul"
                                                          : "oradev_div";
    // Marked decimal whatever the operands are, because the result may come back as a BLOB.
    return {QStringLiteral("%1(%2, %3)").arg(QLatin1String(function), a.sql, b.sql),
            TypeHint::Number,
            {},
            true};
}

Written Writer::comparison(const Expr &e)
{
    // Both sides are written before the form is chosen, as the choice depends on their decimal
    // flags. SAL * 2 > 100 becomes oradev_cmp(oradev_mul("SAL", 2), 100) > 0.
    const Written a = expr(*e.args[0]);
    const Written b = expr(*e.args[1]);
    // Equal numbers have one form, so = and <> may stay SQLite's (and
    // keep its indexes); an order must see a BLOB's decimal.
    if ((a.decimal || b.decimal) && e.text != QLatin1String("=") && e.text != QLatin1String("<>"))
        return {QStringLiteral("oradev_cmp(%1, %2) %3 0").arg(a.sql, b.sql, e.text),
                TypeHint::Unknown,
                {}};
    return {operand(*e.args[0], a.sql) + u' ' + e.text + u' ' + operand(*e.args[1], b.sql),
            TypeHint::Unknown,
            {}};
}

Written Writer::in(const Expr &e)
{
    // IN tests equality alone, so decimals need no oradev_cmp() here, for the same reason as = in
    // comparison().
    QString sql =
        operand(*e.args[0]) + (e.negated ? QStringLiteral(" NOT IN (") : QStringLiteral(" IN ("));
    if (e.query) {
        sql += query(*e.query, nullptr);
    } else {
        QStringList list;
        // Starts at 1 because argument 0 is the value being looked for.
        for (size_t i = 1; i < e.args.size(); ++i)
            list.append(expr(*e.args[i]).sql);
        sql += list.join(QStringLiteral(", "));
    }
    return {sql + u')', TypeHint::Unknown, {}};
}

Written Writer::between(const Expr &e)
{
    const Written x = expr(*e.args[0]);
    const Written low = expr(*e.args[1]);
    const Written high = expr(*e.args[2]);
    // One decimal among the three is enough to compare both bounds by number. The parentheses make
    // NOT cover both tests. The value appears twice in the SQL, so SQLite may compute it twice.
    if (x.decimal || low.decimal || high.decimal)
        return {QStringLiteral("%1(oradev_cmp(%2, %3) >= 0 AND oradev_cmp(%2, %4) <= 0)")
                    .arg(e.negated ? QStringLiteral("NOT ") : QString(), x.sql, low.sql, high.sql),
                TypeHint::Unknown,
                {}};
    return {operand(*e.args[0], x.sql) +
                (e.negated ? QStringLiteral(" NOT BETWEEN ") : QStringLiteral(" BETWEEN ")) +
                operand(*e.args[1], low.sql) + QStringLiteral(" AND ") +
                operand(*e.args[2], high.sql),
            TypeHint::Unknown,
            {}};
}

// The arguments lie in one list: the operand if hasOperand, then pairs of WHEN and THEN, then the
// ELSE value if hasElse. For CASE X WHEN 1 THEN 'A' ELSE 'B' END there are four; i starts at 1 and
// pairsEnd is 3, which gives one pair at 1 and 2 and leaves 3 for ELSE.
Written Writer::caseExpression(const Expr &e)
{
    QString sql = QStringLiteral("CASE");
    size_t i = 0;
    if (e.hasOperand)
        sql += u' ' + operand(*e.args[i++]);
    std::vector<const Expr *> results;
    QList<TypeHint> hints;
    bool decimal = false;
    const size_t pairsEnd = e.args.size() - (e.hasElse ? 1 : 0);
    for (; i + 1 < pairsEnd; i += 2) {
        const Written r = expr(*e.args[i + 1]);
        decimal = decimal || r.decimal;
        sql += QStringLiteral(" WHEN ") + expr(*e.args[i]).sql + QStringLiteral(" THEN ") + r.sql;
        results.push_back(e.args[i + 1].get());
        hints.append(r.hint);
    }
    if (e.hasElse) {
        const Written r = expr(*e.args.back());
        sql += QStringLiteral(" ELSE ") + r.sql;
        results.push_back(e.args.back().get());
        hints.append(r.hint);
        decimal = decimal || r.decimal;
    }
    // The hint comes from the results, not from the conditions. One decimal result marks the whole
    // CASE, since any branch may supply the value.
    return {sql + QStringLiteral(" END"), commonHint(results, hints), {}, decimal};
}

Written Writer::subquery(const Expr &e)
{
    QList<OutputColumn> columns;
    // Must be written before the return below, which reads both columns and m_decimals as this
    // query left them. The value takes its type from the first column.
    const QString sql = u'(' + query(*e.query, &columns) + u')';
    return {sql,
            columns.isEmpty() ? TypeHint::Unknown : columns.front().hint,
            {},
            !columns.isEmpty() && m_decimals.contains(columns.front().name)};
}

Written Writer::chain(const Expr &e)
{
    const QList<Name> &n = e.names;
    const QString name = n.size() == 1 ? n.front().text : dotted(n);
    // A (+) marks a column, so a name that turns out to be a routine may not carry one.
    auto asRoutine = [&] {
        if (e.outerJoin)
            failAt(30563, QStringLiteral("outer join operator (+) is not allowed here"), e.offset);
        return routineCall(e, name);
    };
    // A block has no tables around its arguments, so a bare name can only be a routine called
    // without parentheses.
    if (m_inBlock) {
        if (m_isRoutine(name))
            return asRoutine();
        failInBlock(m_blockText, e.offset,
                    QStringLiteral("PLS-00201: identifier '%1' must be declared").arg(name));
    }
    if (e.outerJoin && !m_outerMarkAllowed)
        failAt(30563, QStringLiteral("outer join operator (+) is not allowed here"), e.offset);
    Written w;
    // Set before the branches, so a reference that resolves to a column tells block() its output
    // name; asRoutine() returns a value of its own without it.
    w.columnName = n.back().text;
    if (n.size() == 1) {
        if (m_scopes.empty()) {
            if (m_isRoutine(name))
                return asRoutine();
            failAt(984, QStringLiteral("column not allowed here"), e.offset);
        }
        // Inside a query a single name is taken for a column without a check here; SQLite refuses
        // it if no source has such a column.
        w.sql = quoted(n.front().text);
        w.decimal = isDecimalColumn(n);
        return column(w);
    }
    if (n.size() == 2) {
        // Enclosing queries count too, which allows correlated subqueries. A table alias wins over
        // a package of the same name: with E in FROM, E.F is a column even if a routine E.F
        // exists.
        if (findAlias(n.front().text, false)) {
            w.sql = quoted(n.front().text) + u'.' + quoted(n.back().text);
            w.decimal = isDecimalColumn(n);
            return column(w);
        }
        if (m_isRoutine(name))
            return asRoutine();
        invalidIdentifier(n);
    }
    if (m_isRoutine(name))
        return asRoutine();
    // What is left is schema, table and column. The table is found by its qualified name,
    // innermost scope first, and the column is written under the alias, the name SQLite knows the
    // table by.
    const QString table = n.at(0).text + u'.' + n.at(1).text;
    for (auto scope = m_scopes.rbegin(); scope != m_scopes.rend(); ++scope) {
        for (const TableSource &s : scope->sources) {
            if (s.qualified == table) {
                w.sql = quoted(s.alias) + u'.' + quoted(n.back().text);
                return column(w);
            }
        }
    }
    invalidIdentifier(n);
}

// A column that an inline view computes with decimal arithmetic, or, in an
// ORDER BY, a select item of the block that is one.
bool Writer::isDecimalColumn(const QList<Name> &n) const
{
    if (n.size() == 1) {
        // Needs an open scope; chain() has already dealt with the case of none.
        const Scope &scope = m_scopes.back();
        if (scope.inOrder && scope.decimalItems.contains(n.front().text))
            return true;
        // An unqualified name does not say which view it comes from, so a match in any of them
        // counts.
        for (const QSet<QString> &d : scope.decimalColumns) {
            if (d.contains(n.front().text))
                return true;
        }
        return false;
    }
    // The first scope that has the alias decides, even if the answer is no, just as findAlias()
    // would resolve it. value() yields an empty set for a source without decimal columns.
    for (auto scope = m_scopes.rbegin(); scope != m_scopes.rend(); ++scope) {
        for (const TableSource &s : scope->sources) {
            if (!s.alias.isEmpty() && s.alias == n.front().text)
                return scope->decimalColumns.value(s.alias).contains(n.back().text);
        }
    }
    return false;
}

Written Writer::routineCall(const Expr &e, const QString &name)
{
    // COUNT-style arguments, a star or DISTINCT, have no meaning for a catalog routine.
    if (e.star || e.distinct)
        failAt(936, QStringLiteral("missing expression"), e.offset);
    // Only within a SELECT, and only if a lookup for stable routines has been set; otherwise each
    // call goes through oradev_call.
    const bool stable = m_query && m_isStable && m_isStable(name);
    // The routine's name goes first as a text, then its arguments: PKG.F(1) becomes
    // oradev_call('PKG.F', 1). The type it returns is not looked up, so the hint is Unknown.
    QString sql =
        (stable ? QStringLiteral("oradev_call_stable('") : QStringLiteral("oradev_call('")) +
        QString(name).replace(u'\'', QLatin1String("''")) + u'\'';
    for (const ExprPtr &a : e.args)
        sql += QStringLiteral(", ") + expr(*a).sql;
    return {sql + u')', TypeHint::Unknown, {}};
}

// A translated built-in goes before a catalog routine of its name; a refused
// one gives way to it.
Written Writer::call(const Expr &e)
{
    const QString name = dotted(e.names);
    // Built-ins have one-part names, so a dotted one is either a catalog routine or an error.
    if (e.names.size() > 1) {
        if (m_isRoutine(name))
            return routineCall(e, name);
        invalidIdentifier(e.names);
    }
    const OracleFunction *function = findOracleFunction(name);
    // Checked before the routine lookup: F(DISTINCT A) fails with ORA-30482 even if the catalog
    // has a routine F.
    if (e.distinct && !(function && function->aggregate))
        failAt(30482, QStringLiteral("DISTINCT option not allowed for this function"), e.offset);
    if (e.star && !(function && function->takesStar))
        failAt(936, QStringLiteral("missing expression"), e.offset);
    if (function && function->write) {
        const int count = int(e.args.size());
        // A star leaves the argument list empty, so the count is checked only without one.
        if (!e.star && (count < function->minArguments || count > function->maxArguments))
            failAt(909, QStringLiteral("invalid number of arguments"), e.offset);
        // The translator gets this writer along with the call, so arguments it writes see the same
        // scopes and flags.
        FunctionCall call(e, *function, *this);
        return function->write(call);
    }
    if (m_isRoutine(name))
        return routineCall(e, name);
    // A built-in that is known but has no translation is reported as unsupported; a name that is
    // not known at all is an invalid identifier.
    if (function)
        unsupported(QStringLiteral("function %1").arg(name), e.offset);
    invalidIdentifier(e.names);
}

// Oracle names an unaliased expression by its text, upper case outside quoted
// names and without blanks or comments.
QString Writer::derivedName(const Expr &e) const
{
    // Joins the tokens from first to last, both included. Blanks and comments are no tokens, so
    // they drop out: nvl( a, 'x' ) becomes NVL(A,'X').
    QString name;
    for (int i = e.firstToken; i <= e.lastToken && i < m_tokens.size(); ++i) {
        const Token &t = m_tokens.at(i);
        switch (t.type) {
        case Token::Type::Word:
        case Token::Type::Number:
            name += t.text.toUpper();
            break;
        case Token::Type::QuotedName:
            name += u'"' + t.text + u'"';
            break;
        case Token::Type::String:
            // Oracle folds literals as well: SELECT 'abc' FROM DUAL is 'ABC'.
            name += u'\'' + t.text.toUpper().replace(u'\'', QLatin1String("''")) + u'\'';
            break;
        case Token::Type::Bind:
            name += u':' + t.text;
            break;
        case Token::Type::Symbol:
            name += t.text;
            break;
        case Token::Type::End:
            break;
        }
    }
    return name;
}

} // namespace oradev::sql
