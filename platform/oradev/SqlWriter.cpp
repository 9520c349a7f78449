// Built in one allocation: the writer joins many small pieces.
#define QT_USE_QSTRINGBUILDER

#include "SqlWriter.h"

#include "OraError.h"
#include "OracleFunctions.h"
#include "SqlErrors.h"
#include "SqlParser.h"

#include <QSet>
#include <algorithm>

namespace oradev::sql {

namespace {

QString quoted(const QString &name)
{
    if (!name.contains(u'"'))
        return u'"' + name + u'"';
    QString escaped = name;
    escaped.replace(u'"', QLatin1String("\"\""));
    return u'"' + escaped + u'"';
}

QString dotted(const QList<Name> &names)
{
    QStringList parts;
    for (const Name &n : names)
        parts.append(n.text);
    return parts.join(u'.');
}

// SQLite parses a chain of AND or OR as a left-deep tree and refuses trees
// deeper than 1000; long chains are grouped into a balanced one instead.
QString joinConditions(const QStringList &parts, const QString &op)
{
    constexpr qsizetype flat = 16;
    if (parts.size() <= flat)
        return parts.join(op);
    const qsizetype half = parts.size() / 2;
    return u'(' + joinConditions(parts.mid(0, half), op) + u')' + op + u'(' +
           joinConditions(parts.mid(half), op) + u')';
}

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

} // namespace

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

struct Writer::Conjunct
{
    const Expr *expr = nullptr;
    QSet<int> outer; // sources marked (+)
    QSet<int> refs;  // other sources of this block it reads
    bool unqualifiedRef = false;
    bool subquery = false;
};

Writer::Writer(const QList<Token> &tokens, const RoutineLookup &isRoutine, Translation &out)
    : m_tokens(tokens), m_isRoutine(isRoutine), m_out(out)
{
}

// Statements -----------------------------------------------------------------

void Writer::writeStatement(const Statement &s)
{
    switch (s.kind) {
    case Statement::Kind::Select:
        m_out.kind = Translation::Kind::Query;
        m_out.sqlite = query(*s.query, &m_out.columns);
        return;
    case Statement::Kind::Insert: {
        m_out.kind = Translation::Kind::Dml;
        if (isDual(s.target.table))
            unsupported(QStringLiteral("DML on DUAL"), s.target.offset);
        QString sql = QStringLiteral("INSERT INTO ") + tableName(s.target.table);
        if (!s.columns.isEmpty()) {
            QStringList cols;
            for (const Name &c : s.columns)
                cols.append(quoted(c.text));
            sql += QStringLiteral(" (") + cols.join(QStringLiteral(", ")) + u')';
        }
        if (s.query) {
            sql += u' ' + query(*s.query, nullptr);
        } else {
            QStringList values;
            for (const ExprPtr &v : s.values)
                values.append(expr(*v).sql);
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
        const QString alias = s.target.alias ? s.target.alias->text : s.target.table.back().text;
        QString sql = (s.kind == Statement::Kind::Update ? QStringLiteral("UPDATE ")
                                                         : QStringLiteral("DELETE FROM ")) +
                      tableName(s.target.table) + QStringLiteral(" AS ") + quoted(alias);
        m_scopes.push_back(
            Scope{{Source{alias, s.target.alias ? QString() : dotted(s.target.table)}}});
        if (s.kind == Statement::Kind::Update) {
            QStringList sets;
            for (qsizetype i = 0; i < s.columns.size(); ++i)
                sets.append(quoted(s.columns.at(i).text) + QStringLiteral(" = ") +
                            expr(*s.values.at(size_t(i))).sql);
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

QString Writer::writeBlockArgument(const Expr &e, const QString &blockText)
{
    m_inBlock = true;
    m_blockText = blockText;
    return expr(e).sql;
}

// Queries ----------------------------------------------------------------------

QString Writer::query(const Query &q, QList<OutputColumn> *columns)
{
    const bool savedMark = m_outerMarkAllowed;
    m_outerMarkAllowed = false;
    QString sql;
    if (q.terms.size() == 1 && q.terms.front().block) {
        sql = block(*q.terms.front().block, columns, &q.orderBy);
    } else if (q.terms.size() == 1 && q.orderBy.empty()) {
        sql = query(*q.terms.front().nested, columns);
    } else {
        for (size_t i = 0; i < q.terms.size(); ++i) {
            const Query::Term &t = q.terms[i];
            QList<OutputColumn> *termColumns = i == 0 ? columns : nullptr;
            if (i > 0)
                sql += u' ' + q.operators.at(qsizetype(i - 1)) + u' ';
            // SQLite takes neither parentheses nor ORDER BY in a compound's
            // branches; a nested query becomes a select from an inline view.
            if (t.block)
                sql += block(*t.block, termColumns, nullptr);
            else
                sql += QStringLiteral("SELECT * FROM (") + query(*t.nested, termColumns) + u')';
        }
        if (!q.orderBy.empty())
            sql += orderBy(q.orderBy);
    }
    m_outerMarkAllowed = savedMark;
    return sql;
}

QString Writer::orderBy(const std::vector<OrderItem> &items)
{
    QStringList parts;
    for (const OrderItem &item : items) {
        // Oracle puts NULLs last ascending and first descending; SQLite the
        // other way round unless told.
        OrderItem::Nulls nulls = item.nulls;
        if (nulls == OrderItem::Nulls::Default)
            nulls = item.descending ? OrderItem::Nulls::First : OrderItem::Nulls::Last;
        parts.append(expr(*item.expr).sql +
                     (item.descending ? QStringLiteral(" DESC") : QStringLiteral(" ASC")) +
                     (nulls == OrderItem::Nulls::First ? QStringLiteral(" NULLS FIRST")
                                                       : QStringLiteral(" NULLS LAST")));
    }
    return QStringLiteral(" ORDER BY ") + parts.join(QStringLiteral(", "));
}

bool Writer::isDual(const QList<Name> &table) const
{
    if (table.isEmpty() || table.back().text != QLatin1String("DUAL"))
        return false;
    return table.size() == 1 || table.front().text == QLatin1String("SYS");
}

QString Writer::tableName(const QList<Name> &table)
{
    const QString name = dotted(table);
    if (!m_out.tables.contains(name))
        m_out.tables.append(name);
    return quoted(name);
}

QString Writer::tableSql(const TableRef &ref, const QString &alias)
{
    QString sql;
    if (ref.query)
        sql = u'(' + query(*ref.query, nullptr) + u')';
    else if (isDual(ref.table))
        sql = QStringLiteral("(SELECT 'X' AS \"DUMMY\")");
    else
        sql = tableName(ref.table);
    if (!alias.isEmpty())
        sql += QStringLiteral(" AS ") + quoted(alias);
    return sql;
}

QString Writer::block(const QueryBlock &b, QList<OutputColumn> *columns,
                      const std::vector<OrderItem> *order)
{
    // Every table gets an alias, so that TABLE.COLUMN and SCHEMA.TABLE.COLUMN
    // still resolve once the table is written under its qualified name.
    Scope scope;
    QStringList fromItems;
    for (const TableRef &ref : b.from) {
        Source source;
        if (ref.alias) {
            source.alias = ref.alias->text;
        } else if (!ref.query) {
            source.qualified = dotted(ref.table);
            source.alias = ref.table.back().text;
            for (const Source &other : scope.sources) {
                if (other.alias == source.alias)
                    source.alias = source.qualified;
            }
        }
        fromItems.append(tableSql(ref, source.alias));
        scope.sources.push_back(source);
    }
    m_scopes.push_back(scope);

    QStringList items;
    for (const SelectItem &item : b.items) {
        if (!item.expr) {
            if (item.starQualifier.isEmpty()) {
                items.append(QStringLiteral("*"));
            } else {
                const Source *source = nullptr;
                if (item.starQualifier.size() == 1) {
                    source = findAlias(item.starQualifier.front().text, true);
                } else {
                    const QString name = dotted(item.starQualifier);
                    for (const Source &s : m_scopes.back().sources) {
                        if (s.qualified == name)
                            source = &s;
                    }
                }
                if (!source)
                    invalidIdentifier(item.starQualifier);
                items.append(quoted(source->alias) + QStringLiteral(".*"));
            }
            if (columns)
                columns->append(OutputColumn{});
            continue;
        }
        const Written w = expr(*item.expr);
        QString name;
        if (item.alias)
            name = item.alias->text;
        else if (!w.columnName.isEmpty())
            name = w.columnName;
        else
            name = derivedName(*item.expr);
        items.append(w.sql + QStringLiteral(" AS ") + quoted(name));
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
    if (order && !order->empty())
        sql += orderBy(*order);
    m_scopes.pop_back();
    return sql;
}

// Oracle's (+) marks: the conditions that mark a table become its ON
// condition, and the table is LEFT JOINed once everything that condition
// reads is joined. The other conditions stay in WHERE and, as in Oracle,
// filter after the join.
QString Writer::fromAndWhere(const QueryBlock &b, const QStringList &items)
{
    std::vector<const Expr *> flat;
    if (b.where)
        flattenAnd(b.where.get(), flat);
    std::vector<Conjunct> conjuncts;
    bool anyOuter = false;
    for (const Expr *e : flat) {
        Conjunct c;
        c.expr = e;
        analyze(*e, false, c);
        if (c.outer.size() > 1)
            failAt(1468, QStringLiteral("a predicate may reference only one outer-joined table"),
                   e->offset);
        if (!c.outer.isEmpty() && c.subquery)
            failAt(1799, QStringLiteral("a column may not be outer-joined to a subquery"),
                   e->offset);
        anyOuter = anyOuter || !c.outer.isEmpty();
        conjuncts.push_back(std::move(c));
    }

    m_outerMarkAllowed = true;
    QString sql;
    if (!anyOuter) {
        sql = QStringLiteral(" FROM ") + items.join(QStringLiteral(", "));
        if (b.where)
            sql += QStringLiteral(" WHERE ") + expr(*b.where).sql;
        m_outerMarkAllowed = false;
        return sql;
    }

    const int count = int(items.size());
    std::vector<QSet<int>> deps(static_cast<size_t>(count));
    std::vector<std::vector<const Expr *>> on(static_cast<size_t>(count));
    std::vector<const Expr *> where;
    int outerCount = 0;
    bool unqualified = false;
    for (const Conjunct &c : conjuncts) {
        if (c.outer.isEmpty()) {
            where.push_back(c.expr);
            continue;
        }
        const int t = *c.outer.begin();
        if (on[size_t(t)].empty())
            ++outerCount;
        on[size_t(t)].push_back(c.expr);
        for (int r : c.refs) {
            if (r != t)
                deps[size_t(t)].insert(r);
        }
        unqualified = unqualified || c.unqualifiedRef;
    }
    // An unqualified column could belong to any table; with one outer-joined
    // table it can only be one joined before it or the table itself.
    if (unqualified && outerCount > 1)
        unsupported(QStringLiteral("unqualified column in an outer join condition"), b.offset);
    if (outerCount == count)
        unsupported(QStringLiteral("outer join without an inner table"), b.offset);

    std::vector<bool> placed(size_t(count), false);
    QStringList inner;
    for (int i = 0; i < count; ++i) {
        if (on[size_t(i)].empty()) {
            inner.append(items.at(i));
            placed[size_t(i)] = true;
        }
    }
    sql = QStringLiteral(" FROM ") + inner.join(QStringLiteral(", "));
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
        QStringList conditions;
        for (const Expr *e : on[size_t(next)])
            conditions.append(operand(*e));
        sql += QStringLiteral(" LEFT JOIN ") + items.at(next) + QStringLiteral(" ON ") +
               joinConditions(conditions, QStringLiteral(" AND "));
    }
    if (!where.empty()) {
        QStringList conditions;
        for (const Expr *e : where)
            conditions.append(operand(*e));
        sql += QStringLiteral(" WHERE ") + joinConditions(conditions, QStringLiteral(" AND "));
    }
    m_outerMarkAllowed = false;
    return sql;
}

void Writer::analyze(const Expr &e, bool underOrIn, Conjunct &c)
{
    switch (e.kind) {
    case Expr::Kind::Chain: {
        bool outerScope = false;
        const int source = localSource(e, outerScope);
        if (source == -2)
            return; // a routine
        if (!e.outerJoin) {
            if (source >= 0)
                c.refs.insert(source);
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
        if (source == -1) {
            if (m_scopes.back().sources.size() != 1)
                unsupported(QStringLiteral("(+) on an unqualified column"), e.offset);
            c.outer.insert(0);
        } else {
            c.outer.insert(source);
        }
        return;
    }
    case Expr::Kind::Subquery:
    case Expr::Kind::Exists:
        c.subquery = true;
        return;
    case Expr::Kind::Or:
    case Expr::Kind::In:
        underOrIn = true;
        if (e.query)
            c.subquery = true;
        break;
    default:
        break;
    }
    for (const ExprPtr &a : e.args)
        analyze(*a, underOrIn, c);
}

const Writer::Source *Writer::findAlias(const QString &alias, bool innermostOnly) const
{
    for (auto scope = m_scopes.rbegin(); scope != m_scopes.rend(); ++scope) {
        for (const Source &s : scope->sources) {
            if (!s.alias.isEmpty() && s.alias == alias)
                return &s;
        }
        if (innermostOnly)
            break;
    }
    return nullptr;
}

// The source of this block that a chain reads: its index, -1 when the chain
// is unqualified or names no source of this block (outerScope tells which),
// -2 when it is a routine.
int Writer::localSource(const Expr &chain, bool &outerScope) const
{
    outerScope = false;
    const QList<Name> &n = chain.names;
    if (n.size() == 1)
        return -1;
    const std::vector<Source> &local = m_scopes.back().sources;
    if (n.size() == 2) {
        for (size_t i = 0; i < local.size(); ++i) {
            if (!local[i].alias.isEmpty() && local[i].alias == n.front().text)
                return int(i);
        }
        if (findAlias(n.front().text, false)) {
            outerScope = true;
            return -1;
        }
        if (m_isRoutine(dotted(n)))
            return -2;
        invalidIdentifier(n);
    }
    if (m_isRoutine(dotted(n)))
        return -2;
    const QString table = n.at(0).text + u'.' + n.at(1).text;
    for (size_t i = 0; i < local.size(); ++i) {
        if (local[i].qualified == table)
            return int(i);
    }
    outerScope = true;
    return -1;
}

// Expressions ----------------------------------------------------------------

QString Writer::operand(const Expr &e)
{
    const QString sql = expr(e).sql;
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
        return {e.text, TypeHint::Number, {}};
    case Expr::Kind::String: {
        QString s = e.text;
        s.replace(u'\'', QLatin1String("''"));
        return {u'\'' + s + u'\'', TypeHint::Text, {}};
    }
    case Expr::Kind::Null:
        return {QStringLiteral("NULL"), TypeHint::Unknown, {}};
    case Expr::Kind::Date:
        return {QStringLiteral("'%1 00:00:00'").arg(e.text), TypeHint::Date, {}};
    case Expr::Kind::Bind:
        return {u':' + e.text, TypeHint::Unknown, {}};
    case Expr::Kind::Sysdate:
        return {QStringLiteral("oradev_sysdate()"), TypeHint::Date, {}};
    case Expr::Kind::User:
        return {QStringLiteral("oradev_user()"), TypeHint::Text, {}};
    case Expr::Kind::Chain:
        return chain(e);
    case Expr::Kind::Call:
        return call(e);
    case Expr::Kind::Unary: {
        const Expr &x = *e.args.front();
        const Written w = expr(x);
        if (w.hint == TypeHint::Date)
            unsupported(QStringLiteral("date arithmetic"), e.offset);
        if (e.text == QLatin1String("-") && x.kind == Expr::Kind::Number)
            return {u'-' + w.sql, TypeHint::Number, {}};
        return {e.text + u'(' + w.sql + u')', TypeHint::Number, {}};
    }
    case Expr::Kind::Binary: {
        const Written a = expr(*e.args[0]);
        const Written b = expr(*e.args[1]);
        if (e.text == QLatin1String("||"))
            return {QStringLiteral("oradev_concat(%1, %2)").arg(a.sql, b.sql), TypeHint::Text, {}};
        // Dates are text here; arithmetic on them would silently mean something else.
        if (a.hint == TypeHint::Date || b.hint == TypeHint::Date)
            unsupported(QStringLiteral("date arithmetic"), e.offset);
        if (e.text == QLatin1String("/"))
            return {QStringLiteral("oradev_div(%1, %2)").arg(a.sql, b.sql), TypeHint::Number, {}};
        return {
            operand(*e.args[0]) + u' ' + e.text + u' ' + operand(*e.args[1]), TypeHint::Number, {}};
    }
    case Expr::Kind::Compare:
        return {operand(*e.args[0]) + u' ' + e.text + u' ' + operand(*e.args[1]),
                TypeHint::Unknown,
                {}};
    case Expr::Kind::And:
    case Expr::Kind::Or: {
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
    case Expr::Kind::In: {
        QString sql = operand(*e.args[0]) +
                      (e.negated ? QStringLiteral(" NOT IN (") : QStringLiteral(" IN ("));
        if (e.query) {
            sql += query(*e.query, nullptr);
        } else {
            QStringList list;
            for (size_t i = 1; i < e.args.size(); ++i)
                list.append(expr(*e.args[i]).sql);
            sql += list.join(QStringLiteral(", "));
        }
        return {sql + u')', TypeHint::Unknown, {}};
    }
    case Expr::Kind::Between:
        return {operand(*e.args[0]) +
                    (e.negated ? QStringLiteral(" NOT BETWEEN ") : QStringLiteral(" BETWEEN ")) +
                    operand(*e.args[1]) + QStringLiteral(" AND ") + operand(*e.args[2]),
                TypeHint::Unknown,
                {}};
    case Expr::Kind::IsNull:
        return {operand(*e.args[0]) +
                    (e.negated ? QStringLiteral(" IS NOT NULL") : QStringLiteral(" IS NULL")),
                TypeHint::Unknown,
                {}};
    case Expr::Kind::Exists:
        return {
            QStringLiteral("EXISTS (") + query(*e.query, nullptr) + u')', TypeHint::Unknown, {}};
    case Expr::Kind::Case: {
        QString sql = QStringLiteral("CASE");
        size_t i = 0;
        if (e.hasOperand)
            sql += u' ' + operand(*e.args[i++]);
        std::vector<const Expr *> results;
        QList<TypeHint> hints;
        const size_t pairsEnd = e.args.size() - (e.hasElse ? 1 : 0);
        for (; i + 1 < pairsEnd; i += 2) {
            const Written r = expr(*e.args[i + 1]);
            sql +=
                QStringLiteral(" WHEN ") + expr(*e.args[i]).sql + QStringLiteral(" THEN ") + r.sql;
            results.push_back(e.args[i + 1].get());
            hints.append(r.hint);
        }
        if (e.hasElse) {
            const Written r = expr(*e.args.back());
            sql += QStringLiteral(" ELSE ") + r.sql;
            results.push_back(e.args.back().get());
            hints.append(r.hint);
        }
        return {sql + QStringLiteral(" END"), commonHint(results, hints), {}};
    }
    case Expr::Kind::Subquery: {
        QList<OutputColumn> columns;
        const QString sql = u'(' + query(*e.query, &columns) + u')';
        return {sql, columns.isEmpty() ? TypeHint::Unknown : columns.front().hint, {}};
    }
    case Expr::Kind::Paren: {
        const Written w = expr(*e.args.front());
        return {u'(' + w.sql + u')', w.hint, {}};
    }
    }
    return {};
}

Written Writer::chain(const Expr &e)
{
    const QList<Name> &n = e.names;
    const QString name = n.size() == 1 ? n.front().text : dotted(n);
    auto asRoutine = [&] {
        if (e.outerJoin)
            failAt(30563, QStringLiteral("outer join operator (+) is not allowed here"), e.offset);
        return routineCall(e, name);
    };
    if (m_inBlock) {
        if (m_isRoutine(name))
            return asRoutine();
        failInBlock(m_blockText, e.offset,
                    QStringLiteral("PLS-00201: identifier '%1' must be declared").arg(name));
    }
    if (e.outerJoin && !m_outerMarkAllowed)
        failAt(30563, QStringLiteral("outer join operator (+) is not allowed here"), e.offset);
    Written w;
    w.columnName = n.back().text;
    if (n.size() == 1) {
        if (m_scopes.empty()) {
            if (m_isRoutine(name))
                return asRoutine();
            failAt(984, QStringLiteral("column not allowed here"), e.offset);
        }
        w.sql = quoted(n.front().text);
        return w;
    }
    if (n.size() == 2) {
        if (findAlias(n.front().text, false)) {
            w.sql = quoted(n.front().text) + u'.' + quoted(n.back().text);
            return w;
        }
        if (m_isRoutine(name))
            return asRoutine();
        invalidIdentifier(n);
    }
    if (m_isRoutine(name))
        return asRoutine();
    const QString table = n.at(0).text + u'.' + n.at(1).text;
    for (auto scope = m_scopes.rbegin(); scope != m_scopes.rend(); ++scope) {
        for (const Source &s : scope->sources) {
            if (s.qualified == table) {
                w.sql = quoted(s.alias) + u'.' + quoted(n.back().text);
                return w;
            }
        }
    }
    invalidIdentifier(n);
}

Written Writer::routineCall(const Expr &e, const QString &name)
{
    if (e.star || e.distinct)
        failAt(936, QStringLiteral("missing expression"), e.offset);
    QString sql =
        QStringLiteral("oradev_call('") + QString(name).replace(u'\'', QLatin1String("''")) + u'\'';
    for (const ExprPtr &a : e.args)
        sql += QStringLiteral(", ") + expr(*a).sql;
    return {sql + u')', TypeHint::Unknown, {}};
}

Written Writer::call(const Expr &e)
{
    const QString name = dotted(e.names);
    if (e.names.size() > 1) {
        if (m_isRoutine(name))
            return routineCall(e, name);
        invalidIdentifier(e.names);
    }
    const OracleFunction *function = findOracleFunction(name);
    if (e.distinct && !(function && function->aggregate))
        failAt(30482, QStringLiteral("DISTINCT option not allowed for this function"), e.offset);
    if (e.star && !(function && function->takesStar))
        failAt(936, QStringLiteral("missing expression"), e.offset);
    if (function && function->write) {
        const int count = int(e.args.size());
        if (!e.star && (count < function->minArguments || count > function->maxArguments))
            failAt(909, QStringLiteral("invalid number of arguments"), e.offset);
        FunctionCall call(e, *function, *this);
        return function->write(call);
    }
    if (m_isRoutine(name))
        return routineCall(e, name);
    if (function)
        unsupported(QStringLiteral("function %1").arg(name), e.offset);
    invalidIdentifier(e.names);
}

// Oracle names an unaliased expression by its text, upper case outside quoted
// names and without blanks or comments.
QString Writer::derivedName(const Expr &e) const
{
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
