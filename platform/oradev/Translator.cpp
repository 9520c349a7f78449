/*
 * Turns the text of one Oracle statement into a Translation, choosing the route by the first
 * token. The text is tokenized once and its bind names gathered; SET ROLE is then read token by
 * token here, a BEGIN block is parsed into calls whose arguments are written one at a time, and
 * what remains goes through the parser and the writer as a whole statement. Errors leave as
 * exceptions, so a half-filled Translation never reaches the caller.
 */
#include "Translator.h"

#include "SqlErrors.h"
#include "SqlLexer.h"
#include "SqlParser.h"
#include "SqlWriter.h"

#include <QSet>

namespace oradev {

namespace {

using sql::Token;

using sql::unsupported;

[[noreturn]] void syntax(int code, const char *message, const Token &at)
{
    sql::failAt(code, QLatin1String(message), at.offset);
}

// SET ROLE name [IDENTIFIED BY password]
void translateSetRole(const QList<Token> &tokens, Translation &t)
{
    // Tokens 0 and 1 are SET and ROLE, already matched by translate.
    int i = 2;
    // Looking ahead past the end yields the last token again. This relies on the list closing with
    // an End token: after a bare IDENTIFIED, the test for BY meets End and raises 924 instead of
    // reading out of range.
    auto at = [&](int k) -> const Token & {
        return tokens.at(std::min(k, int(tokens.size()) - 1));
    };
    const Token &role = at(i);
    if (role.isWord("NONE") || role.isWord("ALL"))
        unsupported(QStringLiteral("SET ROLE %1").arg(role.text.toUpper()), role.offset);
    if (!role.isName())
        syntax(922, "missing or invalid option", role);
    t.kind = Translation::Kind::SetRole;
    t.role = role.name();
    ++i;
    if (at(i).isWord("IDENTIFIED")) {
        if (!at(i + 1).isWord("BY"))
            syntax(924, "missing BY keyword", at(i + 1));
        const Token &password = at(i + 2);
        if (!password.isName())
            syntax(988, "missing or invalid password(s)", password);
        // Passwords are case-sensitive: taken as written, quoted or not.
        t.rolePassword = password.text;
        i += 3;
    }
    if (at(i).isSymbol(","))
        unsupported(QStringLiteral("SET ROLE of several roles"), at(i).offset);
    // Tested before the general check for leftovers, so that a trailing semicolon raises 911 and
    // not 933.
    if (at(i).isSymbol(";"))
        syntax(911, "invalid character", at(i));
    if (at(i).type != Token::Type::End)
        syntax(933, "SQL command not properly ended", at(i));
}

} // namespace

Translation translate(const QString &oracleSql, const RoutineLookup &isRoutine)
{
    const QList<Token> tokens = sql::tokenize(oracleSql);
    Translation t;
    QSet<QString> seen;
    // Runs before the statement kind is known, so every kind that returns has its binds listed.
    // The set only detects repeats, as it keeps no order: uses of ID, NAME, ID give the list ID,
    // NAME.
    for (const Token &token : tokens) {
        if (token.type == Token::Type::Bind && !seen.contains(token.text)) {
            seen.insert(token.text);
            t.binds.append(token.text);
        }
    }

    const Token &first = tokens.front();
    if (first.type == Token::Type::End)
        throw OraError(900, QStringLiteral("invalid SQL statement"));
    if (first.isWord("SET")) {
        if (tokens.at(1).isWord("ROLE")) {
            translateSetRole(tokens, t);
            return t;
        }
        unsupported(QStringLiteral("SET %1").arg(tokens.at(1).text.toUpper()), first.offset);
    }
    if (first.isWord("BEGIN")) {
        sql::Parser parser(tokens);
        const std::vector<sql::BlockCallNode> calls = parser.parseBlock(oracleSql);
        // The writer keeps references to tokens and t, so both must outlive it.
        sql::Writer writer(tokens, isRoutine, t);
        t.kind = Translation::Kind::Block;
        for (const sql::BlockCallNode &node : calls) {
            BlockCall call;
            call.routine = sql::dotted(node.routine);
            for (const sql::ExprPtr &arg : node.args)
                call.argumentsSql.append(writer.writeBlockArgument(*arg, oracleSql));
            t.calls.append(call);
        }
        return t;
    }
    static const QSet<QString> otherStatements = {
        "ALTER",   "ANALYZE", "AUDIT",   "CALL",      "COMMENT",  "COMMIT",    "CREATE",
        "DECLARE", "DROP",    "EXPLAIN", "FLASHBACK", "GRANT",    "LOCK",      "MERGE",
        "NOAUDIT", "PURGE",   "RENAME",  "REVOKE",    "ROLLBACK", "SAVEPOINT", "TRUNCATE",
    };
    // Checked ahead of the parser, so that these statements are reported as unsupported by name
    // and not as syntax errors.
    if (first.type == Token::Type::Word && otherStatements.contains(first.text.toUpper()))
        unsupported(QStringLiteral("%1 statement").arg(first.text.toUpper()), first.offset);

    sql::Parser parser(tokens);
    const sql::Statement statement = parser.parseStatement();
    sql::Writer writer(tokens, isRoutine, t);
    writer.writeStatement(statement);
    return t;
}

} // namespace oradev
