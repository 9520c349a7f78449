/*
 * Lays a report out page by page from a queue of bands and sub-reports waiting to be placed.
 * nextPage() opens a page with its headers, takes items from the queue's front and refills the
 * queue from the main rows when it runs empty; an item that does not fit stays in front for the
 * next call. Running totals, the page counter and the queue live on between calls, so the order of
 * placing decides what is printed. Context 0 is the main report, and sub-reports add contexts of
 * their own. Bands and components are held by address, so the layouts must not change during a
 * run.
 */
#include "PageGenerator.h"

#include "FontCatalog.h"
#include "ReportError.h"
#include "platform/data/NumberKind.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace report {

using data::isNumeric;
using data::NumberKind;
using data::numberKind;

namespace {

// An inch is 72 points or 25,400 micrometres, so 1 point gives 352.78, rounded to 353.
int pointsToMicrometres(double points)
{
    return int(std::lround(points * 25400.0 / 72.0));
}

// The outline of a rectangle: one screen pixel, as thin lines are drawn on
// the layouts' design screens.
constexpr int thinPen = 265;

// The smallest print a number shrinks to before its box grows instead.
constexpr double smallestNumberPoints = 5.0;

int lineHeight(const FontFace &face, double pointSize)
{
    return face.ascent(pointSize) + face.descent(pointSize);
}

// The largest size, in tenths of a point and not under smallest, at which
// text fits in width.
double fittedPointSize(const FontFace &face, const QString &text, double pointSize, int width,
                       double smallest)
{
    // A proportional guess, rounded down to a tenth: 10 points, 30,000 wide, in a width of 20,000
    // gives 6.6. Measured widths need not follow the size exactly, hence the steps below. At the
    // smallest size the text may still be too wide, so a caller that cares must measure again.
    double fitted =
        std::floor(pointSize * width / std::max(1, face.width(text, pointSize)) * 10) / 10;
    while (fitted > smallest && face.width(text, fitted) > width)
        fitted -= 0.1;
    return std::max(fitted, smallest);
}

// Greedy breaking at blanks; a word wider than the box stands alone on its
// line and is clipped.
QStringList wrapLines(const FontFace &face, const QString &text, double pointSize, int width)
{
    // A paragraph gives at least one line even when empty, so blank lines keep their height and an
    // empty text counts as one line. Runs of blanks shrink to one.
    QStringList lines;
    for (const QString &paragraph : text.split(QLatin1Char('\n'))) {
        QString line;
        for (const QString &word : paragraph.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const QString candidate = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
            if (!line.isEmpty() && face.width(candidate, pointSize) > width) {
                lines << line;
                line = word;
            } else {
                line = candidate;
            }
        }
        lines << line;
    }
    return lines;
}

} // namespace

PageGenerator::PageGenerator(Report &report) : m_report(report)
{
    // Runs before the formatter is made and the rows are counted, so that both reflect what the
    // handler has set up.
    m_report.fireBeforePrint();
    m_formatter = m_report.makeFormatter();
    // Taken once, so that all pages of the run carry the same date and time.
    m_printMoment = m_report.printDateTime().isValid() ? m_report.printDateTime()
                                                       : QDateTime::currentDateTime();
    const ReportLayout &layout = m_report.layout();
    m_contexts.push_back(makeContext(layout, layout.pipeline, 0));
}

// Binds a layout to its data: finds the pipeline, counts the rows, sorts the bands by when they
// occur and looks up the fields. A missing pipeline or field throws here, before any band of this
// layout is placed. The row count is not taken again later.
PageGenerator::Context PageGenerator::makeContext(const ReportLayout &layout,
                                                  const QString &pipeline, int left)
{
    Context ctx;
    ctx.layout = &layout;
    ctx.pipelineName = pipeline;
    ctx.left = left;
    ctx.source = m_report.pipeline(pipeline);
    if (!ctx.source)
        throw ReportError(
            QStringLiteral("O pipeline \"%1\" não está ligado a nenhum conjunto de dados.")
                .arg(pipeline));
    ctx.rows = ctx.source->rowCount();
    for (const Band &band : layout.bands)
        ctx.occurring[size_t(bandFacts(band.kind).occurs)].push_back(&band);
    for (const Band &band : layout.bands) {
        for (const Component &c : band.components) {
            if (c.kind != ComponentKind::DataText && c.kind != ComponentKind::RunningTotal)
                continue;
            const int index = ctx.source->fieldIndex(c.field);
            if (index < 0)
                throw ReportError(
                    QStringLiteral("O campo \"%1\" de \"%2\" não existe no pipeline \"%3\".")
                        .arg(c.field, c.name, pipeline));
            // Drops what an earlier binding left, so that resolve() fetches state and font anew.
            // The copy then gets its field index and replaces the entry resolve() has just made.
            m_resolved.erase(&c);
            Resolved r = resolve(c);
            r.field = index;
            m_resolved[&c] = r;
            if (c.kind == ComponentKind::RunningTotal) {
                // A total restarts at zero with each binding, so a child layout printed twice does
                // not carry its first sum into the second.
                ctx.totals.emplace_back(&c, index);
                m_totals.insert(&c, 0.0);
            }
        }
    }
    return ctx;
}

// A band with sub-reports counts just down to its lowest other component, since the sub-reports
// take their own space: a height of 50,000 with a label ending at 8,000 gives 8,000. The
// SummaryEnd item later makes up the rest.
int PageGenerator::staticHeight(const Band &band) const
{
    bool hasSubReports = false;
    int bottom = 0;
    for (const Component &c : band.components) {
        if (c.kind == ComponentKind::SubReport)
            hasSubReports = true;
        else
            bottom = std::max(bottom, c.bottom());
    }
    return hasSubReports ? std::min(bottom, band.height) : band.height;
}

// Queues the bands of one row with their heights measured now. The last one is marked endsRow,
// which tells nextPage() to add the row to the totals once all its bands are placed. With no such
// bands nothing is queued, so fetchMainItems() adds the main report's totals itself.
template <typename Items>
void PageGenerator::appendRowItems(Items &items, int context, int row) const
{
    const std::vector<const Band *> &bands = m_contexts[context].bands(BandOccurrence::EachRow);
    for (const Band *band : bands) {
        Item item{Item::PlaceBand, band, context, row, bandHeight(*band, context, row)};
        item.endsRow = band == bands.back();
        items.push_back(item);
    }
}

// Takes the main report one step on: title bands, then one row per call, then the summary. True
// means ask again, even if the step queued nothing; false means the report is finished.
bool PageGenerator::fetchMainItems()
{
    const Context &main = m_contexts[0];
    switch (m_phase) {
    case Phase::Start:
        m_phase = Phase::Details;
        for (const Band *band : main.bands(BandOccurrence::BeforeRows))
            m_queue.push_back({Item::PlaceBand, band, 0, 0, bandHeight(*band, 0, 0)});
        return true;
    case Phase::Details:
        if (m_nextRow < main.rows) {
            const int row = m_nextRow++;
            if (main.bands(BandOccurrence::EachRow).empty())
                for (const auto &[c, field] : main.totals)
                    m_totals[c] += main.source->value(row, field).toDouble();
            else
                appendRowItems(m_queue, 0, row);
            return true;
        }
        m_phase = Phase::Summary;
        return true;
    case Phase::Summary:
        m_phase = Phase::Done;
        for (const Band *summary : main.bands(BandOccurrence::AfterRows)) {
            // Data fields in the summary read the last row. With no rows this is -1, for which
            // their text is empty.
            Item band{Item::PlaceBand, summary, 0, main.rows - 1, staticHeight(*summary)};
            m_queue.push_back(band);
            for (const Component &c : summary->components) {
                if (c.kind == ComponentKind::SubReport) {
                    // Context -1 marks a child not bound to its data yet; nextPage() binds it when
                    // its turn comes.
                    Item sub{Item::SubReport, summary, -1, -1, 0};
                    sub.subReport = &c;
                    m_queue.push_back(sub);
                }
            }
            m_queue.push_back({Item::SummaryEnd, summary, 0, -1, 0});
        }
        return true;
    case Phase::Done:
        return false;
    }
    return false;
}

// Lists the whole child at once, because nextPage() needs its total height to keep it together.
// The child's page headers and footers are left out. With no rows, NoRowsBehaviour::Nothing gives
// an empty list, so the sub-report takes no space; otherwise title and summary still appear.
std::vector<PageGenerator::Item> PageGenerator::subReportItems(int context) const
{
    const Context &ctx = m_contexts[context];
    std::vector<Item> items;
    if (ctx.rows == 0 && ctx.layout->noRows == NoRowsBehaviour::Nothing)
        return items;
    const int last = std::max(0, ctx.rows - 1);
    for (const Band *title : ctx.bands(BandOccurrence::BeforeRows))
        items.push_back({Item::PlaceBand, title, context, 0, bandHeight(*title, context, 0)});
    for (int row = 0; row < ctx.rows; ++row)
        appendRowItems(items, context, row);
    for (const Band *summary : ctx.bands(BandOccurrence::AfterRows))
        items.push_back(
            {Item::PlaceBand, summary, context, last, bandHeight(*summary, context, last)});
    return items;
}

void PageGenerator::startPage()
{
    const ReportLayout &layout = m_report.layout();
    m_page = Page();
    m_page.number = ++m_pageNumber;
    m_page.width = layout.page.width;
    m_page.height = layout.page.height;
    m_page.items.reserve(m_itemsOnLastPage);
    m_y = layout.page.marginTop;
    // Headers do not set this. A page holding nothing else must accept the next band however tall,
    // or that band would be moved on forever.
    m_placedOnPage = false;
    m_lastRowOnPage = -1;
    const Context &main = m_contexts[0];
    int footerHeight = 0;
    for (const Band *footer : main.bands(BandOccurrence::PageBottom))
        footerHeight += footer->height;
    // Footers are reserved at their designed height, even those that may grow, and finishPage()
    // places them from here down.
    m_bodyBottom = layout.page.height - layout.page.marginBottom - footerHeight;
    const std::vector<const Band *> &headers = main.bands(BandOccurrence::PageTop);
    // A row is left while it is unread or while a detail band of it waits in the queue. Passed on
    // before the headers are placed, so that it is current when their handlers run.
    bool rowsLeft = m_nextRow < main.rows;
    for (const Item &item : m_queue)
        rowsLeft =
            rowsLeft || (item.context == 0 && item.band && item.band->kind == BandKind::Detail);
    m_report.setMainRowsLeft(rowsLeft);
    if (!headers.empty()) {
        // The header belongs to the page's first row: at a page break that
        // is the row that did not fit, still waiting, not the next one read.
        int row = std::min(m_nextRow, main.rows - 1);
        if (!m_queue.empty() && m_queue.front().context == 0 && m_queue.front().row >= 0)
            row = m_queue.front().row;
        for (const Band *header : headers) {
            const int height = bandHeight(*header, 0, row);
            placeBand(*header, 0, row, m_y, height, false);
            m_y += height;
        }
    }
    m_bodyTop = m_y;
}

void PageGenerator::finishPage()
{
    m_itemsOnLastPage = m_page.items.size() + 16;
    const Context &main = m_contexts[0];
    // Footers read the last row placed on this page. If there was none they use the last row read,
    // so m_nextRow 8 gives row 7; with nothing read the result is -1, raised to 0 below.
    const int row = m_lastRowOnPage >= 0 ? m_lastRowOnPage : std::min(m_nextRow, main.rows) - 1;
    int top = m_bodyBottom;
    for (const Band *footer : main.bands(BandOccurrence::PageBottom)) {
        placeBand(*footer, 0, std::max(row, 0), top, footer->height, false);
        top += footer->height;
    }
}

Page PageGenerator::nextPage()
{
    if (m_done)
        return Page();
    const ReportLayout &layout = m_report.layout();
    // This page is the whole output of a report without rows: no title, headers, footers or
    // summary.
    if (m_pageNumber == 0 && m_contexts[0].rows == 0 &&
        layout.noRows == NoRowsBehaviour::BlankPage) {
        m_done = true;
        Page blank;
        blank.number = ++m_pageNumber;
        blank.width = layout.page.width;
        blank.height = layout.page.height;
        return blank;
    }

    startPage();
    for (;;) {
        if (m_queue.empty()) {
            if (!fetchMainItems()) {
                finishPage();
                m_done = true;
                return std::move(m_page);
            }
            continue;
        }
        // A copy, because its fields are still used after pop_front(). A change meant to last
        // until the next page must also go to m_queue.front().
        Item item = m_queue.front();
        switch (item.type) {
        case Item::PlaceBand: {
            // The page closes with the item still queued. With a body bottom of 270,000, a band of
            // 8,000 fits at 262,000 and waits for the next page at 265,000. The first band of a
            // page is placed whatever its height.
            if (m_y + item.height > m_bodyBottom && m_placedOnPage) {
                finishPage();
                return std::move(m_page);
            }
            m_queue.pop_front();
            const Context &ctx = m_contexts[item.context];
            const BandFacts &facts = bandFacts(item.band->kind);
            // The main report's summary places its sub-reports as items of
            // their own, below its start.
            const bool mainSummary = item.context == 0 && facts.holdsSubReports;
            if (mainSummary)
                m_summaryStart = {m_pageNumber, m_y};
            placeBand(*item.band, item.context, item.row, m_y, item.height, mainSummary);
            // Added once the row is placed, so a footer's total covers the rows printed so far:
            // with values 10, 20 and 30 and a page break before the third, it shows 30. A total
            // inside the row's own bands does not include that row yet.
            if (item.endsRow)
                for (const auto &[c, field] : ctx.totals)
                    m_totals[c] += ctx.source->value(item.row, field).toDouble();
            if (facts.occurs == BandOccurrence::EachRow && item.context == 0)
                m_lastRowOnPage = item.row;
            m_y += item.height;
            m_placedOnPage = true;
            break;
        }
        case Item::SubReport: {
            const Component &sub = *item.subReport;
            // The first match below decides the start: the body's top after a move to a new page,
            // the end of the named sub-report plus the gap, or the designed offset within the
            // summary. An end or summary start on an earlier page does not count, and m_y stands
            // in for it.
            int top = m_y;
            if (item.movedToNewPage) {
                top = m_bodyTop;
            } else if (!sub.shiftRelativeTo.isEmpty()) {
                const Mark end = m_subReportEnds.value(sub.shiftRelativeTo.toLower());
                top = (end.page == m_pageNumber ? end.y : m_y) + sub.shiftGap;
            } else if (m_summaryStart.page == m_pageNumber) {
                top = m_summaryStart.y + sub.top;
            }
            // The child's rows are counted only now: the summary's before-print
            // handler may just have refilled them.
            if (item.context < 0) {
                m_contexts.push_back(makeContext(*sub.child, sub.pipeline, sub.left));
                // Written to the queued item as well, so that a sub-report moved to the next page
                // finds its context again. Binding it twice would add a second context.
                item.context = m_queue.front().context = int(m_contexts.size()) - 1;
            }
            std::vector<Item> items = subReportItems(item.context);
            int total = 0;
            for (const Item &i : items)
                total += i.height;
            // Kept together: one that does not fit in the rest of the page
            // starts on the next, even when it is longer than a whole page
            // and will break between its bands there.
            if (sub.keepTogether && top + total > m_bodyBottom && m_placedOnPage &&
                !item.movedToNewPage) {
                // Makes the next page start it at the body's top. Example: a start at 200,000 and
                // a total of 90,000 pass a body bottom of 270,000, so it moves.
                m_queue.front().movedToNewPage = true;
                finishPage();
                return std::move(m_page);
            }
            m_queue.pop_front();
            // The end mark goes in first and the bands are inserted ahead of it, so the queue
            // reads bands, end mark, then what followed the sub-report.
            Item end{Item::SubReportEnd, nullptr, item.context, -1, 0};
            end.subReport = &sub;
            m_queue.push_front(end);
            m_queue.insert(m_queue.begin(), items.begin(), items.end());
            // This can go back up the page: sub-reports designed side by side start at the same
            // height although the first has already been placed.
            m_y = top;
            break;
        }
        case Item::SubReportEnd:
            m_queue.pop_front();
            m_subReportEnds.insert(item.subReport->name.toLower(), {m_pageNumber, m_y});
            break;
        case Item::SummaryEnd:
            m_queue.pop_front();
            // Brings the summary to its designed height, of which staticHeight() may have counted
            // less. A start at 100,000 and a height of 50,000 put m_y at 150,000, or further down
            // if a sub-report ended there. On a later page nothing is made up.
            if (m_summaryStart.page == m_pageNumber)
                m_y = std::max(m_y, m_summaryStart.y + item.band->height);
            break;
        }
    }
}

// Measures from the aligned edge to the nearest visible text beside this one whose designed box
// shares some of its height: a left edge at 10,000 and a neighbour at 60,000 leave 50,000. Without
// a neighbour, or for centred text, there is no limit. Relies on m_placing, set by placeBand().
int PageGenerator::autoSizeRoom(const Component &c) const
{
    int room = std::numeric_limits<int>::max();
    if (!m_placing || c.alignment == TextAlignment::Center)
        return room;
    for (const Component &other : m_placing->components) {
        if (&other == &c || !other.isText() || !resolve(other).state->visible ||
            other.top >= c.bottom() || other.bottom() <= c.top)
            continue;
        if (c.alignment == TextAlignment::Left && other.left >= c.right())
            room = std::min(room, other.left - c.left);
        else if (c.alignment == TextAlignment::Right && other.right() <= c.left)
            room = std::min(room, c.right() - other.right());
    }
    return room;
}

void PageGenerator::placeBand(const Band &band, int context, int row, int top, int height,
                              bool skipSubReports)
{
    // Comes first because the handler may change the visibility and pictures that the loop below
    // reads.
    m_report.fireBandBeforePrint(band);
    m_placing = &band;
    const Context &ctx = m_contexts[context];
    // A child's bands start from the main layout's margin plus the sub-report's left; the child
    // layout's own margin is not used.
    const int left = m_report.layout().page.marginLeft + ctx.left;
    for (const Component &c : band.components) {
        if (skipSubReports && c.kind == ComponentKind::SubReport)
            continue;
        if (!resolve(c).state->visible)
            continue;
        placeComponent(c, ctx, row, left, top, height);
    }
    if (!m_bandListener)
        return;
    // The listener is called before nextPage() adds the row to the totals, so it gets the same
    // totals that were drawn.
    PlacedBand placed;
    placed.layout = ctx.layout;
    placed.band = &band;
    placed.pageNumber = m_pageNumber;
    for (const Component &c : band.components) {
        if (c.isText() && resolve(c).state->visible)
            placed.texts.push_back({&c, componentText(c, ctx, row), componentValue(c, ctx, row)});
    }
    m_bandListener(placed);
}

QVariant PageGenerator::componentValue(const Component &c, const Context &ctx, int row) const
{
    switch (c.kind) {
    case ComponentKind::RunningTotal:
        return m_totals.value(&c);
    case ComponentKind::SystemVariable:
        if (c.variable == SystemVariable::PageNumber ||
            c.variable == SystemVariable::PageNumberDesc)
            return m_pageNumber;
        return m_printMoment;
    case ComponentKind::DataText: {
        if (row < 0 || row >= ctx.rows)
            return QVariant();
        if (!isNumber(c, ctx, row)) {
            const QVariant value = ctx.source->value(row, resolve(c).field);
            const int type = value.typeId();
            if (type == QMetaType::QDate || type == QMetaType::QDateTime)
                return value;
            return QVariant();
        }
        return ctx.source->value(row, resolve(c).field);
    }
    default:
        return QVariant();
    }
}

// Tells which texts must be shown whole, as a cut number misleads. PageNumberDesc counts as one
// although a word precedes its digits.
bool PageGenerator::isNumber(const Component &c, const Context &ctx, int row) const
{
    switch (c.kind) {
    case ComponentKind::RunningTotal:
        return true;
    case ComponentKind::SystemVariable:
        return c.variable == SystemVariable::PageNumber ||
               c.variable == SystemVariable::PageNumberDesc;
    case ComponentKind::DataText: {
        if (row < 0 || row >= ctx.rows)
            return false;
        return isNumeric(ctx.source->value(row, resolve(c).field));
    }
    default:
        return false;
    }
}

QString PageGenerator::componentText(const Component &c, const Context &ctx, int row) const
{
    const ValueFormatter &formatter = m_formatter;
    switch (c.kind) {
    case ComponentKind::Label:
        return c.caption;
    case ComponentKind::DataText:
        // Title bands are placed with row 0 even when there are no rows, so the row has to be
        // checked against the count.
        if (row < 0 || row >= ctx.rows)
            return QString();
        return formatter.format(ctx.source->value(row, resolve(c).field), c.format);
    case ComponentKind::RunningTotal:
        return formatter.formatNumber(m_totals.value(&c), c.format);
    case ComponentKind::SystemVariable:
        switch (c.variable) {
        case SystemVariable::PrintDateTime:
            return formatter.dateTimeText(m_printMoment);
        case SystemVariable::PrintDate:
            return formatter.formatDateTime(m_printMoment, formatter.shortDatePattern());
        case SystemVariable::PrintTime:
            return formatter.formatDateTime(m_printMoment, formatter.longTimePattern());
        case SystemVariable::PageNumber:
            return QString::number(m_pageNumber);
        case SystemVariable::PageNumberDesc:
            return QStringLiteral("Page %1").arg(m_pageNumber);
        }
        break;
    default:
        break;
    }
    return QString();
}

// Grows for wrapped text: three lines of 4,000 in a component at 1,000 need 13,000. Components
// below do not move down. Measured before the band's before-print handler runs, with visibility as
// it stands then.
int PageGenerator::bandHeight(const Band &band, int context, int row) const
{
    int height = band.height;
    if (!band.grows)
        return height;
    for (const Component &c : band.components) {
        if (!c.wordWrap || !resolve(c).state->visible)
            continue;
        const FontFace &face = *resolve(c).face;
        const QString text = componentText(c, m_contexts[context], row);
        const int lines = int(wrapLines(face, text, c.font.pointSize, c.width).size());
        height = std::max(height,
                          c.top + std::max(c.height, lines * lineHeight(face, c.font.pointSize)));
    }
    return height;
}

void PageGenerator::placeText(const Component &c, const QString &text, int bandLeft, int bandTop,
                              bool whole)
{
    const FontFace &face = *resolve(c).face;
    if (!c.wordWrap) {
        placeTextLine(c, face, text, bandLeft, bandTop + c.top, c.height, whole);
        return;
    }
    // Lines are not limited to the component's height; a band that grows has made room for them,
    // because bandHeight() breaks the text and steps its lines in the same way.
    const int step = lineHeight(face, c.font.pointSize);
    int top = bandTop + c.top;
    for (const QString &line : wrapLines(face, text, c.font.pointSize, c.width)) {
        placeTextLine(c, face, line, bandLeft, top, step, whole);
        top += step;
    }
}

void PageGenerator::placeTextLine(const Component &c, const FontFace &face, const QString &text,
                                  int bandLeft, int top, int height, bool whole)
{
    double pointSize = c.font.pointSize;
    int textWidth = face.width(text, pointSize);
    int boxLeft = bandLeft + c.left;
    int boxWidth = c.width;
    if (whole && !c.autoSize && textWidth > boxWidth) {
        // A number cut at its box reads as another valid number: it shrinks
        // to fit the column instead, and only when that would make it too
        // small to read does its box grow, away from its aligned edge.
        pointSize = fittedPointSize(face, text, pointSize, boxWidth,
                                    std::min(pointSize, smallestNumberPoints));
        textWidth = face.width(text, pointSize);
        if (textWidth > boxWidth) {
            // A number 22,000 wide in a box of 20,000 moves the left edge by 2,000 when
            // right-aligned, by 1,000 when centred and not at all when left-aligned.
            const int grow = textWidth - boxWidth;
            if (c.alignment == TextAlignment::Right)
                boxLeft -= grow;
            else if (c.alignment == TextAlignment::Center)
                boxLeft -= grow / 2;
            boxWidth = textWidth;
        }
    }
    if (c.autoSize) {
        // A text that sizes itself keeps clear of the next text of its line
        // (a long time of day and the page number of a footer): past the
        // room up to it, it shrinks.
        if (const int room = autoSizeRoom(c); textWidth > room) {
            pointSize = fittedPointSize(face, text, pointSize, room,
                                        std::min(pointSize, smallestNumberPoints));
            textWidth = face.width(text, pointSize);
        }
        // A right-aligned text that sizes itself keeps its right edge, so a
        // number column stays aligned whatever its width.
        if (c.alignment == TextAlignment::Right)
            boxLeft += c.width - textWidth;
        else if (c.alignment == TextAlignment::Center)
            boxLeft += (c.width - textWidth) / 2;
        // The box becomes the text's own width. With left 10,000, width 20,000 and a text of
        // 15,000, right alignment gives a box from 15,000 to 30,000.
        boxWidth = textWidth;
    }
    if (text.isEmpty())
        return;
    TextRun run;
    run.clip = QRect(boxLeft, top, boxWidth, height);
    // Text wider than its box starts left of it when centred or right-aligned. The clip then cuts
    // both ends, or the beginning.
    switch (c.alignment) {
    case TextAlignment::Left:
        run.x = boxLeft;
        break;
    case TextAlignment::Center:
        run.x = boxLeft + (boxWidth - textWidth) / 2;
        break;
    case TextAlignment::Right:
        run.x = boxLeft + boxWidth - textWidth;
        break;
    }
    // On the designed baseline, so a shrunk number still lines up with its row.
    run.baseline = top + face.ascent(c.font.pointSize);
    run.font = c.font;
    run.font.pointSize = pointSize;
    run.text = text;
    m_page.items.emplace_back(std::move(run));
}

const PageGenerator::Resolved &PageGenerator::resolve(const Component &c) const
{
    // Cached by the component's address. The state is kept as a pointer, so changes a handler
    // makes later are seen without a new lookup. The field index is filled in by makeContext().
    auto it = m_resolved.find(&c);
    if (it != m_resolved.end())
        return it->second;
    Resolved r;
    r.state = &m_report.state(c);
    if (c.isText())
        r.face = &FontCatalog::instance().face(c.font);
    return m_resolved.emplace(&c, r).first->second;
}

void PageGenerator::placeComponent(const Component &c, const Context &ctx, int row, int bandLeft,
                                   int bandTop, int bandHeight)
{
    const QRect box(bandLeft + c.left, bandTop + c.top, c.width, c.height);
    switch (c.kind) {
    case ComponentKind::DataText:
        if (row >= 0 && row < ctx.rows) {
            // One read of the value gives its text and its alignment.
            const QVariant value = ctx.source->value(row, resolve(c).field);
            placeText(c, m_formatter.format(value, c.format), bandLeft, bandTop, isNumeric(value));
            break;
        }
        [[fallthrough]];
    case ComponentKind::Label:
    case ComponentKind::RunningTotal:
    case ComponentKind::SystemVariable:
        placeText(c, componentText(c, ctx, row), bandLeft, bandTop, isNumber(c, ctx, row));
        break;
    case ComponentKind::Rectangle: {
        RectShape r;
        r.rect = box;
        r.penWidth = c.outline ? thinPen : 0;
        r.fill = c.fill;
        if (r.penWidth > 0 || r.fill.isValid())
            m_page.items.emplace_back(r);
        break;
    }
    case ComponentKind::Line: {
        LineShape l;
        l.width = pointsToMicrometres(c.weight);
        // Moving the line in by half its width keeps the stroke inside the box: 1 point is 353
        // wide, half is 176, so a box starting at 10,000 puts a vertical line at 10,176.
        const int half = l.width / 2;
        int top = box.top();
        int height = c.height;
        // Takes the height the band was placed with, grown or not, so that vertical lines of
        // stacked rows meet.
        if (c.fullHeight) {
            top = bandTop;
            height = bandHeight;
        }
        if (c.orientation == LineOrientation::Vertical) {
            int x = box.left() + half;
            if (c.position == LinePosition::Center)
                x = box.left() + c.width / 2;
            else if (c.position == LinePosition::End)
                x = box.left() + c.width - half;
            l.from = QPoint(x, top);
            l.to = QPoint(x, top + height);
        } else {
            int y = top + half;
            if (c.position == LinePosition::Center)
                y = top + height / 2;
            else if (c.position == LinePosition::End)
                y = top + height - half;
            l.from = QPoint(box.left(), y);
            // The width is added by hand because QRect::right() is one less than left plus width.
            l.to = QPoint(box.left() + c.width, y);
        }
        m_page.items.emplace_back(l);
        break;
    }
    case ComponentKind::Image: {
        const QImage &picture = resolve(c).state->picture;
        if (picture.isNull())
            break;
        QSizeF size;
        if (c.stretch) {
            size = QSizeF(c.width, c.height);
            if (c.keepAspect)
                size = QSizeF(picture.size()).scaled(size, Qt::KeepAspectRatio);
        } else {
            // Natural size from the picture's own resolution, in micrometres: 378 pixels at 3780
            // per metre make 100,000. A picture that gives no resolution is taken at 3780.
            const double dpmX = picture.dotsPerMeterX() > 0 ? picture.dotsPerMeterX() : 3780;
            const double dpmY = picture.dotsPerMeterY() > 0 ? picture.dotsPerMeterY() : 3780;
            size = QSizeF(picture.width() / dpmX * 1e6, picture.height() / dpmY * 1e6);
        }
        // A picture larger than its box gets a negative offset when centred and is trimmed on both
        // sides by the clip; otherwise it loses its right and bottom parts.
        QPointF origin = box.topLeft();
        if (c.center)
            origin += QPointF((c.width - size.width()) / 2, (c.height - size.height()) / 2);
        ImageShape image;
        image.target = QRectF(origin, size).toRect();
        image.clip = box;
        image.image = picture;
        m_page.items.emplace_back(std::move(image));
        break;
    }
    case ComponentKind::SubReport:
        // Draws nothing: those of the main summary are queued by fetchMainItems(), and one in
        // another band leaves no mark on the page.
        break;
    }
}

} // namespace report
