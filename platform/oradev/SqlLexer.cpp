/*
 * Cuts a statement's text into a flat list of tokens in one pass from left to right, dropping
 * blanks and comments. Each round of the loop looks at the character at i, and often at the next
 * one, to choose a branch; that branch moves i past what it read and then pushes the token. The
 * order of the branches matters, since a prefix such as N' or -- would otherwise be read as a name
 * or a symbol. Bad text throws, so a caller gets the whole list, closed by an End token, or
 * nothing.
 */
#include "SqlLexer.h"

#include "SqlErrors.h"

namespace oradev::sql {

namespace {

// Oracle limits names to 128 bytes of the database character set (UTF-8 here).
constexpr int maxNameBytes = 128;

bool isNameStart(QChar c)
{
    return c.isLetter();
}

// The digits and signs accepted here cannot start an unquoted name: _A fails as an invalid
// character. Quoted names pass neither test.
bool isNamePart(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'#';
}

// The limit is in bytes, not characters: 65 letters É take 130 bytes and are refused. Up to 42
// units (126 bytes at most) the text is never converted.
void checkNameLength(const QString &name, int offset)
{
    // A UTF-16 unit takes at most 3 bytes in UTF-8: short names need no count.
    if (name.size() * 3 > maxNameBytes && name.toUtf8().size() > maxNameBytes)
        failAt(972, QStringLiteral("identifier is too long"), offset);
}

} // namespace

// The parser asks these for every token it looks at: cheap checks first.
bool Token::isWord(const char *upperWord) const
{
    // Only the token's letter is folded here, so upperWord must be given in upper case. A quoted
    // name has its own type and never matches a keyword.
    if (type != Type::Word || text.isEmpty() || text.at(0).toUpper() != QLatin1Char(upperWord[0]))
        return false;
    return text.compare(QLatin1String(upperWord), Qt::CaseInsensitive) == 0;
}

bool Token::isSymbol(const char *symbol) const
{
    // Reading at(0) without a test for emptiness relies on tokenize, which pushes symbols of one
    // or two characters only.
    if (type != Type::Symbol || text.at(0) != QLatin1Char(symbol[0]))
        return false;
    return text.size() == 1 ? symbol[1] == 0 : text == QLatin1String(symbol);
}

QList<Token> tokenize(const QString &text)
{
    // SQLite reads its text only up to a NUL, so one inside a literal or a
    // quoted name would cut the statement short.
    if (const qsizetype nul = text.indexOf(QChar(0)); nul >= 0)
        failAt(911, QStringLiteral("invalid character"), int(nul));

    QList<Token> tokens;
    const int n = int(text.size());
    int i = 0;
    // Past the end this gives a null character, which matches no branch, so looking ahead needs no
    // bounds check.
    auto at = [&](int k) { return k < n ? text.at(k) : QChar(); };
    // The length is taken from i, so a branch must move i past the token before it pushes. Start
    // and length cover the source text, quotes included, while value may be shorter.
    auto push = [&](Token::Type type, const QString &value, int start) {
        tokens.append(Token{type, value, start, i - start});
    };

    while (i < n) {
        const QChar c = text.at(i);
        const int start = i;
        if (c.isSpace()) {
            ++i;
        } else if (c == u'-' && at(i + 1) == u'-') {
            // The newline itself is left for the next round, which skips it as a blank; a comment
            // on the last line may end with the text.
            while (i < n && text.at(i) != u'\n')
                ++i;
        } else if (c == u'/' && at(i + 1) == u'*') {
            const qsizetype end = text.indexOf(QLatin1String("*/"), i + 2);
            if (end < 0)
                failAt(1742, QStringLiteral("comment not properly terminated"), start);
            i = int(end) + 2;
        } else if (c == u'\'' || ((c == u'n' || c == u'N') && at(i + 1) == u'\'')) {
            // The N prefix is stepped over and leaves no trace in the token, so N'a' and 'a' have
            // the same value.
            if (c != u'\'')
                ++i;
            ++i;
            QString value;
            for (;;) {
                if (i >= n)
                    failAt(1756, QStringLiteral("quoted string not properly terminated"), start);
                // A doubled quote stands for one and the literal goes on: 'it''s' has the value
                // it's, 4 characters from 7 of source. For '' the second quote closes at once and
                // the value is empty.
                if (text.at(i) == u'\'') {
                    if (at(i + 1) == u'\'') {
                        value.append(u'\'');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                value.append(text.at(i++));
            }
            push(Token::Type::String, value, start);
        } else if ((c == u'q' || c == u'Q') && at(i + 1) == u'\'') {
            // Refused before the name branch could take the q as a word and misread the quotes
            // inside the literal.
            unsupported(QStringLiteral("alternative quoting mechanism"), start);
        } else if (isNameStart(c)) {
            while (i < n && isNamePart(text.at(i)))
                ++i;
            const QString word = text.mid(start, i - start);
            checkNameLength(word, start);
            // The word keeps its case as written; isWord ignores case when it compares.
            push(Token::Type::Word, word, start);
        } else if (c == u'"') {
            // The next double quote ends the name, as there is no escape for one inside it.
            const qsizetype end = text.indexOf(u'"', i + 1);
            if (end < 0)
                failAt(1740, QStringLiteral("missing double quote in identifier"), start);
            const QString name = text.mid(i + 1, end - i - 1);
            if (name.isEmpty())
                failAt(1741, QStringLiteral("illegal zero-length identifier"), start);
            checkNameLength(name, start);
            i = int(end) + 1;
            push(Token::Type::QuotedName, name, start);
        } else if (c.isDigit() || (c == u'.' && at(i + 1).isDigit())) {
            while (i < n && text.at(i).isDigit())
                ++i;
            // A number such as .5 arrives here with no digits read yet. A point followed by a
            // second point is not taken into the number.
            if (at(i) == u'.' && at(i + 1) != u'.') {
                ++i;
                while (i < n && text.at(i).isDigit())
                    ++i;
            }
            // The e belongs to the number only when digits follow, with or without a sign: 1e5 and
            // 1e-5 are one token, but 1e is the number 1 and the word e.
            if ((at(i) == u'e' || at(i) == u'E') &&
                (at(i + 1).isDigit() ||
                 ((at(i + 1) == u'+' || at(i + 1) == u'-') && at(i + 2).isDigit()))) {
                i += 2;
                while (i < n && text.at(i).isDigit())
                    ++i;
            }
            // 1f and 1d are binary floating-point literals; 1x is 1 with alias X.
            const QChar suffix = at(i);
            if ((suffix == u'f' || suffix == u'F' || suffix == u'd' || suffix == u'D') &&
                !isNamePart(at(i + 1))) {
                unsupported(QStringLiteral("binary floating-point literal"), start);
            }
            push(Token::Type::Number, text.mid(start, i - start), start);
        } else if (c == u':' && (isNamePart(at(i + 1)) || at(i + 1) == u'"')) {
            // Names here may start with a digit, so :1 is a bind, while := falls through to the
            // symbols.
            ++i;
            QString name;
            if (text.at(i) == u'"') {
                const qsizetype end = text.indexOf(u'"', i + 1);
                if (end < 0)
                    failAt(1740, QStringLiteral("missing double quote in identifier"), start);
                name = text.mid(i + 1, end - i - 1);
                i = int(end) + 1;
            } else {
                const int nameStart = i;
                while (i < n && isNamePart(text.at(i)))
                    ++i;
                // Folding makes :id and :ID the same bind; a name in quotes keeps its case.
                name = text.mid(nameStart, i - nameStart).toUpper();
            }
            // SQLite's parameter names take letters, digits, '_' and '$' only.
            for (QChar ch : std::as_const(name)) {
                // isNamePart lets # through, so :A#1 is read whole and refused here instead of
                // being split after the A.
                if (!(ch.isLetterOrNumber() || ch == u'_' || ch == u'$'))
                    unsupported(QLatin1String("bind variable name :") + name, start);
            }
            if (name.isEmpty())
                failAt(1741, QStringLiteral("illegal zero-length identifier"), start);
            checkNameLength(name, start);
            push(Token::Type::Bind, name, start);
        } else {
            // Pairs are tried before single characters, so <= does not become < and =. The
            // spellings of "not equal" are passed on as written.
            static const char *const pairs[] = {"||", "<>", "<=", ">=", "!=", "^=", "=>", ":="};
            QString symbol;
            for (const char *pair : pairs) {
                if (c == QLatin1Char(pair[0]) && at(i + 1) == QLatin1Char(pair[1])) {
                    symbol = QLatin1String(pair);
                    break;
                }
            }
            if (symbol.isEmpty() && QStringLiteral("(),.;=<>+-*/:").contains(c))
                symbol = c;
            // Characters that are valid only within a pair, such as a lone | or !, end here too.
            if (symbol.isEmpty())
                failAt(911, QStringLiteral("invalid character"), start);
            i += int(symbol.size());
            push(Token::Type::Symbol, symbol, start);
        }
    }
    // End sits at the text's length with no extent, and is the only token of an empty text.
    tokens.append(Token{Token::Type::End, QString(), n, 0});
    return tokens;
}

} // namespace oradev::sql
