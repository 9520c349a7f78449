#pragma once

#include <QList>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

namespace oradev::sql {

// A name as Oracle resolves it: unquoted names already folded to upper case.
struct Name
{
    QString text;
    bool quoted = false;
    int offset = 0;
};

// Names joined by dots, as the catalog and the table list name them:
// "VELKO.PKG_VELKO.GET_EMPRESA".
inline QString dotted(const QList<Name> &names)
{
    QString text;
    for (const Name &n : names)
        text += (text.isEmpty() ? QString() : QStringLiteral(".")) + n.text;
    return text;
}

struct Query;
struct Expr;
using ExprPtr = std::unique_ptr<Expr>;
using QueryPtr = std::unique_ptr<Query>;

struct Expr
{
    enum class Kind
    {
        Number, // text as written
        String, // text is the value; the empty string is Oracle's NULL
        Null,
        Date, // DATE 'YYYY-MM-DD' literal, text is the date
        Bind, // text is the upper-case name
        Sysdate,
        User,
        Chain,   // names: a column, or a routine called without parentheses
        Call,    // names(args); star for COUNT(*)
        Unary,   // text "-", "+"; args[0]
        Binary,  // text "+", "-", "*", "/", "||"
        Compare, // text "=", "<>", "<", "<=", ">", ">="
        And,
        Or,
        Not,
        Like,    // args: value, pattern [, escape]
        In,      // args: value, list...; or args[0] and query
        Between, // args: value, low, high
        IsNull,
        Exists,   // query
        Case,     // [operand] when/then pairs [else]
        Subquery, // query
        Paren,    // args[0]
    };

    Kind kind = Kind::Null;
    int offset = 0;
    int firstToken = 0; // token range of the source text, for column names
    int lastToken = 0;
    int depth = 1; // height of the tree below, bounded by the parser
    QString text;
    QList<Name> names;
    bool outerJoin = false;  // Chain followed by (+)
    bool negated = false;    // NOT LIKE, NOT IN, NOT BETWEEN, IS NOT NULL
    bool distinct = false;   // aggregate argument
    bool star = false;       // COUNT(*)
    bool hasOperand = false; // simple CASE
    bool hasElse = false;
    std::vector<ExprPtr> args;
    QueryPtr query;
};

struct SelectItem
{
    ExprPtr expr;              // null for a star item
    QList<Name> starQualifier; // "T" of T.*; empty for *
    std::optional<Name> alias;
    int offset = 0;
};

struct TableRef
{
    QList<Name> table; // schema and table, or table alone
    QueryPtr query;    // an inline view instead of a table
    std::optional<Name> alias;
    int offset = 0;
};

struct OrderItem
{
    ExprPtr expr;
    bool descending = false;
    enum class Nulls
    {
        Default,
        First,
        Last
    } nulls = Nulls::Default;
};

struct QueryBlock
{
    bool distinct = false;
    std::vector<SelectItem> items;
    std::vector<TableRef> from;
    ExprPtr where;
    std::vector<ExprPtr> groupBy;
    ExprPtr having;
    int offset = 0;
};

// A select, or selects joined by set operators (left to right, all of one
// precedence, as in Oracle), with the ORDER BY that applies to the whole.
struct Query
{
    struct Term
    {
        std::unique_ptr<QueryBlock> block;
        QueryPtr nested; // a parenthesized query instead of a block
    };
    std::vector<Term> terms;
    QList<QString> operators; // between terms: "UNION", "UNION ALL", "EXCEPT", "INTERSECT"
    std::vector<OrderItem> orderBy;
    int offset = 0;
};

struct Statement
{
    enum class Kind
    {
        Select,
        Insert,
        Update,
        Delete
    };
    Kind kind = Kind::Select;
    QueryPtr query;              // Select; Insert from a query
    TableRef target;             // Insert, Update, Delete
    QList<Name> columns;         // Insert column list, Update SET targets
    std::vector<ExprPtr> values; // Insert VALUES, Update SET values
    ExprPtr where;
};

} // namespace oradev::sql
