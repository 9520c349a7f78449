#pragma once

#include "SqlAst.h"
#include "Translator.h"

#include <functional>
#include <optional>
#include <vector>

namespace oradev::sql {

// A table of a query block's FROM list as the names of the block reach it.
struct TableSource
{
    QString alias;     // as written in the SQLite text; empty for an unnamed inline view
    QString qualified; // "SCHEMA.TABLE" of a table without an alias of its own
};

// The block's tables in FROM order. Every table gets an alias, so that
// TABLE.COLUMN and SCHEMA.TABLE.COLUMN still resolve once the table is written
// under its qualified name; a second table of the same name goes by its
// qualified name.
std::vector<TableSource> tableSources(const QueryBlock &block);

// What the planner needs to know of names that are not the block's tables.
struct JoinNames
{
    std::function<bool(const QString &alias)> isEnclosingAlias; // a table of an enclosing query
    RoutineLookup isRoutine;
};

// A block's joins once Oracle's (+) marks are taken out: the tables joined
// first, then each outer-joined table with its ON conditions, in an order
// where every table an ON condition reads is joined before it; the other
// conditions of WHERE filter after the joins, as in Oracle. Conditions point
// into the block's WHERE.
struct JoinPlan
{
    struct OuterJoin
    {
        int table = 0; // index in the FROM list
        std::vector<const Expr *> on;
    };
    std::vector<int> inner; // in FROM order
    std::vector<OuterJoin> outer;
    std::vector<const Expr *> where;
};

// Plans the joins of a block whose WHERE marks tables with (+); nothing when
// no condition marks one, and the FROM list and WHERE stay as written. Throws
// OraError with Oracle's code for the marks Oracle refuses (ORA-01719 under
// OR or IN, ORA-01705 on a correlation column, ORA-01468 two outer tables in
// one condition, ORA-01799 against a subquery, ORA-01416 tables outer-joined
// to each other), ORA-00904 for an unknown qualifier, and ORA-03001 for marks
// the translator cannot place.
std::optional<JoinPlan> planJoins(const QueryBlock &block, const std::vector<TableSource> &tables,
                                  const JoinNames &names);

} // namespace oradev::sql
