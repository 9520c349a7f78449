#include "Viewer.h"

#include "ArchiveDevice.h"
#include "PrintDialog.h"
#include "Report.h"
#include "ReportError.h"
#include "ReportPrinter.h"

#include <QElapsedTimer>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QWheelEvent>
#include <cmath>

namespace report {

namespace {
constexpr int MinimumLine = 20; // pixels an arrow key scrolls at least
} // namespace

Viewer::Viewer(QWidget *parent) : QAbstractScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    // A preview window's first focusable control must get the focus when it
    // opens (its focus is what starts the generation); keys reach the viewer
    // through that window's own shortcuts, wheel and scroll bars need no focus.
    setFocusPolicy(Qt::NoFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setBackgroundRole(QPalette::Dark);
    viewport()->setAutoFillBackground(true);
}

Viewer::~Viewer() = default;

void Viewer::setReport(Report *report)
{
    m_report = report;
    m_pages.reset();
    m_current = 0;
    ++m_generation;
    m_find.reset();
    m_match.reset();
    setStatus(QString());
    updateScrollBars();
    viewport()->update();
    notePageCount();
}

void Viewer::setPages(std::unique_ptr<PageSource> pages)
{
    m_pages = std::move(pages);
    m_failed = false;
    m_current = 0;
    ++m_generation;
    m_find.reset();
    m_match.reset();
    // Known pages start over from none, also when the new set is larger: a
    // pane of pages beside the viewer drops what it kept of the old ones.
    m_knownPages = 0;
    emit pageCountChanged(0);
    notePageCount();
    showPage(0);
    generateInBackground();
    updateStatus();
}

void Viewer::printToDevices()
{
    if (!m_report)
        return;
    m_failed = false;
    setStatus(QStringLiteral("Gerando página 1..."));
    try {
        m_report->setDeviceType(QStringLiteral("Screen"));
        auto pages = std::make_unique<GeneratedPages>(*m_report);
        pages->ensure(0);
        setPages(std::move(pages));
    } catch (const std::exception &e) {
        m_pages.reset();
        m_match.reset();
        viewport()->update();
        notePageCount();
        fail(QString::fromUtf8(e.what()));
    }
}

void Viewer::openArchive(const QString &path)
{
    m_report = nullptr;
    setPages(ArchiveReader::read(path));
}

int Viewer::pageCount() const
{
    return m_pages ? m_pages->availablePages() : 0;
}

bool Viewer::isGenerating() const
{
    return m_pages && !m_pages->isComplete() && !m_failed;
}

const Page *Viewer::currentPage() const
{
    if (!m_pages || m_current >= m_pages->availablePages())
        return nullptr;
    return &m_pages->page(m_current);
}

const Page &Viewer::page(int index) const
{
    if (!m_pages)
        throw ReportError(QStringLiteral("Nenhuma página para mostrar."));
    return m_pages->page(index);
}

void Viewer::notePageCount()
{
    const int pages = pageCount();
    if (pages == m_knownPages)
        return;
    m_knownPages = pages;
    emit pageCountChanged(pages);
}

void Viewer::fail(const QString &message)
{
    m_failed = true;
    setStatus(QStringLiteral("Erro: %1").arg(message));
    emit generationFailed(message);
}

// One page per turn of the event loop: the user can page and scroll while
// the rest of a long report is generated to learn its page count.
void Viewer::generateInBackground()
{
    if (m_backgroundQueued || !isGenerating())
        return;
    m_backgroundQueued = true;
    const int generation = m_generation;
    QTimer::singleShot(0, this, [this, generation] {
        m_backgroundQueued = false;
        if (generation != m_generation || !isGenerating())
            return;
        try {
            m_pages->generateNext();
        } catch (const std::exception &e) {
            fail(QString::fromUtf8(e.what()));
            return;
        }
        notePageCount();
        updateStatus();
        generateInBackground();
    });
}

void Viewer::setStatus(const QString &status)
{
    if (status == m_status)
        return;
    m_status = status;
    emit statusChanged(status);
}

void Viewer::updateStatus()
{
    if (m_failed || !m_pages)
        return;
    if (isGenerating())
        setStatus(QStringLiteral("Gerando página %1...").arg(m_pages->availablePages() + 1));
    else if (const QString fault = m_pages->fault().isEmpty() ? m_drawFault : m_pages->fault();
             !fault.isEmpty())
        setStatus(
            QStringLiteral("Página %1 de %2 - %3").arg(m_current + 1).arg(pageCount()).arg(fault));
    else
        setStatus(QStringLiteral("Página %1 de %2").arg(m_current + 1).arg(pageCount()));
}

void Viewer::showPage(int index)
{
    if (!m_pages)
        return;
    try {
        if (index > 0 && !m_failed)
            m_pages->ensure(index);
    } catch (const std::exception &e) {
        fail(QString::fromUtf8(e.what()));
    }
    notePageCount();
    index = std::clamp(index, 0, std::max(0, m_pages->availablePages() - 1));
    const bool changed = index != m_current;
    if (changed)
        m_drawFault.clear();
    m_current = index;
    updateScrollBars();
    viewport()->update();
    updateStatus();
    if (changed || m_pages->availablePages() > 0)
        emit pageChanged(m_current + 1);
}

void Viewer::firstPage()
{
    showPage(0);
}

void Viewer::priorPage()
{
    showPage(m_current - 1);
}

void Viewer::nextPage()
{
    showPage(m_current + 1);
}

void Viewer::lastPage()
{
    if (!m_pages)
        return;
    try {
        while (!m_failed && m_pages->generateNext()) {
        }
    } catch (const std::exception &e) {
        fail(QString::fromUtf8(e.what()));
    }
    notePageCount();
    showPage(m_pages->availablePages() - 1);
}

void Viewer::gotoPage(int pageNumber)
{
    showPage(pageNumber - 1);
}

void Viewer::setZoomSetting(ZoomSetting setting)
{
    m_zoomSetting = setting;
    updateScrollBars();
    viewport()->update();
}

void Viewer::setZoomPercentage(int percent)
{
    m_percent = std::clamp(percent, 1, 1000);
    m_zoomSetting = ZoomSetting::Percentage;
    updateScrollBars();
    viewport()->update();
}

void Viewer::setDeadSpace(int pixels)
{
    m_deadSpace = std::max(0, pixels);
    updateScrollBars();
    viewport()->update();
}

double Viewer::scale() const
{
    const Page *page = currentPage();
    const double natural = logicalDpiX() / 25400.0;
    if (!page || page->width <= 0 || page->height <= 0)
        return natural * m_percent / 100.0;
    const QSize area = viewport()->size();
    // Fit to the width the page would have without a vertical scroll bar, so
    // the bar appearing does not change the zoom back and forth.
    const int width =
        area.width() + (verticalScrollBar()->isVisible() ? verticalScrollBar()->width() : 0);
    switch (m_zoomSetting) {
    case ZoomSetting::PageWidth: {
        const double full = std::max(1.0, double(width - 2 * m_deadSpace)) / page->width;
        // A page taller than the view at that width brings the vertical bar:
        // fit beside it, so that no horizontal bar is needed. Decided from
        // the width without the bar, so the zoom does not flip back and forth.
        if (verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff &&
            page->height * full + 2 * m_deadSpace > area.height()) {
            const int bar =
                style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, verticalScrollBar());
            return std::max(1.0, double(width - bar - 2 * m_deadSpace)) / page->width;
        }
        return full;
    }
    case ZoomSetting::WholePage:
        return std::min(std::max(1.0, double(area.width() - 2 * m_deadSpace)) / page->width,
                        std::max(1.0, double(area.height() - 2 * m_deadSpace)) / page->height);
    case ZoomSetting::Percentage:
        break;
    }
    return natural * m_percent / 100.0;
}

int Viewer::zoomPercentage() const
{
    if (m_zoomSetting == ZoomSetting::Percentage)
        return m_percent;
    return int(std::lround(scale() / (logicalDpiX() / 25400.0) * 100));
}

QSize Viewer::pageSizeInPixels() const
{
    const Page *page = currentPage();
    if (!page)
        return QSize();
    const double s = scale();
    return QSize(int(std::lround(page->width * s)), int(std::lround(page->height * s)));
}

void Viewer::updateScrollBars()
{
    const QSize page = pageSizeInPixels();
    const QSize area = viewport()->size();
    const int width = page.width() + 2 * m_deadSpace;
    const int height = page.height() + 2 * m_deadSpace;
    horizontalScrollBar()->setRange(0, std::max(0, width - area.width()));
    horizontalScrollBar()->setPageStep(area.width());
    verticalScrollBar()->setRange(0, std::max(0, height - area.height()));
    verticalScrollBar()->setPageStep(area.height());
    // Page Up and Down move ten lines: a line is a tenth of nine tenths of
    // the view, so ten make about a screen on any screen and keep a strip
    // of the last one in sight.
    horizontalScrollBar()->setSingleStep(std::max(MinimumLine, area.width() * 9 / 100));
    verticalScrollBar()->setSingleStep(std::max(MinimumLine, area.height() * 9 / 100));
}

// Past the bottom of a page a turn of the wheel shows the top of the next
// one, and past the top the bottom of the previous one, as Page Down and
// Page Up do; a touchpad's small steps add up to one notch first.
void Viewer::wheelEvent(QWheelEvent *event)
{
    QScrollBar *bar = verticalScrollBar();
    const QPoint delta = event->angleDelta();
    const bool vertical = std::abs(delta.y()) > std::abs(delta.x());
    const bool down = delta.y() < 0;
    const bool atEnd = down ? bar->value() >= bar->maximum() : bar->value() <= bar->minimum();
    if (!m_pages || !vertical || event->modifiers() != Qt::NoModifier || !atEnd) {
        m_wheelPastEnd = 0;
        QAbstractScrollArea::wheelEvent(event);
        return;
    }
    event->accept();
    m_wheelPastEnd += delta.y();
    if (std::abs(m_wheelPastEnd) < QWheelEvent::DefaultDeltasPerStep)
        return;
    m_wheelPastEnd = 0;
    const int before = m_current;
    if (down)
        nextPage();
    else
        priorPage();
    if (m_current == before)
        return;
    bar->setValue(down ? bar->minimum() : bar->maximum());
    emit pageTurned();
}

void Viewer::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

// Where the paper's top-left corner lies in the viewport.
QPoint Viewer::paperOrigin() const
{
    const QSize size = pageSizeInPixels();
    const QSize area = viewport()->size();
    int x = m_deadSpace - horizontalScrollBar()->value();
    if (size.width() + 2 * m_deadSpace < area.width())
        x = (area.width() - size.width()) / 2;
    return QPoint(x, m_deadSpace - verticalScrollBar()->value());
}

void Viewer::paintEvent(QPaintEvent *event)
{
    // Nothing may leave a paint handler: Qt cannot go on from there. The
    // status says what kept the page from showing.
    try {
        paintPage(event->rect());
    } catch (const std::bad_alloc &) {
        noteDrawFault(
            QStringLiteral("Memória insuficiente para mostrar a página %1.").arg(m_current + 1));
    } catch (const std::exception &e) {
        noteDrawFault(QString::fromUtf8(e.what()));
    }
}

void Viewer::noteDrawFault(const QString &fault)
{
    if (m_drawFault == fault)
        return;
    m_drawFault = fault;
    QTimer::singleShot(0, this, &Viewer::updateStatus);
}

void Viewer::paintPage(const QRect &exposed)
{
    const Page *page = currentPage();
    if (!page)
        return;
    const QPoint origin = paperOrigin();
    const double s = scale();
    QPainter painter(viewport());
    const QRect paper(origin, pageSizeInPixels());
    painter.fillRect(paper.translated(3, 3), palette().color(QPalette::Shadow));
    // The report is paper: white under any colour scheme (black ink on a
    // dark Base would not read); the space around it follows the desktop.
    painter.fillRect(paper, Qt::white);
    painter.setClipRect(paper);
    m_renderer.paint(painter, *page, s, origin, exposed);
    // A page of an archive found unreadable as it was drawn: the status says
    // so once the painting is over.
    if (!m_pages->fault().isEmpty() && !m_status.endsWith(m_pages->fault()))
        QTimer::singleShot(0, this, &Viewer::updateStatus);
    if (m_match && m_match->page == m_current) {
        // A marker over the text: multiplied, the letters stay as dark as printed.
        for (const QRect &box : m_match->boxes) {
            const QRectF r(QPointF(origin) + QPointF(box.topLeft()) * s, QSizeF(box.size()) * s);
            painter.setCompositionMode(QPainter::CompositionMode_Multiply);
            painter.fillRect(r.adjusted(-1, -1, 1, 1), QColor(255, 226, 64));
            painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
            painter.setPen(QPen(QColor(224, 128, 0), 1));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(r.adjusted(-1, -1, 1, 1));
        }
    }
}

void Viewer::clearMatch()
{
    if (!m_match)
        return;
    m_match.reset();
    viewport()->update();
}

void Viewer::find(const QString &text, MatchMode mode)
{
    m_find.reset();
    if (!m_pages || text.isEmpty()) {
        emit findFinished(false, false);
        return;
    }
    FindState state{text, mode, m_current, -1, m_current, false, m_generation};
    if (m_match && m_match->page == m_current && m_matchText == text && m_matchMode == mode)
        state.originOrdinal = m_match->ordinal;
    m_find = state;
    // The first pages are searched at once: a match near the page shown
    // appears without waiting for a turn of the event loop.
    findStep();
}

void Viewer::cancelFind()
{
    m_find.reset();
}

void Viewer::endFind(bool found)
{
    const bool wrapped = m_find && m_find->wrapped;
    m_find.reset();
    emit findFinished(found, wrapped);
}

void Viewer::findStep()
{
    if (!m_find)
        return;
    if (m_find->generation != m_generation || !m_pages) {
        m_find.reset();
        return;
    }
    QElapsedTimer clock;
    clock.start();
    FindState &s = *m_find;
    do {
        if (s.wrapped && s.page > s.originPage)
            return endFind(false);
        if (s.page >= m_pages->availablePages()) {
            bool generated = false;
            if (!m_failed) {
                try {
                    generated = m_pages->generateNext();
                } catch (const std::exception &e) {
                    fail(QString::fromUtf8(e.what()));
                }
                notePageCount();
                updateStatus();
            }
            if (!generated) {
                if (s.wrapped)
                    return endFind(false);
                s.wrapped = true;
                s.page = 0;
            }
            continue;
        }
        for (TextMatch &match : PageText(m_pages->page(s.page)).find(s.text, s.mode, s.page)) {
            const bool take = s.page != s.originPage ? true
                              : s.wrapped            ? match.ordinal <= s.originOrdinal
                                                     : match.ordinal > s.originOrdinal;
            if (!take)
                continue;
            m_match = std::move(match);
            m_matchText = s.text;
            m_matchMode = s.mode;
            showPage(m_match->page);
            scrollToMatch();
            viewport()->update();
            return endFind(true);
        }
        ++s.page;
    } while (clock.elapsed() < 20);
    emit findProgress(s.page + 1);
    if (m_findQueued)
        return;
    m_findQueued = true;
    QTimer::singleShot(0, this, [this] {
        m_findQueued = false;
        findStep();
    });
}

// Scrolls as little as needed to show the whole match, with some room around it.
void Viewer::scrollToMatch()
{
    if (!m_match || m_match->page != m_current || m_match->boxes.empty())
        return;
    QRect united;
    for (const QRect &box : m_match->boxes)
        united |= box;
    const double s = scale();
    const auto reveal = [](QScrollBar *bar, int from, int to, int visible) {
        const int room = std::min(visible / 4, 60);
        if (from - room < bar->value())
            bar->setValue(from - room);
        else if (to + room > bar->value() + visible)
            bar->setValue(std::min(from - room, to + room - visible));
    };
    reveal(verticalScrollBar(), m_deadSpace + int(std::floor(united.top() * s)),
           m_deadSpace + int(std::ceil((united.top() + united.height()) * s)),
           viewport()->height());
    reveal(horizontalScrollBar(), m_deadSpace + int(std::floor(united.left() * s)),
           m_deadSpace + int(std::ceil((united.left() + united.width()) * s)), viewport()->width());
}

void Viewer::print()
{
    if (isGenerating() || !m_pages)
        return;
    PrintDialog dialog(this);
    dialog.setPageCount(pageCount(), absolutePageNo());
    // Pages read from an archive hold no data to make a spreadsheet of.
    if (!m_report)
        dialog.offerSpreadsheet(false);
    if (dialog.exec() != QDialog::Accepted)
        return;
    try {
        print(dialog.settings());
    } catch (const std::exception &e) {
        setStatus(QStringLiteral("Erro: %1").arg(QString::fromUtf8(e.what())));
        emit generationFailed(QString::fromUtf8(e.what()));
    }
}

void Viewer::print(const PrintSettings &settings)
{
    if (isGenerating() || !m_pages)
        return;
    if (m_report)
        ReportPrinter::print(*m_report, settings);
    else
        ReportPrinter::print(*m_pages, settings);
}

} // namespace report
