#pragma once

#include "PageRenderer.h"
#include "PageSource.h"
#include "PrintSettings.h"

#include <QAbstractScrollArea>
#include <QString>
#include <memory>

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

signals:
    void pageChanged(int pageNumber);
    void statusChanged(const QString &status);
    void generationFailed(const QString &message);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void generateInBackground();
    void setStatus(const QString &status);
    void updateStatus();
    void fail(const QString &message);
    void showPage(int index);
    double scale() const; // device pixels per micrometre
    QSize pageSizeInPixels() const;
    void updateScrollBars();

    Report *m_report = nullptr;
    std::unique_ptr<PageSource> m_pages;
    PageRenderer m_renderer;
    int m_current = 0;
    QString m_status;
    ZoomSetting m_zoomSetting = ZoomSetting::PageWidth;
    int m_percent = 100;
    int m_deadSpace = 30;
    bool m_backgroundQueued = false;
    bool m_failed = false;
    int m_generation = 0;
};

} // namespace report
