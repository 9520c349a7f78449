#include "OrderPlan.h"

namespace oradev::sql {

namespace {

class OrderWalk
{
public:
    std::unordered_set<const Query *> unseen;

    // seen: whether the order of the query's rows can reach the result.
    void query(const Query &q, bool seen)
    {
        if (!seen && !q.orderBy.empty())
            unseen.insert(&q);
        // A query that sorts its rows hides the order its branches had.
        const bool termsSeen = seen && q.orderBy.empty();
        for (const Query::Term &t : q.terms) {
            if (t.block)
                block(*t.block, termsSeen);
            else
                query(*t.nested, termsSeen);
        }
        for (const OrderItem &o : q.orderBy)
            expr(o.expr.get());
    }

    // A subquery in an expression yields a value or a set, not rows in
    // order; its own ORDER BY is left as written, the views inside it follow
    // the rules.
    void expr(const Expr *e)
    {
        if (!e)
            return;
        if (e->query)
            query(*e->query, true);
        for (const ExprPtr &a : e->args)
            expr(a.get());
    }

private:
    void block(const QueryBlock &b, bool seen)
    {
        // Grouped rows come in an order of their own.
        const bool fromSeen = seen && b.groupBy.empty();
        for (const TableRef &t : b.from) {
            if (t.query)
                query(*t.query, fromSeen);
        }
        for (const SelectItem &item : b.items)
            expr(item.expr.get());
        expr(b.where.get());
        for (const ExprPtr &g : b.groupBy)
            expr(g.get());
        expr(b.having.get());
    }
};

} // namespace

std::unordered_set<const Query *> unseenOrders(const Statement &statement)
{
    OrderWalk walk;
    if (statement.query)
        walk.query(*statement.query, true);
    for (const ExprPtr &v : statement.values)
        walk.expr(v.get());
    walk.expr(statement.where.get());
    return walk.unseen;
}

} // namespace oradev::sql
