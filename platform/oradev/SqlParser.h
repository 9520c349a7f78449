#pragma once

#include "SqlAst.h"
#include "SqlLexer.h"

#include <span>

namespace oradev::sql {

// One call of an anonymous block, before its arguments are translated.
struct BlockCallNode
{
    QList<Name> routine;
    std::vector<ExprPtr> args;
    int offset = 0;
};

// A recursive-descent parser for the part of Oracle SQL that the translator
// covers. Errors carry Oracle's codes; constructs outside that part fail with
// ORA-03001 naming the construct and its offset.
class Parser
{
public:
    explicit Parser(const QList<Token> &tokens);

    // SELECT, INSERT, UPDATE or DELETE, up to the end of the input.
    Statement parseStatement();
    // BEGIN call; ... END; up to the end of the input (ORA-06550 otherwise).
    std::vector<BlockCallNode> parseBlock(const QString &text);

private:
    friend class NestingGuard;

    const Token &peek(int ahead = 0) const;
    const Token &next();
    bool acceptWord(const char *word);
    bool acceptSymbol(const char *symbol);
    void expectWord(const char *word, int code, const char *message);
    void expectSymbol(const char *symbol, int code, const char *message);
    [[noreturn]] void fail(int code, const char *message) const;
    bool startsQuery(int ahead = 0) const;
    bool isAlias(const Token &token) const;
    void expectEnd();

    QueryPtr parseQuery();
    std::unique_ptr<QueryBlock> parseBlockOfSelect();
    void parseSelectItems(QueryBlock &block);
    TableRef parseTableRef(bool allowInlineView);
    std::vector<OrderItem> parseOrderBy();

    ExprPtr parseCondition();
    ExprPtr parseValue(int code = 936, const char *message = "missing expression");
    ExprPtr parseOr();
    ExprPtr parseAnd();
    ExprPtr parseConditionChain(Expr::Kind kind, const char *keyword, ExprPtr (Parser::*operand)());
    ExprPtr parseNot();
    ExprPtr parseComparison();
    ExprPtr parseAdditive();
    ExprPtr parseMultiplicative();
    ExprPtr parseOperators(std::span<const char *const> symbols, ExprPtr (Parser::*operand)());
    ExprPtr parseUnary();
    ExprPtr parsePrimary();
    ExprPtr parseIdentifierChain();
    ExprPtr parseCase(int start);
    void parseCallArguments(Expr &call);
    QList<Name> parseNames(int maxParts);

    ExprPtr make(Expr::Kind kind, int firstToken);
    void finish(Expr &e);
    void requireCondition(const Expr &e) const;
    void requireValue(const Expr &e) const;

    const QList<Token> &m_tokens;
    int m_pos = 0;
    int m_nesting = 0;
};

// Whether an expression is a condition (comparison, AND, OR, NOT ...) rather
// than a value; Oracle keeps the two apart where SQLite does not.
bool isCondition(const Expr &e);

} // namespace oradev::sql
