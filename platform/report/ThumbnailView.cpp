#include "ThumbnailView.h"

#include "Viewer.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

namespace report {

namespace {

constexpr int margin = 12;       // around a picture, left and right
constexpr int numberHeight = 16; // the page number under it
constexpr int gap = 8;           // between a cell's number and the next picture
constexpr int cacheKilobytes = 24 * 1024;

} // namespace

ThumbnailView::ThumbnailView(Viewer *viewer, QWidget *parent)
    : QAbstractScrollArea(parent), m_viewer(viewer), m_pictures(cacheKilobytes)
{
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Always there: a bar showing up as pages arrive would narrow every
    // picture and have them all drawn again.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    viewport()->setBackgroundRole(QPalette::Dark);
    viewport()->setAutoFillBackground(true);
    connect(viewer, &Viewer::pageCountChanged, this, &ThumbnailView::pageCountChanged);
    connect(viewer, &Viewer::pageChanged, this, &ThumbnailView::viewerPageChanged);
    pageCountChanged(viewer->pageCount());
}

QSize ThumbnailView::sizeHint() const
{
    return QSize(150, 400);
}

QSize ThumbnailView::pictureSize() const
{
    const int width = std::max(16, viewport()->width() - 2 * margin);
    return QSize(width, std::max(16, int(std::lround(width / m_aspect))));
}

int ThumbnailView::cellHeight() const
{
    return gap + pictureSize().height() + numberHeight;
}

QRect ThumbnailView::cellRect(int index) const
{
    return QRect(0, index * cellHeight() - verticalScrollBar()->value(), viewport()->width(),
                 cellHeight());
}

int ThumbnailView::indexAt(const QPoint &point) const
{
    const int y = point.y() + verticalScrollBar()->value();
    const int index = y / cellHeight();
    if (y < 0 || index >= m_count)
        return -1;
    // Between the pictures is no page.
    return y - index * cellHeight() >= gap ? index : -1;
}

void ThumbnailView::pageCountChanged(int pages)
{
    // Fewer or as many pages as before: another set of pages (a new
    // generation or another file), whose pictures are not those kept.
    if (pages <= m_count) {
        m_pictures.clear();
        m_current = std::clamp(m_viewer->absolutePageNo() - 1, 0, std::max(0, pages - 1));
        verticalScrollBar()->setValue(0);
    }
    if (pages > 0 && (m_count == 0 || pages <= m_count)) {
        const Page &first = m_viewer->page(0);
        if (first.width > 0 && first.height > 0)
            m_aspect = double(first.width) / first.height;
    }
    const int before = m_count;
    m_count = pages;
    updateScrollBars();
    // Only a new cell in sight needs painting.
    if (pages <= before || cellRect(before).top() < viewport()->height())
        viewport()->update();
}

void ThumbnailView::viewerPageChanged(int pageNumber)
{
    const int index = pageNumber - 1;
    if (index == m_current && cellRect(index).top() >= 0 &&
        cellRect(index).bottom() < viewport()->height())
        return;
    viewport()->update(cellRect(m_current));
    m_current = index;
    keepInSight(index);
    viewport()->update(cellRect(m_current));
}

void ThumbnailView::keepInSight(int index)
{
    QScrollBar *bar = verticalScrollBar();
    const int top = index * cellHeight();
    const int bottom = top + cellHeight() + gap;
    // A cell taller than the pane shows from its top.
    if (top < bar->value() || bottom - top > viewport()->height())
        bar->setValue(top);
    else if (bottom > bar->value() + viewport()->height())
        bar->setValue(bottom - viewport()->height());
}

void ThumbnailView::updateScrollBars()
{
    QScrollBar *bar = verticalScrollBar();
    const int total = m_count * cellHeight() + gap;
    bar->setRange(0, std::max(0, total - viewport()->height()));
    bar->setPageStep(viewport()->height());
    bar->setSingleStep(std::max(1, cellHeight() / 4));
}

void ThumbnailView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The pictures are as wide as the pane.
    m_pictures.clear();
    updateScrollBars();
    // Laid out anew, the page shown stays in sight (also the first time,
    // when the pane was placed before it had its size).
    if (m_count > 0)
        keepInSight(m_current);
}

const QImage *ThumbnailView::picture(int index)
{
    if (const QImage *kept = m_pictures.object(index))
        return kept;
    // Drawn within a paint handler, which nothing may leave: a page that
    // cannot be drawn shows as an empty frame.
    try {
        return drawPicture(index);
    } catch (const std::exception &) {
        return nullptr;
    }
}

const QImage *ThumbnailView::drawPicture(int index)
{
    const Page &page = m_viewer->page(index);
    const QSize box = pictureSize();
    const qreal ratio = devicePixelRatioF();
    QImage image(box * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white); // paper, like the page in the viewer
    if (page.width > 0 && page.height > 0) {
        // A page of another shape than the first fits inside the cell.
        const double scale =
            std::min(double(box.width()) / page.width, double(box.height()) / page.height);
        QPainter painter(&image);
        m_renderer.paint(painter, page, scale);
    }
    ++m_drawn;
    auto *kept = new QImage(std::move(image));
    const int cost = std::max<qsizetype>(1, kept->sizeInBytes() / 1024);
    m_pictures.insert(index, kept, cost);
    return m_pictures.object(index);
}

void ThumbnailView::paintEvent(QPaintEvent *event)
{
    if (m_count == 0)
        return;
    QPainter painter(viewport());
    const int height = cellHeight();
    const int first = std::max(0, (event->rect().top() + verticalScrollBar()->value()) / height);
    const int last =
        std::min(m_count - 1, (event->rect().bottom() + verticalScrollBar()->value()) / height);
    const QSize size = pictureSize();
    QFont numberFont = font();
    for (int index = first; index <= last; ++index) {
        const QRect cell = cellRect(index);
        const QRect frame(cell.left() + margin, cell.top() + gap, size.width(), size.height());
        const bool current = index == m_current;
        if (current)
            painter.fillRect(frame.adjusted(-5, -5, 5, numberHeight),
                             palette().color(QPalette::Highlight));
        painter.fillRect(frame.translated(2, 2), palette().color(QPalette::Shadow));
        if (const QImage *image = picture(index))
            painter.drawImage(frame.topLeft(), *image);
        numberFont.setBold(current);
        painter.setFont(numberFont);
        painter.setPen(palette().color(current ? QPalette::HighlightedText : QPalette::Light));
        painter.drawText(QRect(frame.left(), frame.bottom() + 1, frame.width(), numberHeight),
                         Qt::AlignCenter, QString::number(index + 1));
    }
}

void ThumbnailView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QAbstractScrollArea::mousePressEvent(event);
    const int index = indexAt(event->position().toPoint());
    if (index < 0)
        return;
    m_viewer->gotoPage(index + 1);
    emit pageChosen(index + 1);
}

} // namespace report
