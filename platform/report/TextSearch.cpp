/*
 * Turns the text runs of a page into lines of plain text once, at construction, and answers each
 * search by looking for substrings in those lines. A line keeps its runs with their start offsets,
 * so a hit given as character positions can be traced back to the runs it covers and measured with
 * their fonts. A folded copy of the line, equal in length, lets the loose search use the same
 * offsets. A match never spans two lines.
 */
#include "TextSearch.h"

#include "FontCatalog.h"

#include <algorithm>

namespace report {

namespace {

// Runs whose baselines lie closer than this read as one line: texts of one
// row of a band differ in size, and so in baseline, by a fraction of this.
constexpr int sameLine = 1000;

} // namespace

QString PageText::fold(const QString &text)
{
    QString out = text;
    for (QChar &c : out) {
        // Only canonical forms are taken apart ("é" gives "e"). Writing the first part over the
        // character keeps the length; a surrogate is refused because half a pair is no character.
        if (c.decompositionTag() == QChar::Canonical) {
            const QString parts = c.decomposition();
            if (!parts.isEmpty() && !parts.at(0).isSurrogate())
                c = parts.at(0);
        }
        c = c.toCaseFolded();
    }
    return out;
}

PageText::PageText(const Page &page)
{
    std::vector<const TextRun *> runs;
    for (const Primitive &item : page.items) {
        if (const TextRun *t = std::get_if<TextRun>(&item); t && !t->text.isEmpty())
            runs.push_back(t);
    }
    std::stable_sort(runs.begin(), runs.end(),
                     [](const TextRun *a, const TextRun *b) { return a->baseline < b->baseline; });
    std::vector<std::vector<const TextRun *>> grouped;
    int lineBaseline = 0;
    for (const TextRun *run : runs) {
        // Compared with the line's first run, not the previous one, so small steps cannot chain:
        // baselines 0, 600 and 1100 give two lines, the second starting at 1100.
        if (grouped.empty() || run->baseline - lineBaseline >= sameLine) {
            grouped.emplace_back();
            lineBaseline = run->baseline;
        }
        grouped.back().push_back(run);
    }
    m_lines.reserve(grouped.size());
    for (std::vector<const TextRun *> &group : grouped) {
        std::stable_sort(group.begin(), group.end(),
                         [](const TextRun *a, const TextRun *b) { return a->x < b->x; });
        Line line;
        for (const TextRun *run : group) {
            if (!line.text.isEmpty())
                line.text += QLatin1Char(' ');
            // The start is taken after the blank, which therefore belongs to no piece: "Linha" and
            // "10" start at 0 and 6.
            line.pieces.push_back({*run, line.text.size()});
            line.text += run->text;
        }
        line.folded = fold(line.text);
        m_lines.push_back(std::move(line));
    }
}

QStringList PageText::lines() const
{
    QStringList out;
    for (const Line &line : m_lines)
        out << line.text;
    return out;
}

QRect PageText::box(const TextRun &run, qsizetype from, qsizetype to)
{
    const FontFace &face = FontCatalog::instance().face(run.font);
    const int left = run.x + face.width(run.text.left(from), run.font.pointSize);
    const int right = run.x + face.width(run.text.left(to), run.font.pointSize);
    const int top = run.baseline - face.ascent(run.font.pointSize);
    const int bottom = run.baseline + face.descent(run.font.pointSize);
    // What lies outside the component's box is not drawn, so it is not found.
    const int clipLeft = std::max(left, run.clip.left());
    const int clipRight = std::min(right, run.clip.x() + run.clip.width());
    if (clipRight <= clipLeft)
        return {};
    return QRect(clipLeft, top, clipRight - clipLeft, bottom - top);
}

std::vector<TextMatch> PageText::find(const QString &text, MatchMode mode, int pageIndex) const
{
    std::vector<TextMatch> out;
    if (text.isEmpty())
        return out;
    const QString needle = mode == MatchMode::Loose ? fold(text) : text;
    for (const Line &line : m_lines) {
        const QString &haystack = mode == MatchMode::Loose ? line.folded : line.text;
        // Going on behind the hit keeps matches from overlapping: "aa" is found twice in "aaaa".
        // An empty needle would never advance, hence the early return.
        for (qsizetype at = haystack.indexOf(needle); at >= 0;
             at = haystack.indexOf(needle, at + needle.size())) {
            const qsizetype end = at + needle.size();
            TextMatch match;
            match.page = pageIndex;
            for (const Piece &piece : line.pieces) {
                // The part of the hit inside this run: "a 10" in "Linha 10" covers 4 to 8, so 4 to
                // 5 of the first run and 0 to 2 of the second.
                const qsizetype from = std::max(at, piece.start);
                const qsizetype to = std::min(end, piece.start + piece.run.text.size());
                if (from >= to)
                    continue;
                const QRect r = box(piece.run, from - piece.start, to - piece.start);
                if (!r.isEmpty())
                    match.boxes.push_back(r);
            }
            // Dropped before numbering, so the ordinals have no gaps.
            if (match.boxes.empty())
                continue;
            match.ordinal = int(out.size());
            out.push_back(std::move(match));
        }
    }
    return out;
}

} // namespace report
