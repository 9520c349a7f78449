#pragma once

#include "SqlAst.h"

#include <unordered_set>

namespace oradev::sql {

// The queries of a statement whose ORDER BY no one can see: an inline view,
// or a branch of a set operation inside one, whose rows the enclosing block
// groups again (GROUP BY) or whose enclosing query sorts them again (its own
// ORDER BY), directly or through further inline views that pass the rows on
// as they come. Oracle keeps no order through either, so the sort is work
// without effect. The outermost query's order, the order an INSERT takes its
// rows in, and the order of a view whose rows reach the result as they come
// (the "SELECT * FROM (... ORDER BY ...)" idiom) are always seen.
std::unordered_set<const Query *> unseenOrders(const Statement &statement);

} // namespace oradev::sql
