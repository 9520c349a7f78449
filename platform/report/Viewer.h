#pragma once

#include "PageRenderer.h"
#include "PageSource.h"
#include "PrintSettings.h"
#include "TextSearch.h"

#include <QAbstractScrollArea>
#include <QString>
#include <memory>
#include <optional>

namespace report {

class Report;

// The page viewer: shows one page of a report at a time in a scroll area,
// generates the rest of the pages in the background to learn their count, and
// prints. The page box, zoom list and keys of a preview window drive it
// through the public calls; the scroll bars are the area's own
// (horizontalScrollBar(), verticalScrollBar()).
class Viewer : public QAbstractScrollArea
{
    Q_OBJECT
public:
    enum class ZoomSetting
    {
        PageWidth,
        WholePage,
        Percentage
    };

    explicit Viewer(QWidget *parent = nullptr);
    ~Viewer() override;

    // The report is not owned; setting one clears the pages shown.
    void setReport(Report *report);
    Report *report() const { return m_report; }

    // A new generation of the report into the viewer: its events run again
    // and page 1 shows as soon as it is ready. Errors raised while generating
    // end the generation, show in the status and are signalled.
    void printToDevices();
    // Shows pages read from an archive file; ReportError when unreadable.
    void openArchive(const QString &path);
    void setPages(std::unique_ptr<PageSource> pages);

    void firstPage();
    void priorPage();
    void nextPage();
    void lastPage();
    // Clamped to the pages there are.
    void gotoPage(int pageNumber);
    int absolutePageNo() const { return m_current + 1; }
    // The pages generated so far; the whole count once isGenerating() is false.
    int pageCount() const;
    bool isGenerating() const;

    QString status() const { return m_status; }

    void setZoomSetting(ZoomSetting setting);
    ZoomSetting zoomSetting() const { return m_zoomSetting; }
    // Setting a percentage switches the zoom setting to Percentage; reading it
    // gives the effective percentage under any setting.
    void setZoomPercentage(int percent);
    int zoomPercentage() const;

    // Pixels of background around the page.
    void setDeadSpace(int pixels);
    int deadSpace() const { return m_deadSpace; }

    // Shows the print dialog and prints as chosen; does nothing while pages
    // are still being generated.
    void print();
    // Prints without asking. A report is generated anew for the printer (or
    // file), with its device type set to "Printer" meanwhile; pages read from
    // an archive are printed as they are. ReportError on failure.
    void print(const PrintSettings &settings);

    // The page as shown now, for tests and tools.
    const Page *currentPage() const;
    // A page by index from 0, below pageCount(); the reference lasts until
    // the next few calls. For panes that show pages beside the viewer.
    const Page &page(int index) const;

    // Looks for the text page by page from the page shown (after the match
    // shown, when it is on that page), generating pages as it goes and a few
    // pages per turn of the event loop, so the window stays usable. Past the
    // last page it goes on from the first. The match found is shown marked on
    // its page; findFinished tells the end.
    void find(const QString &text, MatchMode mode = MatchMode::Loose);
    void cancelFind();
    bool isFinding() const { return m_find.has_value(); }
    // The match marked on its page; nullptr when there is none.
    const TextMatch *currentMatch() const { return m_match ? &*m_match : nullptr; }
    void clearMatch();

signals:
    void pageChanged(int pageNumber);
    void statusChanged(const QString &status);
    void generationFailed(const QString &message);
    // More pages are known (generated or read): the count so far.
    void pageCountChanged(int pages);
    // The search is at that page, from 1 (given now and then, not for every page).
    void findProgress(int pageNumber);
    // found false: no match in the whole report (or the search failed).
    // wrapped: the match lies before where the search started.
    void findFinished(bool found, bool wrapped);
    // The mouse wheel turned the page past a page's end.
    void pageTurned();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void generateInBackground();
    void setStatus(const QString &status);
    void updateStatus();
    void fail(const QString &message);
    void paintPage(const QRect &exposed);
    void noteDrawFault(const QString &fault);
    void showPage(int index);
    double scale() const; // device pixels per micrometre
    QSize pageSizeInPixels() const;
    void updateScrollBars();
    void notePageCount();
    QPoint paperOrigin() const;
    void scrollToMatch();
    void findStep();
    void endFind(bool found);

    struct FindState
    {
        QString text;
        MatchMode mode;
        int originPage;    // where the search started
        int originOrdinal; // the match shown there when it started; -1 none
        int page;          // the page to look at next
        bool wrapped = false;
        int generation;
    };

    Report *m_report = nullptr;
    std::unique_ptr<PageSource> m_pages;
    PageRenderer m_renderer;
    int m_current = 0;
    QString m_status;
    QString m_drawFault; // why the page shown could not be drawn
    ZoomSetting m_zoomSetting = ZoomSetting::PageWidth;
    int m_percent = 100;
    int m_deadSpace = 30;
    int m_wheelPastEnd = 0; // wheel turned past a page's end, in eighths of a degree
    bool m_backgroundQueued = false;
    bool m_failed = false;
    int m_generation = 0;
    int m_knownPages = 0;
    std::optional<FindState> m_find;
    bool m_findQueued = false;
    std::optional<TextMatch> m_match;
    // What the match shown was found for, so "find next" goes on after it.
    QString m_matchText;
    MatchMode m_matchMode = MatchMode::Loose;
};

} // namespace report
