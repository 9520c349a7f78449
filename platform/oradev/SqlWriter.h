#pragma once

#include "JoinPlan.h"
#include "OrderPlan.h"
#include "SqlAst.h"
#include "SqlLexer.h"
#include "Translator.h"

#include <QHash>
#include <QSet>
#include <unordered_set>
#include <vector>

namespace oradev::sql {

// An expression written as SQLite text, with the type class its text shows.
struct Written
{
    QString sql;
    TypeHint hint = TypeHint::Unknown;
    QString columnName; // set when the expression is a plain column
    // A NUMBER result of the driver's decimal arithmetic, which may be kept
    // as a BLOB: orderings and MIN/MAX go through the decimal functions.
    bool decimal = false;
};

// The type class that several alternative results share, NULL literals left
// out; Unknown when they differ.
TypeHint commonHint(const std::vector<const Expr *> &exprs, const QList<TypeHint> &hints);

// Writes a parsed statement as SQLite text: names resolved (columns, routine
// calls, tables under their quoted qualified names), operators mapped,
// Oracle's functions written as their rows in OracleFunctions say, (+) marks
// turned into LEFT JOINs as planJoins orders them, the sorts that
// unseenOrders finds without effect left out, and every select item named as
// Oracle names it.
class Writer
{
public:
    Writer(const QList<Token> &tokens, const RoutineLookup &isRoutine, Translation &out);

    // Catalog functions that a query may call once for all its rows.
    void setStableFunctions(const RoutineLookup &isStable) { m_isStable = isStable; }
    // Fills the translation's sqlite, columns and tables.
    void writeStatement(const Statement &statement);
    // An argument of a procedure call in an anonymous block; names there are
    // PL/SQL identifiers, so only routines resolve.
    QString writeBlockArgument(const Expr &e, const QString &blockText);

    // An expression, and one as the operand of an operator: parenthesized
    // where SQLite's precedence could differ from Oracle's. The function
    // table writes its arguments through these.
    Written expr(const Expr &e);
    QString operand(const Expr &e);
    // The same for an expression already written.
    QString operand(const Expr &e, const QString &sql);

private:
    struct Scope
    {
        std::vector<TableSource> sources;
        // Column references as written, outside the block's ORDER BY and in
        // it: SQLite checks a column's name only where the text keeps it.
        QSet<QString> columns;
        QSet<QString> orderColumns;
        bool inOrder = false;
        // Decimal results by source alias ("" for an unnamed inline view),
        // and the block's own select items that are, by their names.
        QHash<QString, QSet<QString>> decimalColumns;
        QSet<QString> decimalItems;
    };

    QString query(const Query &q, QList<OutputColumn> *columns);
    QString block(const QueryBlock &b, QList<OutputColumn> *columns, const Query *ordered);
    QString fromAndWhere(const QueryBlock &b, const QStringList &items);
    QString orderBy(const Query &q, bool ownBlock);
    bool orderMayGo(const Query &q, const QueryBlock *b) const;
    Written column(Written w);
    QString tableSql(const TableRef &ref, const QString &alias, QSet<QString> *decimals);
    bool isDecimalColumn(const QList<Name> &names) const;
    QString tableName(const QList<Name> &table);
    bool isDual(const QList<Name> &table) const;

    Written chain(const Expr &e);
    // The kinds of expression that take more than a line to write.
    Written number(const Expr &e);
    Written unary(const Expr &e);
    Written concatenation(const Expr &e); // a || b || ...
    Written arithmetic(const Expr &e);    // + - * /
    Written comparison(const Expr &e);
    Written in(const Expr &e);
    Written between(const Expr &e);
    Written caseExpression(const Expr &e);
    Written subquery(const Expr &e);
    Written call(const Expr &e);
    Written routineCall(const Expr &e, const QString &name);
    QString derivedName(const Expr &e) const;
    const TableSource *findAlias(const QString &alias, bool innermostOnly) const;
    bool isEnclosingAlias(const QString &alias) const;

    const QList<Token> &m_tokens;
    const RoutineLookup &m_isRoutine;
    RoutineLookup m_isStable;
    bool m_query = false; // a query: its stable calls may run once
    Translation &m_out;
    std::vector<Scope> m_scopes;
    std::unordered_set<const Query *> m_unseenOrders;
    bool m_outerMarkAllowed = false;
    bool m_inBlock = false;
    QString m_blockText;
    // The decimal output columns of the query written last, by name.
    QSet<QString> m_decimals;
};

} // namespace oradev::sql
