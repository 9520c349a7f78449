#pragma once

#include <QList>
#include <QString>

namespace oradev::sql {

struct Token
{
    enum class Type
    {
        Word,
        QuotedName,
        String,
        Number,
        Bind,
        Symbol,
        End
    };
    Type type = Type::End;
    // Word: as written; QuotedName: between the quotes; String: the value,
    // quotes undoubled; Number: as written; Bind: the name folded to upper
    // case; Symbol: the operator ("||", "<=", "(" ...).
    QString text;
    int offset = 0;
    int length = 0;

    bool isWord(const char *upperWord) const;
    bool isSymbol(const char *symbol) const;
    bool isName() const { return type == Type::Word || type == Type::QuotedName; }
    // Unquoted names fold to upper case, quoted ones keep theirs.
    QString name() const { return type == Type::Word ? text.toUpper() : text; }
};

// Splits Oracle SQL into tokens, dropping blanks and comments (hints
// included). Throws OraError for what Oracle's own scanner refuses: an
// unterminated string, quoted name or comment, an empty or too long name, a
// character outside the language. The last token is always End.
QList<Token> tokenize(const QString &text);

} // namespace oradev::sql
