#pragma once

#include "Page.h"

#include <QRect>
#include <QString>
#include <vector>

namespace report {

// How a search compares: Loose ignores case and accents ("figado" finds
// "FÍGADO"), AsTyped takes the text exactly as written.
enum class MatchMode
{
    Loose,
    AsTyped
};

// One place where the text was found.
struct TextMatch
{
    int page = -1;    // index from 0
    int ordinal = -1; // its place among the page's matches, in reading order
    // Where it is drawn, in micrometres from the paper's corner: one box per
    // text run it touches.
    std::vector<QRect> boxes;
};

// A page's text as a reader goes through it: lines from the top down, the
// runs of a line (baselines less than a millimetre apart) from left to right
// with a blank between them, so that a label and the value beside it are found
// together ("Linha Produção: 10").
class PageText
{
public:
    explicit PageText(const Page &page);

    // Every visible match, in reading order; pageIndex goes into each. None
    // for an empty text. Text cut off by its box is not found there.
    std::vector<TextMatch> find(const QString &text, MatchMode mode, int pageIndex = -1) const;

    // The lines, for tests and tools.
    QStringList lines() const;

    // Lower case without accents, one character for each (so positions in
    // the folded text are positions in the original).
    static QString fold(const QString &text);

private:
    struct Piece
    {
        TextRun run;
        qsizetype start; // in the line's text
    };
    struct Line
    {
        QString text;
        QString folded;
        std::vector<Piece> pieces;
    };

    static QRect box(const TextRun &run, qsizetype from, qsizetype to);

    std::vector<Line> m_lines;
};

} // namespace report
