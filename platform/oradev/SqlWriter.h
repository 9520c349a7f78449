#pragma once

#include "JoinPlan.h"
#include "SqlAst.h"
#include "SqlLexer.h"
#include "Translator.h"

#include <vector>

namespace oradev::sql {

// An expression written as SQLite text, with the type class its text shows.
struct Written
{
    QString sql;
    TypeHint hint = TypeHint::Unknown;
    QString columnName; // set when the expression is a plain column
};

// The type class that several alternative results share, NULL literals left
// out; Unknown when they differ.
TypeHint commonHint(const std::vector<const Expr *> &exprs, const QList<TypeHint> &hints);

// Writes a parsed statement as SQLite text: names resolved (columns, routine
// calls, tables under their quoted qualified names), operators mapped,
// Oracle's functions written as their rows in OracleFunctions say, (+) marks
// turned into LEFT JOINs as planJoins orders them, and every select item
// named as Oracle names it.
class Writer
{
public:
    Writer(const QList<Token> &tokens, const RoutineLookup &isRoutine, Translation &out);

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

private:
    struct Scope
    {
        std::vector<TableSource> sources;
    };

    QString query(const Query &q, QList<OutputColumn> *columns);
    QString block(const QueryBlock &b, QList<OutputColumn> *columns,
                  const std::vector<OrderItem> *orderBy);
    QString fromAndWhere(const QueryBlock &b, const QStringList &items);
    QString orderBy(const std::vector<OrderItem> &items);
    QString tableSql(const TableRef &ref, const QString &alias);
    QString tableName(const QList<Name> &table);
    bool isDual(const QList<Name> &table) const;

    Written chain(const Expr &e);
    Written call(const Expr &e);
    Written routineCall(const Expr &e, const QString &name);
    QString derivedName(const Expr &e) const;
    const TableSource *findAlias(const QString &alias, bool innermostOnly) const;
    bool isEnclosingAlias(const QString &alias) const;

    const QList<Token> &m_tokens;
    const RoutineLookup &m_isRoutine;
    Translation &m_out;
    std::vector<Scope> m_scopes;
    bool m_outerMarkAllowed = false;
    bool m_inBlock = false;
    QString m_blockText;
};

} // namespace oradev::sql
