/*
 * Turns a token list into the tree of SqlAst.h by recursive descent with one cursor, m_pos, moving
 * forward only. Statements call down to queries, queries to select blocks, and those to
 * expressions, where one method stands for each precedence level from OR down to a single operand.
 * Conditions and values run through the same expression methods and are told apart afterwards by
 * isCondition, so a caller states which of the two it wants. Nodes are opened by make and closed
 * by finish, which needs their children complete. The first error is thrown and ends the parse,
 * and constructs known but not covered are refused by name.
 */
#include "SqlParser.h"

#include "OraError.h"
#include "SqlErrors.h"

#include <QDate>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>

namespace oradev::sql {

namespace {

// Parser recursion (parentheses, subqueries, unary operators) and the height
// of the tree it builds are both bounded, so that deep input fails with an
// error instead of exhausting the stack in the parser or the writer.
constexpr int maxNesting = 200;
// A limit of its own is needed because operator chains are built in a loop, without recursion that
// maxNesting could count. In 1+1+1 each operator puts one more level on top of the left operand,
// so a chain of 499 operators has height 500 and passes, and one more operator fails.
constexpr int maxTreeDepth = 500;

// Keys are upper case, so callers fold a word before looking it up. Quoted names are not looked
// up: "ORDER" in quotes is an ordinary name.
const QSet<QString> &reservedWords()
{
    static const QSet<QString> words = {
        "ACCESS",    "ADD",     "ALL",        "ALTER",      "AND",        "ANY",       "AS",
        "ASC",       "AUDIT",   "BETWEEN",    "BY",         "CHAR",       "CHECK",     "CLUSTER",
        "COLUMN",    "COMMENT", "COMPRESS",   "CONNECT",    "CREATE",     "CURRENT",   "DATE",
        "DECIMAL",   "DEFAULT", "DELETE",     "DESC",       "DISTINCT",   "DROP",      "ELSE",
        "EXCLUSIVE", "EXISTS",  "FILE",       "FLOAT",      "FOR",        "FROM",      "GRANT",
        "GROUP",     "HAVING",  "IDENTIFIED", "IMMEDIATE",  "IN",         "INCREMENT", "INDEX",
        "INITIAL",   "INSERT",  "INTEGER",    "INTERSECT",  "INTO",       "IS",        "LEVEL",
        "LIKE",      "LOCK",    "LONG",       "MAXEXTENTS", "MINUS",      "MLSLABEL",  "MODE",
        "MODIFY",    "NOAUDIT", "NOCOMPRESS", "NOT",        "NOWAIT",     "NULL",      "NUMBER",
        "OF",        "OFFLINE", "ON",         "ONLINE",     "OPTION",     "OR",        "ORDER",
        "PCTFREE",   "PRIOR",   "PUBLIC",     "RAW",        "RENAME",     "RESOURCE",  "REVOKE",
        "ROW",       "ROWID",   "ROWNUM",     "ROWS",       "SELECT",     "SESSION",   "SET",
        "SHARE",     "SIZE",    "SMALLINT",   "START",      "SUCCESSFUL", "SYNONYM",   "SYSDATE",
        "TABLE",     "THEN",    "TO",         "TRIGGER",    "UID",        "UNION",     "UNIQUE",
        "UPDATE",    "USER",    "VALIDATE",   "VALUES",     "VARCHAR",    "VARCHAR2",  "VIEW",
        "WHENEVER",  "WHERE",   "WITH",
    };
    return words;
}

// Not reserved in Oracle, but they start clauses this translator does not
// cover; taking them as aliases would hide the clause instead of naming it.
const QSet<QString> &clauseWords()
{
    // Consulted for aliases only. A column called OFFSET can still be read as an expression,
    // because parsePrimary looks at reservedWords alone.
    static const QSet<QString> words = {
        "JOIN",   "LEFT",      "RIGHT",     "INNER",           "FULL",     "CROSS",   "NATURAL",
        "OUTER",  "USING",     "FETCH",     "OFFSET",          "PIVOT",    "UNPIVOT", "MODEL",
        "SAMPLE", "PARTITION", "RETURNING", "RETURN",          "LOG",      "EXCEPT",  "CASE",
        "WHEN",   "END",       "WINDOW",    "MATCH_RECOGNIZE", "SIBLINGS",
    };
    return words;
}

// Declared ahead because blocks and queries contain each other, through inline views and set
// operator terms.
int depthOf(const Query &q);

// Reads the height that finish stored instead of walking the tree, so a child must be finished
// before its parent asks. An absent optional part counts as 0.
int depthOf(const Expr *e)
{
    return e ? e->depth : 0;
}

// Blocks and queries store no height, so theirs is worked out from their parts, stopping at the
// stored heights of expressions. For SELECT A FROM T the item has height 1, the block 2 and the
// query 3.
int depthOf(const QueryBlock &b)
{
    int d = 0;
    for (const SelectItem &item : b.items)
        d = std::max(d, depthOf(item.expr.get()));
    for (const TableRef &t : b.from)
        d = std::max(d, t.query ? depthOf(*t.query) : 0);
    d = std::max({d, depthOf(b.where.get()), depthOf(b.having.get())});
    for (const ExprPtr &g : b.groupBy)
        d = std::max(d, depthOf(g.get()));
    return d + 1;
}

int depthOf(const Query &q)
{
    int d = 0;
    // A term holds either a block or a nested query, and parseQuery fills exactly one of them. The
    // dereference of nested depends on that.
    for (const Query::Term &t : q.terms)
        d = std::max(d, t.block ? depthOf(*t.block) : depthOf(*t.nested));
    for (const OrderItem &o : q.orderBy)
        d = std::max(d, depthOf(o.expr.get()));
    return d + 1;
}

[[noreturn]] void tooDeep(int offset)
{
    unsupported(QStringLiteral("nesting deeper than %1 levels").arg(maxNesting), offset);
}

} // namespace

// Counts one level of parser recursion for as long as its scope lasts, whether the scope is left
// by a return or by an error thrown past it. A method that can reach itself again without going
// through another guarded one needs a guard of its own.
class NestingGuard
{
public:
    explicit NestingGuard(Parser &parser) : m_parser(parser)
    {
        // Counted before the test, so 200 levels may be open at once and the 201st fails. A scalar
        // subquery in parentheses takes two of them, one in parsePrimary and one in parseQuery.
        if (++m_parser.m_nesting > maxNesting)
            tooDeep(m_parser.peek().offset);
    }
    ~NestingGuard() { --m_parser.m_nesting; }
    // A copy would lower the count a second time when it is destroyed.
    NestingGuard(const NestingGuard &) = delete;
    NestingGuard &operator=(const NestingGuard &) = delete;

private:
    Parser &m_parser;
};

// Oracle's SQL has no boolean values, so a comparison may stand in WHERE but not in a select list.
// The grammar below reads both alike, and this test on the finished node decides which one came
// out.
bool isCondition(const Expr &e)
{
    switch (e.kind) {
    case Expr::Kind::Compare:
    case Expr::Kind::And:
    case Expr::Kind::Or:
    case Expr::Kind::Not:
    case Expr::Kind::Like:
    case Expr::Kind::In:
    case Expr::Kind::Between:
    case Expr::Kind::IsNull:
    case Expr::Kind::Exists:
        return true;
    // Parentheses take the nature of their content: (A = 1) is a condition, (A + 1) a value. A
    // Paren node gets its one argument before it leaves parsePrimary, so front() exists.
    case Expr::Kind::Paren:
        return isCondition(*e.args.front());
    // CASE falls here as well: it tests conditions in its branches but yields a value.
    default:
        return false;
    }
}

Parser::Parser(const QList<Token> &tokens) : m_tokens(tokens) {}

const Token &Parser::peek(int ahead) const
{
    // Looking past the end gives the last token again, so callers can look several tokens ahead
    // without a bounds check. This needs a list that is not empty and closes with End, as tokenize
    // returns it.
    const int i = std::min(m_pos + ahead, int(m_tokens.size()) - 1);
    return m_tokens.at(i);
}

// Returns the token it steps over. On End the cursor stays where it is, so the loops below meet
// End again instead of running off the list. The reference points into the token list and remains
// usable after the cursor has moved.
const Token &Parser::next()
{
    const Token &t = peek();
    if (t.type != Token::Type::End)
        ++m_pos;
    return t;
}

// Consumes the word only when it matches, so a caller can try alternatives one after another from
// the same position.
bool Parser::acceptWord(const char *word)
{
    if (!peek().isWord(word))
        return false;
    next();
    return true;
}

bool Parser::acceptSymbol(const char *symbol)
{
    if (!peek().isSymbol(symbol))
        return false;
    next();
    return true;
}

// On a mismatch nothing has been consumed, so the error carries the offset of the token that
// stands in the expected word's place.
void Parser::expectWord(const char *word, int code, const char *message)
{
    if (!acceptWord(word))
        fail(code, message);
}

void Parser::expectSymbol(const char *symbol, int code, const char *message)
{
    if (!acceptSymbol(symbol))
        fail(code, message);
}

// The offset is that of the token at the cursor, so a check made after an operand was read points
// just behind that operand. At the end of the text 936, 933 and 903 become ORA-00921, while other
// codes stay: "SELECT A FROM" gives 921, an unclosed parenthesis still 907.
void Parser::fail(int code, const char *message) const
{
    const Token &t = peek();
    // A statement cut short gets Oracle's own word for it.
    if (t.type == Token::Type::End && (code == 936 || code == 933 || code == 903))
        failAt(921, QStringLiteral("unexpected end of SQL command"), t.offset);
    failAt(code, QLatin1String(message), t.offset);
}

// WITH counts as the start of a query although it is not covered, so that the text reaches
// parseQuery and is refused there by its name.
bool Parser::startsQuery(int ahead) const
{
    return peek(ahead).isWord("SELECT") || peek(ahead).isWord("WITH");
}

// Decides whether a name directly after an expression or table is its alias or the start of the
// next clause. In SELECT A FROM T the word FROM is reserved, so it ends the item A instead of
// naming it.
bool Parser::isAlias(const Token &token) const
{
    if (token.type == Token::Type::QuotedName)
        return true;
    if (token.type != Token::Type::Word)
        return false;
    const QString upper = token.text.toUpper();
    return !reservedWords().contains(upper) && !clauseWords().contains(upper);
}

// Looks at what is left once a statement is complete. The clauses known by name are tried first,
// because the closing ORA-00933 would not tell which construct was in the way.
void Parser::expectEnd()
{
    const Token &t = peek();
    if (t.type == Token::Type::End)
        return;
    if (t.isSymbol(";"))
        fail(911, "invalid character");
    if (t.isWord("FOR") && peek(1).isWord("UPDATE"))
        unsupported(QStringLiteral("FOR UPDATE"), t.offset);
    if (t.isWord("FETCH") || t.isWord("OFFSET"))
        unsupported(QStringLiteral("row limiting clause"), t.offset);
    if (t.isWord("RETURNING") || t.isWord("RETURN"))
        unsupported(QStringLiteral("RETURNING clause"), t.offset);
    if (t.isWord("LOG") && peek(1).isWord("ERRORS"))
        unsupported(QStringLiteral("LOG ERRORS"), t.offset);
    fail(933, "SQL command not properly ended");
}

// Statements ---------------------------------------------------------------

Statement Parser::parseStatement()
{
    Statement s;
    const Token &first = peek();
    // No other statement can begin with a parenthesis, so one here opens a query such as (SELECT
    // ...) UNION SELECT ....
    if (startsQuery() || first.isSymbol("(")) {
        s.kind = Statement::Kind::Select;
        s.query = parseQuery();
    } else if (acceptWord("INSERT")) {
        s.kind = Statement::Kind::Insert;
        if (peek().isWord("ALL") || peek().isWord("FIRST"))
            unsupported(QStringLiteral("multitable INSERT"), peek().offset);
        expectWord("INTO", 925, "missing INTO keyword");
        // The target may carry an alias. VALUES, SELECT and SET are reserved words, so the keyword
        // that follows the table is not mistaken for one.
        s.target = parseTableRef(false);
        // A parenthesis after the table opens either a column list or the source query. One token
        // more tells them apart: SELECT, WITH or a second parenthesis can only belong to a query.
        if (peek().isSymbol("(") && !startsQuery(1) && !peek(1).isSymbol("(")) {
            next();
            do {
                // One part only: for (T.A) the dot is left at the cursor and the check for the
                // closing parenthesis fails with ORA-00907.
                const QList<Name> column = parseNames(1);
                s.columns.append(column.front());
            } while (acceptSymbol(","));
            expectSymbol(")", 907, "missing right parenthesis");
        }
        if (acceptWord("VALUES")) {
            expectSymbol("(", 906, "missing left parenthesis");
            do {
                s.values.push_back(parseValue());
            } while (acceptSymbol(","));
            expectSymbol(")", 907, "missing right parenthesis");
            // Counts are compared only against a written column list, since the parser does not
            // know the table's own columns. With (A, B) one value gives ORA-00947 and three give
            // ORA-00913. The rows of a source query are not counted here.
            if (!s.columns.isEmpty() && s.values.size() > size_t(s.columns.size()))
                throw OraError(913, QStringLiteral("too many values"));
            if (!s.columns.isEmpty() && s.values.size() < size_t(s.columns.size()))
                throw OraError(947, QStringLiteral("not enough values"));
        } else if (startsQuery() || peek().isSymbol("(")) {
            s.query = parseQuery();
        } else {
            fail(926, "missing VALUES keyword");
        }
    } else if (acceptWord("UPDATE")) {
        s.kind = Statement::Kind::Update;
        s.target = parseTableRef(false);
        expectWord("SET", 971, "missing SET keyword");
        do {
            if (peek().isSymbol("("))
                unsupported(QStringLiteral("UPDATE of a column list"), peek().offset);
            const QList<Name> column = parseNames(2);
            // Keeps the last part, so SET T.PESO = 1 stores PESO. The entry at a position in
            // columns belongs to the one at the same position in values, and both must grow
            // together.
            s.columns.append(column.back());
            expectSymbol("=", 927, "missing equal sign");
            s.values.push_back(parseValue());
        } while (acceptSymbol(","));
        if (acceptWord("WHERE"))
            s.where = parseCondition();
    } else if (acceptWord("DELETE")) {
        s.kind = Statement::Kind::Delete;
        // FROM is optional in Oracle's DELETE, so its absence is no error.
        acceptWord("FROM");
        s.target = parseTableRef(false);
        if (acceptWord("WHERE"))
            s.where = parseCondition();
    } else {
        fail(900, "invalid SQL statement");
    }
    expectEnd();
    return s;
}

// Reads an anonymous block made of procedure calls only: "BEGIN PKG.P(1); Q; END;" gives two
// nodes, the second without arguments. The text passed in must be the one the tokens were cut
// from, because their offsets are used to quote it and to position errors.
std::vector<BlockCallNode> Parser::parseBlock(const QString &text)
{
    // Ends in failInBlock, which throws, so the code after a call to this lambda runs only when
    // its check passed. The symbol is quoted from the source text as written, apart from strings
    // and the end of the text.
    auto plsError = [&](const Token &t, const QString &expecting) {
        QString symbol;
        if (t.type == Token::Type::End)
            symbol = QStringLiteral("end-of-file");
        else if (t.type == Token::Type::String)
            symbol = QStringLiteral("'%1'").arg(t.text);
        else
            symbol = text.mid(t.offset, t.length);
        failInBlock(text, t.offset,
                    QStringLiteral("PLS-00103: Encountered the symbol \"%1\" when expecting %2")
                        .arg(symbol, expecting));
    };
    // Words that start a PL/SQL statement other than a procedure call.
    static const QSet<QString> statementWords = {
        "BEGIN",     "CASE",   "CLOSE",  "COMMIT", "DECLARE", "DELETE", "EXECUTE", "EXIT",
        "FETCH",     "FOR",    "FORALL", "GOTO",   "IF",      "INSERT", "LOCK",    "LOOP",
        "MERGE",     "NULL",   "OPEN",   "PIPE",   "PRAGMA",  "RAISE",  "RETURN",  "ROLLBACK",
        "SAVEPOINT", "SELECT", "SET",    "UPDATE", "WHILE",   "WITH",   "END",     "EXCEPTION",
    };

    std::vector<BlockCallNode> calls;
    expectWord("BEGIN", 900, "invalid SQL statement");
    // The body runs before END is looked for, so a block without calls is refused: END is among
    // the statement words. A text cut off before END comes back into the loop and fails there on
    // the End token.
    do {
        const Token &t = peek();
        if (!t.isName() ||
            (t.type == Token::Type::Word && statementWords.contains(t.text.toUpper())))
            plsError(t, QStringLiteral("a procedure call"));
        BlockCallNode call;
        call.offset = t.offset;
        for (;;) {
            const Token &part = next();
            call.routine.append(
                Name{part.name(), part.type == Token::Type::QuotedName, part.offset});
            // Stops after schema, package and procedure. A fourth part leaves its dot at the
            // cursor, where the check for the semicolon refuses it.
            if (call.routine.size() == 3 || !peek().isSymbol("."))
                break;
            next();
            if (!peek().isName())
                plsError(peek(), QStringLiteral("an identifier"));
        }
        if (acceptSymbol("(")) {
            if (!acceptSymbol(")")) {
                do {
                    if (peek().isName() && peek(1).isSymbol("=>"))
                        unsupported(QStringLiteral("named argument"), peek().offset);
                    call.args.push_back(parseValue());
                } while (acceptSymbol(","));
                if (!acceptSymbol(")"))
                    plsError(peek(), QStringLiteral("one of the following: , )"));
            }
        }
        if (!acceptSymbol(";"))
            plsError(peek(), QStringLiteral("one of the following: ( ;"));
        calls.push_back(std::move(call));
    } while (!peek().isWord("END"));
    next();
    // A name may follow END, as in END P;. It is skipped without being compared with anything.
    if (peek().type == Token::Type::Word && !peek().isWord("END"))
        next();
    // A block needs its closing semicolon, while parseStatement refuses one after a plain
    // statement.
    if (!acceptSymbol(";"))
        plsError(peek(), QStringLiteral(";"));
    if (peek().type != Token::Type::End)
        plsError(peek(), QStringLiteral("end-of-file"));
    return calls;
}

// Queries --------------------------------------------------------------------

QueryPtr Parser::parseQuery()
{
    // Nested terms, inline views and subqueries all recurse through here, so this guard bounds
    // them together.
    NestingGuard guard(*this);
    auto q = std::make_unique<Query>();
    q->offset = peek().offset;
    if (peek().isWord("WITH"))
        unsupported(QStringLiteral("WITH clause"), peek().offset);
    // Collects terms and operators as flat lists: the operator at position i joins terms i and i +
    // 1, so there is one operator fewer than terms. Only parentheses nest, which keeps A UNION B
    // MINUS C in its left-to-right order.
    for (;;) {
        Query::Term term;
        if (acceptSymbol("(")) {
            if (!startsQuery() && !peek().isSymbol("("))
                fail(928, "missing SELECT keyword");
            term.nested = parseQuery();
            expectSymbol(")", 907, "missing right parenthesis");
        } else if (peek().isWord("SELECT")) {
            term.block = parseBlockOfSelect();
        } else {
            if (peek().isWord("WITH"))
                unsupported(QStringLiteral("WITH clause"), peek().offset);
            fail(928, "missing SELECT keyword");
        }
        q->terms.push_back(std::move(term));

        const Token &t = peek();
        if (t.isWord("UNION")) {
            next();
            q->operators.append(acceptWord("ALL") ? QStringLiteral("UNION ALL")
                                                  : QStringLiteral("UNION"));
        } else if (t.isWord("MINUS")) {
            next();
            // Kept under SQLite's word for Oracle's MINUS.
            q->operators.append(QStringLiteral("EXCEPT"));
        } else if (t.isWord("INTERSECT")) {
            next();
            q->operators.append(QStringLiteral("INTERSECT"));
        } else if (t.isWord("EXCEPT")) {
            // Reached because EXCEPT is among the clause words. Otherwise FROM T EXCEPT SELECT
            // would read EXCEPT as the alias of T.
            unsupported(QStringLiteral("EXCEPT"), t.offset);
        } else {
            break;
        }
    }
    // Read after the last term, so the ordering applies to the combined rows. A term in
    // parentheses has had its own ORDER BY read by the nested call.
    if (peek().isWord("ORDER")) {
        next();
        if (peek().isWord("SIBLINGS"))
            unsupported(QStringLiteral("ORDER SIBLINGS BY"), peek().offset);
        expectWord("BY", 924, "missing BY keyword");
        q->orderBy = parseOrderBy();
    }
    // finish checks expressions only. Queries nested directly as terms or inline views have no
    // expression around them, so their height is checked here.
    if (depthOf(*q) > maxTreeDepth)
        tooDeep(q->offset);
    return q;
}

std::unique_ptr<QueryBlock> Parser::parseBlockOfSelect()
{
    auto block = std::make_unique<QueryBlock>();
    block->offset = peek().offset;
    expectWord("SELECT", 928, "missing SELECT keyword");
    // UNIQUE is Oracle's older synonym of DISTINCT. ALL is the default and leaves no trace in the
    // tree.
    if (acceptWord("DISTINCT") || acceptWord("UNIQUE"))
        block->distinct = true;
    else
        acceptWord("ALL");
    parseSelectItems(*block);
    // INTO is reserved, so it cannot have been taken as the alias of the last item and is still at
    // the cursor.
    if (peek().isWord("INTO"))
        unsupported(QStringLiteral("SELECT INTO"), peek().offset);
    expectWord("FROM", 923, "FROM keyword not found where expected");
    do {
        block->from.push_back(parseTableRef(true));
    } while (acceptSymbol(","));

    // These words are kept from being aliases by clauseWords, so in FROM A LEFT JOIN B the cursor
    // stands on LEFT once A has been read, and the error can name the join.
    const Token &after = peek();
    static const char *const joinWords[] = {"JOIN", "LEFT",  "RIGHT",  "INNER",
                                            "FULL", "CROSS", "NATURAL"};
    for (const char *w : joinWords) {
        if (after.isWord(w))
            unsupported(QStringLiteral("ANSI join (%1)").arg(after.text.toUpper()), after.offset);
    }
    static const char *const tableClauses[] = {"PIVOT", "UNPIVOT", "SAMPLE", "PARTITION", "MODEL"};
    for (const char *w : tableClauses) {
        if (after.isWord(w))
            unsupported(after.text.toUpper(), after.offset);
    }

    if (acceptWord("WHERE"))
        block->where = parseCondition();
    // Called on both sides of the grouping clauses, so that CONNECT BY or START WITH is named
    // wherever it turns up instead of ending in a general syntax error.
    auto hierarchical = [&] {
        if (peek().isWord("CONNECT"))
            unsupported(QStringLiteral("CONNECT BY"), peek().offset);
        if (peek().isWord("START"))
            unsupported(QStringLiteral("START WITH"), peek().offset);
    };
    hierarchical();
    // Oracle takes HAVING before GROUP BY as well.
    for (int round = 0; round < 2; ++round) {
        // Each round takes at most one clause, so two rounds cover both orders. The tests for an
        // empty having and groupBy keep a repeated clause from overwriting or extending the first;
        // it stays at the cursor and is refused by the caller.
        if (!block->having && acceptWord("HAVING")) {
            block->having = parseCondition();
        } else if (block->groupBy.empty() && peek().isWord("GROUP")) {
            next();
            expectWord("BY", 924, "missing BY keyword");
            do {
                // Looked for before the expression is parsed, because ROLLUP(A, B) would otherwise
                // pass as an ordinary function call.
                static const char *const groupings[] = {"ROLLUP", "CUBE", "GROUPING"};
                for (const char *w : groupings) {
                    if (peek().isWord(w))
                        unsupported(peek().text.toUpper(), peek().offset);
                }
                block->groupBy.push_back(parseValue());
            } while (acceptSymbol(","));
        }
    }
    hierarchical();
    if (peek().isWord("MODEL") || peek().isWord("WINDOW"))
        unsupported(peek().text.toUpper(), peek().offset);
    return block;
}

void Parser::parseSelectItems(QueryBlock &block)
{
    // A bare star must be the only item: "*, A" fails here with ORA-00923 and "A, *" in the loop
    // below with ORA-00936. An item whose expr stays null stands for the star.
    if (peek().isSymbol("*")) {
        SelectItem item;
        item.offset = next().offset;
        block.items.push_back(std::move(item));
        if (peek().isSymbol(","))
            fail(923, "FROM keyword not found where expected");
        return;
    }
    do {
        SelectItem item;
        item.offset = peek().offset;
        if (peek().isSymbol("*"))
            fail(936, "missing expression");
        // T.* and S.T.*
        int k = 0;
        // Only looks ahead, two tokens for each name and its dot: T.* stops at k = 2 and S.T.* at
        // k = 4, with the star at position k. For T.A there is no star there, and since nothing
        // was consumed the expression parser starts again from T.
        while (peek(k).isName() && peek(k + 1).isSymbol(".") && k < 4)
            k += 2;
        if (k > 0 && peek(k).isSymbol("*")) {
            if (k > 4)
                fail(904, "invalid identifier");
            for (int part = 0; part < k; part += 2) {
                const Token &t = next();
                item.starQualifier.append(
                    Name{t.name(), t.type == Token::Type::QuotedName, t.offset});
                // Skips the dot after this part; the star itself is skipped once the loop is done.
                next();
            }
            next();
        } else {
            // A condition is read to its end and then refused, so SELECT A = 1 FROM T gives
            // ORA-00923, as if FROM had been expected after A.
            item.expr = parseValue(923, "FROM keyword not found where expected");
            if (acceptWord("AS")) {
                if (!peek().isName())
                    fail(923, "FROM keyword not found where expected");
                const Token &a = next();
                item.alias = Name{a.name(), a.type == Token::Type::QuotedName, a.offset};
            } else if (isAlias(peek())) {
                const Token &a = next();
                item.alias = Name{a.name(), a.type == Token::Type::QuotedName, a.offset};
            }
        }
        block.items.push_back(std::move(item));
    } while (acceptSymbol(","));
}

// Serves both the FROM list and the target of INSERT, UPDATE and DELETE. Only the FROM list passes
// true and so may hold a query in parentheses.
TableRef Parser::parseTableRef(bool allowInlineView)
{
    TableRef ref;
    ref.offset = peek().offset;
    if (peek().isSymbol("(")) {
        if (!allowInlineView)
            unsupported(QStringLiteral("DML on an inline view"), peek().offset);
        next();
        if (!startsQuery() && !peek().isSymbol("("))
            fail(903, "invalid table name");
        ref.query = parseQuery();
        expectSymbol(")", 907, "missing right parenthesis");
    } else {
        static const char *const collectionWords[] = {"TABLE", "LATERAL", "ONLY", "THE"};
        for (const char *w : collectionWords) {
            // Must come before the name check: TABLE is reserved and would fail there as an
            // invalid name, while the other three would be taken for tables. Without the
            // parenthesis they remain possible table names.
            if (peek().isWord(w) && peek(1).isSymbol("("))
                unsupported(QStringLiteral("%1 (...) in FROM").arg(peek().text.toUpper()),
                            peek().offset);
        }
        if (!peek().isName() ||
            (peek().type == Token::Type::Word && reservedWords().contains(peek().text.toUpper())))
            fail(903, "invalid table name");
        ref.table = parseNames(2);
        if (peek().isSymbol("."))
            fail(933, "SQL command not properly ended");
    }
    // Oracle takes no AS before a table alias. AS is reserved, so in FROM T AS X it is left at the
    // cursor for the caller to refuse.
    if (isAlias(peek())) {
        const Token &a = next();
        ref.alias = Name{a.name(), a.type == Token::Type::QuotedName, a.offset};
    }
    return ref;
}

std::vector<OrderItem> Parser::parseOrderBy()
{
    std::vector<OrderItem> items;
    do {
        OrderItem item;
        item.expr = parseValue();
        if (acceptWord("DESC"))
            item.descending = true;
        else
            acceptWord("ASC");
        // Without NULLS the item keeps Default, distinct from First and Last, because Oracle's own
        // default depends on the direction: last when ascending, first when descending.
        if (acceptWord("NULLS")) {
            if (acceptWord("FIRST"))
                item.nulls = OrderItem::Nulls::First;
            else if (acceptWord("LAST"))
                item.nulls = OrderItem::Nulls::Last;
            else
                fail(933, "SQL command not properly ended");
        }
        items.push_back(std::move(item));
    } while (acceptSymbol(","));
    return items;
}

// Reads at most maxParts names and leaves a further dot at the cursor, so each caller chooses the
// error for it. With a limit of 2, A.B.C yields A and B and stops before ".C".
QList<Name> Parser::parseNames(int maxParts)
{
    QList<Name> names;
    for (;;) {
        const Token &t = peek();
        // Code 936 at the end of the text is one that fail turns into ORA-00921, so the message
        // given here is then not used.
        if (!t.isName())
            fail(t.type == Token::Type::End ? 936 : 904, "invalid identifier");
        next();
        names.append(Name{t.name(), t.type == Token::Type::QuotedName, t.offset});
        if (!peek().isSymbol(".") || names.size() == maxParts)
            break;
        next();
    }
    return names;
}

// Expressions --------------------------------------------------------------

ExprPtr Parser::make(Expr::Kind kind, int firstToken)
{
    auto e = std::make_unique<Expr>();
    e->kind = kind;
    // May lie well before the cursor: an operator's node is made after its left operand was read,
    // yet has to start at that operand's first token.
    e->firstToken = firstToken;
    e->offset = m_tokens.at(std::min(firstToken, int(m_tokens.size()) - 1)).offset;
    return e;
}

// Call it last, once the children are attached and the closing token is consumed, because both the
// token range and the height are taken from the state at this moment. For A + 1 as tokens 0 to 2
// the cursor is at 3, so lastToken becomes 2 and depth 2.
void Parser::finish(Expr &e)
{
    e.lastToken = std::max(e.firstToken, m_pos - 1);
    int d = e.query ? depthOf(*e.query) : 0;
    for (const ExprPtr &a : e.args)
        d = std::max(d, depthOf(a.get()));
    e.depth = d + 1;
    // Checked node by node, so a growing chain is stopped at the first level too many and not
    // after the whole tree is built.
    if (e.depth > maxTreeDepth)
        tooDeep(e.offset);
}

// Refuses a plain value where a condition must stand, as in WHERE A.
void Parser::requireCondition(const Expr &e) const
{
    if (!isCondition(e))
        fail(920, "invalid relational operator");
}

// Refuses a condition used as an operand: in (A = 1) + 2 the left side is a Paren around a
// comparison and gives ORA-00907.
void Parser::requireValue(const Expr &e) const
{
    if (isCondition(e))
        fail(907, "missing right parenthesis");
}

ExprPtr Parser::parseCondition()
{
    ExprPtr e = parseOr();
    requireCondition(*e);
    return e;
}

// Starts at the lowest precedence like parseCondition and checks the result afterwards. The caller
// supplies the error because Oracle reports a misplaced condition differently from one place to
// another.
ExprPtr Parser::parseValue(int code, const char *message)
{
    ExprPtr e = parseOr();
    if (isCondition(*e))
        fail(code, message);
    return e;
}

// Lowest level of the expression grammar. From here each method reads its operands through the
// next tighter one: AND, NOT, comparison, additive, multiplicative, unary, primary.
ExprPtr Parser::parseOr()
{
    return parseConditionChain(Expr::Kind::Or, "OR", &Parser::parseAnd);
}

ExprPtr Parser::parseAnd()
{
    return parseConditionChain(Expr::Kind::And, "AND", &Parser::parseNot);
}

// A flat chain of conditions joined by one keyword; a single operand is
// returned as it is.
ExprPtr Parser::parseConditionChain(Expr::Kind kind, const char *keyword,
                                    ExprPtr (Parser::*operand)())
{
    const int start = m_pos;
    ExprPtr first = (this->*operand)();
    // Without the keyword the operand goes back unchecked, and it may be a plain value. That is
    // what lets parseValue use this same path.
    if (!peek().isWord(keyword))
        return first;
    requireCondition(*first);
    ExprPtr e = make(kind, start);
    e->args.push_back(std::move(first));
    // A AND B AND C becomes one node with three arguments and height 2 above simple comparisons'
    // operands removed, so a long WHERE list adds one level however many conditions it joins.
    while (acceptWord(keyword)) {
        e->args.push_back((this->*operand)());
        requireCondition(*e->args.back());
    }
    finish(*e);
    return e;
}

ExprPtr Parser::parseNot()
{
    if (!peek().isWord("NOT"))
        return parseComparison();
    // NOT NOT A recurses without any parenthesis, so it has to be counted here.
    NestingGuard guard(*this);
    const int start = m_pos;
    next();
    ExprPtr e = make(Expr::Kind::Not, start);
    // The operand is a whole comparison, so NOT A = 1 means NOT (A = 1).
    e->args.push_back(parseNot());
    requireCondition(*e->args.back());
    finish(*e);
    return e;
}

ExprPtr Parser::parseComparison()
{
    const int start = m_pos;
    ExprPtr left = parseAdditive();
    const Token &t = peek();
    // Moves left into the new node, so it may be called once at most; the branches using it return
    // the node they build. Offset and first token are those of the left operand.
    auto binary = [&](Expr::Kind kind, const QString &op) {
        requireValue(*left);
        ExprPtr e = make(kind, start);
        e->text = op;
        e->args.push_back(std::move(left));
        return e;
    };

    static const char *const comparisons[] = {"=", "<>", "!=", "^=", "<", "<=", ">", ">="};
    for (const char *op : comparisons) {
        if (!t.isSymbol(op))
            continue;
        // The three spellings of "not equal" become one, so later code has a single operator to
        // handle.
        const QString sqlOp = (t.text == QLatin1String("!=") || t.text == QLatin1String("^="))
                                  ? QStringLiteral("<>")
                                  : t.text;
        next();
        // Tested by name because ANY and ALL would fail as a missing expression, while SOME (...)
        // would pass for a function call.
        if (peek().isWord("ANY") || peek().isWord("ALL") || peek().isWord("SOME"))
            unsupported(QStringLiteral("%1 comparison").arg(peek().text.toUpper()), peek().offset);
        ExprPtr e = binary(Expr::Kind::Compare, sqlOp);
        e->args.push_back(parseAdditive());
        requireValue(*e->args.back());
        finish(*e);
        return e;
    }

    bool negated = false;
    // NOT is consumed only when one of these three follows. Otherwise it stays at the cursor and
    // the operand is returned without it.
    if (t.isWord("NOT") &&
        (peek(1).isWord("LIKE") || peek(1).isWord("IN") || peek(1).isWord("BETWEEN"))) {
        next();
        negated = true;
    }
    if (acceptWord("LIKE")) {
        ExprPtr e = binary(Expr::Kind::Like, QString());
        e->negated = negated;
        e->args.push_back(parseAdditive());
        requireValue(*e->args.back());
        if (acceptWord("ESCAPE")) {
            e->args.push_back(parseAdditive());
            requireValue(*e->args.back());
        }
        finish(*e);
        return e;
    }
    if (acceptWord("IN")) {
        // The values of an IN list are parsed from the lowest level again without passing the
        // parenthesis case of parsePrimary, so this recursion needs its own guard.
        NestingGuard guard(*this);
        ExprPtr e = binary(Expr::Kind::In, QString());
        e->negated = negated;
        expectSymbol("(", 906, "missing left parenthesis");
        // With a subquery args holds just the tested value and query the rest. With a list, args
        // holds the value followed by the list.
        if (startsQuery()) {
            e->query = parseQuery();
        } else {
            do {
                e->args.push_back(parseValue());
            } while (acceptSymbol(","));
        }
        expectSymbol(")", 907, "missing right parenthesis");
        finish(*e);
        return e;
    }
    if (acceptWord("BETWEEN")) {
        ExprPtr e = binary(Expr::Kind::Between, QString());
        e->negated = negated;
        // The bounds are read at the additive level, which stops before AND. In A BETWEEN 1 AND 5
        // AND B = 2 the first AND is taken below as part of BETWEEN, and the second is left for
        // the condition chain.
        e->args.push_back(parseAdditive());
        requireValue(*e->args.back());
        expectWord("AND", 905, "missing keyword");
        e->args.push_back(parseAdditive());
        requireValue(*e->args.back());
        finish(*e);
        return e;
    }
    if (acceptWord("IS")) {
        ExprPtr e = binary(Expr::Kind::IsNull, QString());
        e->negated = acceptWord("NOT");
        if (!acceptWord("NULL")) {
            if (peek().isWord("NAN") || peek().isWord("INFINITE") || peek().isWord("EMPTY") ||
                peek().isWord("A") || peek().isWord("OF") || peek().isWord("JSON"))
                unsupported(QStringLiteral("IS %1").arg(peek().text.toUpper()), peek().offset);
            fail(908, "missing NULL keyword");
        }
        finish(*e);
        return e;
    }
    // No comparison followed. The operand may be a value or a condition in parentheses, and the
    // caller decides whether it fits.
    return left;
}

ExprPtr Parser::parseAdditive()
{
    // Concatenation shares the level of plus and minus in Oracle, so A || B + 1 groups as (A || B)
    // + 1.
    static const char *const symbols[] = {"+", "-", "||"};
    return parseOperators(symbols, &Parser::parseMultiplicative);
}

ExprPtr Parser::parseMultiplicative()
{
    static const char *const symbols[] = {"*", "/"};
    return parseOperators(symbols, &Parser::parseUnary);
}

// One level of left-associative binary operators of equal precedence.
ExprPtr Parser::parseOperators(std::span<const char *const> symbols, ExprPtr (Parser::*operand)())
{
    const int start = m_pos;
    ExprPtr left = (this->*operand)();
    // Each round makes the tree so far the left operand of the next operator: 10 - 3 - 2 becomes
    // (10 - 3) - 2, which is 5, where grouping from the right would give 9.
    for (;;) {
        const Token &t = peek();
        if (std::none_of(symbols.begin(), symbols.end(),
                         [&](const char *symbol) { return t.isSymbol(symbol); }))
            return left;
        requireValue(*left);
        next();
        ExprPtr e = make(Expr::Kind::Binary, start);
        e->text = t.text;
        e->args.push_back(std::move(left));
        e->args.push_back((this->*operand)());
        requireValue(*e->args.back());
        finish(*e);
        left = std::move(e);
    }
}

ExprPtr Parser::parseUnary()
{
    const Token &t = peek();
    if (t.isSymbol("-") || t.isSymbol("+")) {
        NestingGuard guard(*this);
        const int start = m_pos;
        next();
        ExprPtr e = make(Expr::Kind::Unary, start);
        e->text = t.text;
        // Signs may be stacked, as in - + A, and bind tighter than * and /, so -A * B is (-A) * B.
        e->args.push_back(parseUnary());
        requireValue(*e->args.back());
        finish(*e);
        return e;
    }
    if (t.isWord("PRIOR") || t.isWord("CONNECT_BY_ROOT"))
        unsupported(t.text.toUpper(), t.offset);
    return parsePrimary();
}

ExprPtr Parser::parsePrimary()
{
    const int start = m_pos;
    const Token &t = peek();
    switch (t.type) {
    case Token::Type::Number: {
        next();
        ExprPtr e = make(Expr::Kind::Number, start);
        e->text = t.text;
        finish(*e);
        return e;
    }
    case Token::Type::String: {
        next();
        // Oracle treats '' as NULL, so it becomes a Null node at once and String nodes made here
        // have a text that is not empty.
        ExprPtr e = make(t.text.isEmpty() ? Expr::Kind::Null : Expr::Kind::String, start);
        e->text = t.text;
        finish(*e);
        return e;
    }
    case Token::Type::Bind: {
        next();
        ExprPtr e = make(Expr::Kind::Bind, start);
        e->text = t.text;
        finish(*e);
        return e;
    }
    case Token::Type::QuotedName:
        return parseIdentifierChain();
    case Token::Type::Symbol:
        if (t.isSymbol("(")) {
            NestingGuard guard(*this);
            next();
            ExprPtr e;
            // A query directly inside makes a Subquery node. ((SELECT ...)) becomes a Paren around
            // a Subquery, as the outer parenthesis sees only another one.
            if (startsQuery()) {
                e = make(Expr::Kind::Subquery, start);
                e->query = parseQuery();
            } else {
                e = make(Expr::Kind::Paren, start);
                // Read with parseOr and left unchecked, because the content may be either a
                // condition or a value; isCondition looks through the Paren later.
                e->args.push_back(parseOr());
                if (peek().isSymbol(","))
                    unsupported(QStringLiteral("expression list"), peek().offset);
            }
            expectSymbol(")", 907, "missing right parenthesis");
            finish(*e);
            return e;
        }
        fail(936, "missing expression");
    case Token::Type::End:
        fail(936, "missing expression");
    case Token::Type::Word:
        break;
    }

    // The words with a meaning of their own are tried before the check against reservedWords
    // further down. NULL, SYSDATE, USER, DATE and EXISTS are in that set and would otherwise be
    // refused.
    const QString word = t.text.toUpper();
    auto simple = [&](Expr::Kind kind) {
        next();
        ExprPtr e = make(kind, start);
        finish(*e);
        return e;
    };
    if (word == QLatin1String("NULL"))
        return simple(Expr::Kind::Null);
    if (word == QLatin1String("SYSDATE"))
        return simple(Expr::Kind::Sysdate);
    if (word == QLatin1String("USER"))
        return simple(Expr::Kind::User);
    // Only a string right after it makes DATE a literal; alone, it is a reserved word and fails
    // below.
    if (word == QLatin1String("DATE") && peek(1).type == Token::Type::String) {
        next();
        const Token &literal = next();
        static const QRegularExpression shape(
            QStringLiteral("^\\s*(\\d{1,4})-(\\d{1,2})-(\\d{1,2})\\s*$"));
        const auto m = shape.match(literal.text);
        // The pattern checks the shape and QDate the calendar: '2024-2-5' is stored as 2024-02-05,
        // while '2023-02-30' has the right shape but is no date and gives ORA-01861.
        const QDate date = m.hasMatch() ? QDate(m.captured(1).toInt(), m.captured(2).toInt(),
                                                m.captured(3).toInt())
                                        : QDate();
        if (!date.isValid())
            throw OraError(1861, QStringLiteral("literal does not match format string"));
        ExprPtr e = make(Expr::Kind::Date, start);
        e->text = date.toString(QStringLiteral("yyyy-MM-dd"));
        finish(*e);
        return e;
    }
    if ((word == QLatin1String("TIMESTAMP") || word == QLatin1String("INTERVAL")) &&
        peek(1).type == Token::Type::String)
        unsupported(QStringLiteral("%1 literal").arg(word), t.offset);
    if (word == QLatin1String("CASE")) {
        // The parts of a CASE are parsed from the lowest level without any parenthesis, so nested
        // ones are counted here.
        NestingGuard guard(*this);
        next();
        return parseCase(start);
    }
    if (word == QLatin1String("EXISTS")) {
        NestingGuard guard(*this);
        next();
        expectSymbol("(", 906, "missing left parenthesis");
        if (!startsQuery())
            fail(928, "missing SELECT keyword");
        ExprPtr e = make(Expr::Kind::Exists, start);
        e->query = parseQuery();
        expectSymbol(")", 907, "missing right parenthesis");
        finish(*e);
        return e;
    }
    static const QSet<QString> pseudoColumns = {
        "ROWNUM",       "ROWID",          "LEVEL",
        "UID",          "CURRENT_DATE",   "CURRENT_TIMESTAMP",
        "SYSTIMESTAMP", "LOCALTIMESTAMP", "SESSIONTIMEZONE",
        "DBTIMEZONE",   "ORA_ROWSCN",
    };
    // Several of these are not reserved and would pass as column names. A quoted "ROWNUM" does not
    // come here, as quoted names branched off above.
    if (pseudoColumns.contains(word))
        unsupported(word, t.offset);
    // These take their own syntax between the parentheses, such as CAST(A AS NUMBER), which the
    // argument list cannot read. Without a parenthesis the words remain ordinary names.
    if ((word == QLatin1String("CAST") || word == QLatin1String("EXTRACT") ||
         word == QLatin1String("TREAT") || word == QLatin1String("MULTISET")) &&
        peek(1).isSymbol("("))
        unsupported(word, t.offset);
    if (reservedWords().contains(word))
        fail(936, "missing expression");
    return parseIdentifierChain();
}

// Up to three dotted names: a column, or a routine with or without
// arguments; the writer tells which once it knows the tables in scope.
ExprPtr Parser::parseIdentifierChain()
{
    const int start = m_pos;
    ExprPtr e = make(Expr::Kind::Chain, start);
    e->names = parseNames(3);
    if (peek().isSymbol("."))
        invalidIdentifier({e->names.back()});
    const Name &last = e->names.back();
    // Refused only behind another name, as in SEQ.NEXTVAL. A column simply called NEXTVAL, or one
    // written in quotes, passes.
    if (!last.quoted && e->names.size() > 1 &&
        (last.text == QLatin1String("NEXTVAL") || last.text == QLatin1String("CURRVAL")))
        unsupported(QStringLiteral("sequence %1").arg(last.text), last.offset);
    if (peek().isSymbol("(")) {
        // Three tokens are compared, so F(+1) is not mistaken for the outer join mark: its third
        // token is the number.
        if (peek(1).isSymbol("+") && peek(2).isSymbol(")")) {
            m_pos += 3;
            e->outerJoin = true;
        } else {
            NestingGuard guard(*this);
            e->kind = Expr::Kind::Call;
            next();
            parseCallArguments(*e);
            static const char *const analytic[] = {"OVER", "KEEP", "WITHIN"};
            // None of the three is in reservedWords or clauseWords, so a select item would
            // otherwise take OVER as its alias and fail later without naming the cause.
            for (const char *w : analytic) {
                if (peek().isWord(w))
                    unsupported(QStringLiteral("analytic function (%1)").arg(peek().text.toUpper()),
                                peek().offset);
            }
        }
    }
    finish(*e);
    return e;
}

// Entered with the opening parenthesis consumed and left with the closing one consumed. F() yields
// a Call without arguments, whereas F alone stays a Chain.
void Parser::parseCallArguments(Expr &call)
{
    if (acceptSymbol(")"))
        return;
    // Only the plain built-in name has the special forms; PKG.TRIM or "TRIM" is an ordinary call.
    const bool isTrim = call.names.size() == 1 && !call.names.front().quoted &&
                        call.names.front().text == QLatin1String("TRIM");
    if (isTrim && (peek().isWord("LEADING") || peek().isWord("TRAILING") || peek().isWord("BOTH")))
        unsupported(QStringLiteral("TRIM %1").arg(peek().text.toUpper()), peek().offset);
    if (peek().isSymbol("*") && peek(1).isSymbol(")")) {
        next();
        next();
        call.star = true;
        return;
    }
    // ALL is the default and is dropped. Directly before a comma or the closing parenthesis it is
    // left in place, and parseValue refuses it as a missing expression.
    if (acceptWord("DISTINCT") || acceptWord("UNIQUE"))
        call.distinct = true;
    else if (peek().isWord("ALL") && !peek(1).isSymbol(")") && !peek(1).isSymbol(","))
        next();
    do {
        if (peek().isName() && peek(1).isSymbol("=>"))
            unsupported(QStringLiteral("named argument"), peek().offset);
        call.args.push_back(parseValue(907, "missing right parenthesis"));
        if (isTrim && peek().isWord("FROM"))
            unsupported(QStringLiteral("TRIM ... FROM"), peek().offset);
    } while (acceptSymbol(","));
    expectSymbol(")", 907, "missing right parenthesis");
}

// Entered with CASE consumed; start is its token. The parts lie flat in args: operand if any, then
// pairs, then the ELSE value. The two flags are needed to read them back: four arguments may be
// two pairs, or an operand, one pair and an ELSE.
ExprPtr Parser::parseCase(int start)
{
    ExprPtr e = make(Expr::Kind::Case, start);
    if (!peek().isWord("WHEN")) {
        e->hasOperand = true;
        e->args.push_back(parseValue());
    }
    // At least one WHEN is required, with or without an operand before it.
    if (!peek().isWord("WHEN"))
        fail(905, "missing keyword");
    while (acceptWord("WHEN")) {
        // With an operand, WHEN holds a value to compare it with; without one it holds a full
        // condition.
        e->args.push_back(e->hasOperand ? parseValue() : parseCondition());
        expectWord("THEN", 905, "missing keyword");
        e->args.push_back(parseValue());
    }
    if (acceptWord("ELSE")) {
        e->hasElse = true;
        e->args.push_back(parseValue());
    }
    expectWord("END", 905, "missing keyword");
    finish(*e);
    return e;
}

} // namespace oradev::sql
