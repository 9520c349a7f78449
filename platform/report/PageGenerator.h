#pragma once

#include "BandFacts.h"
#include "Page.h"
#include "Report.h"

#include <QDateTime>
#include <QHash>
#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

namespace report {

class FontFace;

// A text of a band as it was placed: what was printed and, for numbers and
// dates, the value itself (invalid for other texts).
struct PlacedText
{
    const Component *component = nullptr;
    QString text;
    QVariant value;
};

// A band as it was placed on a page, for outputs that take the report's
// content rather than its pages.
struct PlacedBand
{
    const ReportLayout *layout = nullptr; // the report's or a sub-report's
    const Band *band = nullptr;
    int pageNumber = 0;
    std::vector<PlacedText> texts; // the visible ones, in the band's order
};

// Lays a report out page by page: each call of nextPage() produces one more
// page, so a device that needs only the first page pays only for it. One
// generator is one run of the report: its before-print event fires when the
// generator is made, band events fire as their bands are placed, and running
// totals start from zero.
class PageGenerator
{
public:
    // Fires the report's before-print event and checks the main pipeline and
    // its fields; ReportError when something is missing.
    explicit PageGenerator(Report &report);

    bool atEnd() const { return m_done; }
    Page nextPage();

    // Told of every band as it is placed, after its before-print event.
    void setBandListener(std::function<void(const PlacedBand &)> listener)
    {
        m_bandListener = std::move(listener);
    }

private:
    struct Context
    {
        const ReportLayout *layout = nullptr;
        std::shared_ptr<const PipelineSource> source;
        QString pipelineName;
        int rows = 0;
        int left = 0; // offset of the sub-report inside the printable area
        std::vector<std::pair<const Component *, int>> totals;
        // The layout's bands by when they print, each list in print order.
        std::array<std::vector<const Band *>, int(BandOccurrence::Count)> occurring;

        const std::vector<const Band *> &bands(BandOccurrence occurs) const
        {
            return occurring[size_t(occurs)];
        }
    };

    struct Item
    {
        enum Type
        {
            PlaceBand,
            SubReport,
            SubReportEnd,
            SummaryEnd
        } type = PlaceBand;
        const Band *band = nullptr;
        int context = 0;
        int row = -1;
        int height = 0;
        const Component *subReport = nullptr;
        bool movedToNewPage = false;
        // The last band of its row: the row's values go into the running
        // totals once it is placed.
        bool endsRow = false;
    };

    struct Mark
    {
        int page = -1;
        int y = 0;
    };

    Context makeContext(const ReportLayout &layout, const QString &pipeline, int left);
    bool fetchMainItems();
    std::vector<Item> subReportItems(int context) const;
    // The row's bands, after items.
    template <typename Items> void appendRowItems(Items &items, int context, int row) const;
    int staticHeight(const Band &band) const;

    void startPage();
    void finishPage();
    void placeBand(const Band &band, int context, int row, int top, int height,
                   bool skipSubReports);
    void placeComponent(const Component &c, const Context &ctx, int row, int bandLeft, int bandTop,
                        int bandHeight);
    struct Resolved
    {
        const ComponentState *state = nullptr;
        const FontFace *face = nullptr;
        int field = -1;
    };
    // Looked up once per generation: these are asked for on every row.
    const Resolved &resolve(const Component &c) const;

    // whole: a number, never cut at its box.
    void placeText(const Component &c, const QString &text, int bandLeft, int bandTop, bool whole);
    void placeTextLine(const Component &c, const FontFace &face, const QString &text, int bandLeft,
                       int top, int height, bool whole);
    bool isNumber(const Component &c, const Context &ctx, int row) const;
    // How wide a self-sizing text may grow before it meets the next text of
    // its line in the band being placed.
    int autoSizeRoom(const Component &c) const;
    int bandHeight(const Band &band, int context, int row) const;
    QString componentText(const Component &c, const Context &ctx, int row) const;
    QVariant componentValue(const Component &c, const Context &ctx, int row) const;

    Report &m_report;
    QDateTime m_printMoment;
    ValueFormatter m_formatter;
    std::vector<Context> m_contexts;
    std::deque<Item> m_queue;
    QHash<const Component *, double> m_totals;
    mutable std::unordered_map<const Component *, Resolved> m_resolved;
    QHash<QString, Mark> m_subReportEnds;
    std::function<void(const PlacedBand &)> m_bandListener;

    enum class Phase
    {
        Start,
        Details,
        Summary,
        Done
    } m_phase = Phase::Start;
    int m_nextRow = 0;
    int m_lastRowOnPage = -1;
    bool m_done = false;

    const Band *m_placing = nullptr;
    Page m_page;
    int m_pageNumber = 0;
    int m_y = 0;
    int m_bodyTop = 0;
    int m_bodyBottom = 0;
    bool m_placedOnPage = false;
    size_t m_itemsOnLastPage = 64;
    Mark m_summaryStart;
};

} // namespace report
