#pragma once

#include "PageRenderer.h"

#include <QAbstractScrollArea>
#include <QCache>
#include <QImage>

namespace report {

class Viewer;

// Small pictures of a viewer's pages, one under the other, each with its page
// number. Only the pictures in sight are drawn, and the last few hundred are
// kept, so a report of thousands of pages scrolls as lightly as a short one.
// It grows as the viewer learns of more pages, marks and keeps in sight the
// viewer's page, and a click on a picture shows that page in the viewer. It
// takes no keyboard focus, like the viewer beside it.
class ThumbnailView : public QAbstractScrollArea
{
    Q_OBJECT
public:
    explicit ThumbnailView(Viewer *viewer, QWidget *parent = nullptr);

    int pageCount() const { return m_count; }
    // The cell of a page (index from 0) in the viewport, picture and number.
    QRect cellRect(int index) const;
    // The page under a point of the viewport; -1 for none.
    int indexAt(const QPoint &point) const;
    // Pictures drawn since the view was made (for tests of the lazy drawing).
    int picturesDrawn() const { return m_drawn; }

    QSize sizeHint() const override;

signals:
    // The user clicked a page's picture (page number from 1).
    void pageChosen(int pageNumber);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void pageCountChanged(int pages);
    void viewerPageChanged(int pageNumber);
    void updateScrollBars();
    void keepInSight(int index);
    QSize pictureSize() const;
    int cellHeight() const;
    const QImage *picture(int index);
    const QImage *drawPicture(int index);

    Viewer *m_viewer;
    PageRenderer m_renderer;
    QCache<int, QImage> m_pictures;
    int m_count = 0;
    int m_current = 0;
    int m_drawn = 0;
    // Width over height of the first page: every cell has its shape.
    double m_aspect = 210.0 / 297.0;
};

} // namespace report
