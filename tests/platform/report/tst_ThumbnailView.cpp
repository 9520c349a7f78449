#include "ReportFixtures.h"
#include "platform/report/ThumbnailView.h"
#include "platform/report/Viewer.h"

#include <QScrollBar>
#include <QSignalSpy>
#include <QWheelEvent>
#include <QtTest>

using namespace report;

namespace {

// A viewer with the thumbnails beside it, as a preview window places them.
struct Pane
{
    Report report;
    QWidget window;
    Viewer *viewer = new Viewer(&window);
    ThumbnailView *thumbnails = new ThumbnailView(viewer, &window);

    explicit Pane(int pages)
    {
        report.setLayout(LayoutReader::fromJson(namesReport()));
        report.setPipeline("Rows", nameRows(pages * 4));
        window.resize(900, 600);
        thumbnails->setGeometry(0, 0, 150, 600);
        viewer->setGeometry(150, 0, 750, 600);
        window.show();
        viewer->setReport(&report);
    }

    // The pages whose cells are in sight.
    QList<int> inSight() const
    {
        QList<int> out;
        for (int i = 0; i < thumbnails->pageCount(); ++i) {
            const QRect cell = thumbnails->cellRect(i);
            if (cell.bottom() >= 0 && cell.top() < thumbnails->viewport()->height())
                out << i;
        }
        return out;
    }

    void wheel(int steps)
    {
        QWidget *port = thumbnails->viewport();
        const QPointF at(port->width() / 2.0, port->height() / 2.0);
        QWheelEvent event(at, port->mapToGlobal(at), {}, QPoint(0, -120 * steps), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(port, &event);
    }
};

} // namespace

class TestThumbnailView : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { useBrazilianLocale(); }
    void followsAndSetsThePage();
    void drawsOnlyWhatIsInSight();
    void newPagesStartOver();
    void placedBeforeItHasItsSize();
    void pagesArePaperUnderADarkScheme();
};

void TestThumbnailView::followsAndSetsThePage()
{
    Pane p(12);
    QVERIFY(QTest::qWaitForWindowExposed(&p.window));
    p.viewer->printToDevices();
    QTRY_VERIFY(!p.viewer->isGenerating());
    QCOMPARE(p.thumbnails->pageCount(), 12);
    QCOMPARE(p.thumbnails->focusPolicy(), Qt::NoFocus);

    // A click on a picture shows its page.
    QSignalSpy chosen(p.thumbnails, &ThumbnailView::pageChosen);
    const QRect second = p.thumbnails->cellRect(1);
    QTest::mouseClick(p.thumbnails->viewport(), Qt::LeftButton, {},
                      second.center() + QPoint(0, 10));
    QCOMPARE(p.viewer->absolutePageNo(), 2);
    QCOMPARE(chosen.size(), 1);
    QCOMPARE(chosen.first().first().toInt(), 2);
    // Between two pictures lies no page.
    QTest::mouseClick(p.thumbnails->viewport(), Qt::LeftButton, {},
                      second.topLeft() + QPoint(30, 2));
    QCOMPARE(p.viewer->absolutePageNo(), 2);

    // The viewer going elsewhere brings that page's picture in sight.
    QVERIFY(!p.inSight().contains(10));
    p.viewer->gotoPage(11);
    QVERIFY(p.inSight().contains(10));
    const QRect eleventh = p.thumbnails->cellRect(10);
    QVERIFY(eleventh.top() >= 0 && eleventh.bottom() < p.thumbnails->viewport()->height());
    p.viewer->firstPage();
    QVERIFY(p.inSight().contains(0));
}

// 1,600 pages: only the pictures in sight are ever drawn, however far the
// pane is scrolled, and the pane grows while the pages are generated.
void TestThumbnailView::drawsOnlyWhatIsInSight()
{
    const int pages = 1600;
    Pane p(pages);
    QVERIFY(QTest::qWaitForWindowExposed(&p.window));
    p.viewer->printToDevices();
    QVERIFY(p.viewer->isGenerating());
    QTRY_VERIFY(p.thumbnails->pageCount() > 1);
    QTRY_VERIFY_WITH_TIMEOUT(!p.viewer->isGenerating(), 120000);
    QCOMPARE(p.thumbnails->pageCount(), pages);
    QTest::qWait(20);
    const int shown = int(p.inSight().size());
    QVERIFY(shown >= 2 && shown < 10);
    QVERIFY2(p.thumbnails->picturesDrawn() <= shown,
             qPrintable(QString::number(p.thumbnails->picturesDrawn())));

    // Down to the end with the scroll bar, as a drag does it.
    QScrollBar *bar = p.thumbnails->verticalScrollBar();
    const int before = p.thumbnails->picturesDrawn();
    bar->setValue(bar->maximum());
    p.thumbnails->viewport()->repaint();
    QVERIFY(p.inSight().contains(pages - 1));
    QVERIFY(p.thumbnails->picturesDrawn() - before <= shown + 1);

    // Up by the wheel: a few more, and those kept are not drawn again.
    const int atEnd = p.thumbnails->picturesDrawn();
    p.wheel(-3);
    p.thumbnails->viewport()->repaint();
    p.wheel(3);
    p.thumbnails->viewport()->repaint();
    QVERIFY(bar->value() == bar->maximum());
    QVERIFY(p.thumbnails->picturesDrawn() - atEnd <= shown + 1);
    QVERIFY(p.thumbnails->picturesDrawn() < 40);
}

void TestThumbnailView::newPagesStartOver()
{
    Pane p(6);
    QVERIFY(QTest::qWaitForWindowExposed(&p.window));
    p.viewer->printToDevices();
    QTRY_VERIFY(!p.viewer->isGenerating());
    p.viewer->lastPage();
    QVERIFY(p.inSight().contains(5));
    p.report.setPipeline("Rows", nameRows(1, {{1, "Rim"}}));
    const int drawn = p.thumbnails->picturesDrawn();
    p.viewer->printToDevices();
    QTRY_VERIFY(!p.viewer->isGenerating());
    QCOMPARE(p.thumbnails->pageCount(), 1);
    QVERIFY(p.inSight().contains(0));
    p.thumbnails->viewport()->repaint();
    // The new page 1 is drawn anew, not taken from the old pictures.
    QCOMPARE(p.thumbnails->picturesDrawn(), drawn + 1);

    // So are the pages of a larger set handed over whole, as a file's are.
    std::vector<Page> stored(3, p.viewer->page(0));
    p.viewer->setPages(std::make_unique<StoredPages>(QStringLiteral("Arquivo"), stored));
    QCOMPARE(p.thumbnails->pageCount(), 3);
    p.thumbnails->viewport()->repaint();
    QCOMPARE(p.thumbnails->picturesDrawn(), drawn + 1 + 3);
}

// A window lays the pane out after the pages arrive: once it has its size,
// page 1 shows from its top, not scrolled to fit a pane a few pixels high.
void TestThumbnailView::placedBeforeItHasItsSize()
{
    Pane p(5);
    p.thumbnails->setGeometry(0, 0, 150, 40);
    p.viewer->printToDevices();
    QTRY_VERIFY(!p.viewer->isGenerating());
    p.thumbnails->setGeometry(0, 0, 150, 600);
    QCOMPARE(p.thumbnails->verticalScrollBar()->value(), 0);
    QCOMPARE(p.thumbnails->cellRect(0).top(), 0);
    // Narrowed again, the page shown stays in sight.
    p.viewer->gotoPage(4);
    p.thumbnails->setGeometry(0, 0, 150, 200);
    const QRect fourth = p.thumbnails->cellRect(3);
    QVERIFY(fourth.bottom() >= 0 && fourth.top() < p.thumbnails->viewport()->height());
}

QTEST_MAIN(TestThumbnailView)
#include "tst_ThumbnailView.moc"

// A dark colour scheme darkens the space around the pages, never the
// pages: black ink stays on white.
void TestThumbnailView::pagesArePaperUnderADarkScheme()
{
    Pane p(1);
    QPalette dark = p.window.palette();
    for (const QPalette::ColorRole role : {QPalette::Base, QPalette::Window})
        dark.setColor(role, QColor(40, 40, 40));
    p.window.setPalette(dark);
    QVERIFY(QTest::qWaitForWindowExposed(&p.window));
    p.viewer->printToDevices();
    QTRY_VERIFY(!p.viewer->isGenerating());
    p.viewer->viewport()->repaint();

    // Most of what the viewer shows is the page, and the page is white.
    const QImage shown = p.viewer->viewport()->grab().toImage();
    qsizetype white = 0;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x)
            white += shown.pixelColor(x, y) == QColor(Qt::white);
    }
    QVERIFY2(white > qsizetype(shown.width()) * shown.height() / 3,
             qPrintable(QString::number(white)));

    // So is the first page's picture among the thumbnails.
    p.thumbnails->viewport()->repaint();
    const QImage cells = p.thumbnails->viewport()->grab().toImage();
    const QRect cell = p.thumbnails->cellRect(0) & cells.rect();
    qsizetype whiteInCell = 0;
    for (int y = cell.top(); y <= cell.bottom(); ++y) {
        for (int x = cell.left(); x <= cell.right(); ++x)
            whiteInCell += cells.pixelColor(x, y) == QColor(Qt::white);
    }
    QVERIFY2(whiteInCell > qsizetype(cell.width()) * cell.height() / 3,
             qPrintable(QString::number(whiteInCell)));
}
