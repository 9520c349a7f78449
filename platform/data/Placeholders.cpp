/*
 * Scans the statement once from left to right. Each branch consumes a whole comment, quoted
 * section or placeholder, so a colon inside a skipped section is never looked at. Unterminated
 * sections run to the end of the text without an error.
 */
#include "Placeholders.h"

namespace data {

namespace {

bool isNameChar(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_';
}

char16_t closingOf(char16_t open)
{
    // Brackets close with their partner, other delimiters with themselves, as in q'!text!'.
    switch (open) {
    case '[':
        return ']';
    case '{':
        return '}';
    case '(':
        return ')';
    case '<':
        return '>';
    default:
        return open;
    }
}

} // namespace

QList<Placeholder> findPlaceholders(QStringView sql)
{
    QList<Placeholder> found;
    const qsizetype n = sql.size();
    // Reads past the end give 0, which lets the branches look ahead without their own bounds
    // checks.
    const auto at = [&](qsizetype i) { return i < n ? sql[i].unicode() : char16_t(0); };
    qsizetype i = 0;
    while (i < n) {
        const char16_t c = sql[i].unicode();
        if (c == '-' && at(i + 1) == '-') {
            while (i < n && sql[i] != u'\n')
                ++i;
        } else if (c == '/' && at(i + 1) == '*') {
            const qsizetype end = sql.indexOf(u"*/", i + 2);
            i = end < 0 ? n : end + 2;
        } else if ((c == 'q' || c == 'Q') && at(i + 1) == '\'' && i + 2 < n &&
                   (i == 0 || !isNameChar(sql[i - 1]))) {
            // Oracle's alternative quoting: q'[it's]'
            const char16_t close = closingOf(at(i + 2));
            // Steps over q, the quote and the delimiter to the first character of the content.
            i += 3;
            while (i < n && !(sql[i].unicode() == close && at(i + 1) == '\''))
                ++i;
            i = std::min(n, i + 2);
        } else if (c == '\'' || c == '"') {
            // A doubled quote inside is an escaped one: leave and re-enter.
            ++i;
            while (i < n && sql[i].unicode() != c)
                ++i;
            ++i;
        } else if (c == ':' && at(i + 1) != ':' && i + 1 < n && isNameChar(sql[i + 1]) &&
                   (i == 0 || sql[i - 1] != u':')) {
            qsizetype end = i + 1;
            while (end < n && isNameChar(sql[end]))
                ++end;
            // In "x = :id" the colon is at 4 and end is 7, giving the name "id" at position 4.
            // Repeated names are listed each time.
            found.append({sql.mid(i + 1, end - i - 1).toString(), i});
            i = end;
        } else {
            ++i;
        }
    }
    return found;
}

} // namespace data
