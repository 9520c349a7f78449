#include "ReportFixtures.h"
#include "platform/report/ArchiveDevice.h"
#include "platform/report/PrintDialog.h"
#include "platform/report/ReportPrinter.h"
#include "platform/report/ThumbnailView.h"
#include "platform/report/Viewer.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QWheelEvent>
#include <QtTest>

using namespace report;

class TestViewer : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void navigationAndStatus();
    void zoomAndScrollBars_data();
    void zoomAndScrollBars();
    void pageWidthNeedsNoHorizontalBar();
    void wheelTurnsThePageAtItsEnds();
    void printWaitsForGenerationAndRerunsTheReport();
    void generationErrorsShowInTheStatus();
    void drawingWithoutMemory();
    void printingThroughTheDialog();

private:
    void bindRows(int count);
    // An 800x300 viewer generating the report, at "Largura da Página".
    void showAtPageWidth(Viewer &viewer);
    Report m_report;
    // Counts the report's before-print event, one per generation, which tells a new run from a
    // mere move between pages.
    int m_runs = 0;
    // The directory and the files printed into it are deleted with the test object.
    QTemporaryDir m_dir{QDir::tempPath() + "/report-viewer-XXXXXX"};
};

void TestViewer::initTestCase()
{
    useBrazilianLocale();
}

void TestViewer::init()
{
    m_report.setLayout(LayoutReader::fromJson(weightsReport()));
    m_runs = 0;
    // The handler is set before any test starts a generation, so m_runs counts from the first run.
    m_report.setBeforePrint([this] { ++m_runs; });
    bindRows(9);
}

void TestViewer::bindRows(int count)
{
    // The detail rows fit four to a page: the nine rows of init() make 3 pages and the 200 of the
    // printing test make 50. Changing the layout or the counts changes the page numbers expected
    // below.
    QList<QVariantList> values;
    for (int i = 1; i <= count; ++i)
        values << QVariantList{QStringLiteral("Fígado %1").arg(i), i * -1000.5};
    m_report.setPipeline("Rows", rows({"NOME", "PESO"}, values));
}

// Returns while later pages may still be in the making, so callers wait for isGenerating() to turn
// false before they test the scroll bars.
void TestViewer::showAtPageWidth(Viewer &viewer)
{
    viewer.resize(800, 300);
    viewer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&viewer));
    viewer.setReport(&m_report);
    viewer.printToDevices();
    viewer.setZoomSetting(Viewer::ZoomSetting::PageWidth);
}

void TestViewer::navigationAndStatus()
{
    Viewer viewer;
    viewer.resize(800, 600);
    viewer.show();
    viewer.setReport(&m_report);
    // Both spies are in place before printToDevices(), because the status for page 1 is sent and
    // replaced by the one for page 2 during that call.
    QSignalSpy pages(&viewer, &Viewer::pageChanged);
    QSignalSpy statuses(&viewer, &Viewer::statusChanged);

    viewer.printToDevices();
    QCOMPARE(m_runs, 1);
    QCOMPARE(viewer.absolutePageNo(), 1);
    QVERIFY(viewer.currentPage());
    // No event loop has run yet: page 1 was made inside the call, and the status already names the
    // page that comes next.
    QVERIFY(viewer.isGenerating());
    QCOMPARE(viewer.status(), QStringLiteral("Gerando página 2..."));
    QCOMPARE(statuses.first().first().toString(), QStringLiteral("Gerando página 1..."));
    QTRY_VERIFY(!viewer.isGenerating());
    QCOMPARE(viewer.status(), QStringLiteral("Página 1 de 3"));
    QCOMPARE(viewer.pageCount(), 3);

    // Drops the signals sent while generating, so that takeFirst() below gets the one from
    // nextPage().
    pages.clear();
    viewer.nextPage();
    QCOMPARE(viewer.absolutePageNo(), 2);
    QCOMPARE(pages.takeFirst().first().toInt(), 2);
    QCOMPARE(viewer.status(), QStringLiteral("Página 2 de 3"));
    viewer.lastPage();
    QCOMPARE(viewer.absolutePageNo(), 3);
    viewer.nextPage();
    QCOMPARE(viewer.absolutePageNo(), 3);
    viewer.priorPage();
    QCOMPARE(viewer.absolutePageNo(), 2);
    viewer.firstPage();
    QCOMPARE(viewer.absolutePageNo(), 1);
    // Page numbers out of range are brought to the nearest end: 99 gives page 3 and -5 gives page
    // 1.
    viewer.gotoPage(99);
    QCOMPARE(viewer.absolutePageNo(), 3);
    viewer.gotoPage(-5);
    QCOMPARE(viewer.absolutePageNo(), 1);
    QCOMPARE(pages.last().first().toInt(), 1);
    // Moving about shows pages already made and does not run the report again.
    QCOMPARE(m_runs, 1);

    // A new generation from the viewer runs the report's events again.
    viewer.printToDevices();
    QCOMPARE(m_runs, 2);
    // Going to a page not generated yet generates up to it at once.
    viewer.gotoPage(3);
    // The event loop has not run since printToDevices(), so pages 2 and 3 must have been made
    // within gotoPage() itself.
    QCOMPARE(viewer.absolutePageNo(), 3);

    // Painting a page: the middle of the paper is white, the margin is not.
    const QImage shot = viewer.grab().toImage();
    // Five pixels from the top lies in the 30-pixel dead space around the page, while (40, 40) is
    // just past it, near the corner of the paper.
    QCOMPARE(shot.pixel(400, 5), viewer.palette().color(QPalette::Dark).rgb());
    QCOMPARE(shot.pixel(40, 40), QColor(Qt::white).rgb());
    // Set to a file name, the variable keeps the picture for a look by eye; unset or empty,
    // nothing is written.
    if (!qEnvironmentVariableIsEmpty("REPORT_VIEWER_SHOT"))
        shot.save(qEnvironmentVariable("REPORT_VIEWER_SHOT"));
}

void TestViewer::zoomAndScrollBars_data()
{
    QTest::addColumn<int>("setting");
    QTest::addColumn<int>("percent");
    // Page width leaves a margin of 30 on both sides of an 800-pixel view: 800 - 60 = 740.
    QTest::addColumn<int>("pageWidthPixels");
    // The page is 100 mm wide: 378 px at 96 dpi and 100 %.
    QTest::newRow("page width fills the width less the margins")
        << int(Viewer::ZoomSetting::PageWidth) << 0 << 800 - 2 * 30;
    // The paper is 100 by 60 mm. A view 300 high leaves 240 pixels between the margins, and 240 *
    // 100 / 60 = 400 pixels of width.
    QTest::newRow("whole page fits the height")
        << int(Viewer::ZoomSetting::WholePage) << 0 << (300 - 60) * 100 / 60;
    // 100 mm / 25.4 * 96 is 377.95, so 378 pixels; one and a half times that is 567.
    QTest::newRow("100 %") << int(Viewer::ZoomSetting::Percentage) << 100 << 378;
    QTest::newRow("150 %") << int(Viewer::ZoomSetting::Percentage) << 150 << 567;
}

void TestViewer::zoomAndScrollBars()
{
    QFETCH(int, setting);
    QFETCH(int, percent);
    QFETCH(int, pageWidthPixels);
    Viewer viewer;
    // Without this a scroll bar could take part of the view and the expected widths, worked out
    // from 800 by 300, would not hold.
    viewer.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewer.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewer.resize(800, 300);
    viewer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&viewer));
    // The pixel counts in the table hold for this width and for 96 dpi; a different setup stops
    // here instead of failing later in the zoom.
    QCOMPARE(viewer.viewport()->width(), 800);
    QCOMPARE(viewer.logicalDpiX(), 96);
    viewer.setReport(&m_report);
    viewer.printToDevices();
    // Zero marks the rows that use a fitting mode. With a percentage, setZoomPercentage() must
    // also switch the setting to Percentage, which the next comparison checks.
    if (percent)
        viewer.setZoomPercentage(percent);
    else
        viewer.setZoomSetting(Viewer::ZoomSetting(setting));
    QCOMPARE(int(viewer.zoomSetting()), setting);
    QCOMPARE(viewer.deadSpace(), 30);
    // One percent of 378 pixels is 3.78, so the tolerance of 4 allows for a zoom rounded to a
    // whole percent.
    QVERIFY(std::abs(viewer.zoomPercentage() * 378 / 100 - pageWidthPixels) <= 4);

    // The scroll range covers the page and the margin around it.
    const QScrollBar *h = viewer.horizontalScrollBar();
    const QScrollBar *v = viewer.verticalScrollBar();
    // A bar's maximum plus its page step is the full length it scrolls over. At 150 % that is 567
    // + 60 = 627, less than the view, so 800 is expected and the bar has nothing to scroll.
    QCOMPARE(h->maximum() + h->pageStep(), std::max(800, pageWidthPixels + 60));
    // The paper's height is 0.6 of its width: 567 gives 340, and with the margins 400. Rounding
    // may move the height by a pixel, hence the tolerance below.
    const int pageHeight = int(std::lround(pageWidthPixels * 0.6));
    QVERIFY(std::abs(v->maximum() + v->pageStep() - std::max(300, pageHeight + 60)) <= 1);
    QVERIFY(v->singleStep() > 0);
}

// At "Largura da Página" a page taller than the view brings the vertical
// bar; the page fits beside it, with no horizontal bar.
void TestViewer::pageWidthNeedsNoHorizontalBar()
{
    Viewer viewer;
    showAtPageWidth(viewer);
    QTRY_VERIFY(!viewer.isGenerating());
    // Waits, since the bar may appear only once the event loop has handled the new layout.
    QTRY_VERIFY(viewer.verticalScrollBar()->isVisible());
    QCOMPARE(viewer.horizontalScrollBar()->maximum(), 0);
    QVERIFY(!viewer.horizontalScrollBar()->isVisible());
}

// A notch of the wheel scrolls within a page; past its bottom the next
// notch shows the top of the next page, past its top the bottom of the
// previous one. A touchpad's small steps add up to a notch first.
void TestViewer::wheelTurnsThePageAtItsEnds()
{
    Viewer viewer;
    showAtPageWidth(viewer);
    QTRY_VERIFY(!viewer.isGenerating());
    QSignalSpy turned(&viewer, &Viewer::pageTurned);
    QScrollBar *bar = viewer.verticalScrollBar();
    // A delta of 120 is one notch, and a negative one turns the wheel down. The event goes
    // straight to the viewport and is handled before sendEvent() returns, so results can be
    // compared at once.
    const auto wheel = [&](int delta) {
        const QPoint at = viewer.viewport()->rect().center();
        QWheelEvent event(at, viewer.viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewer.viewport(), &event);
    };

    // From the top of page 1 a notch down has room to scroll, so the page stays.
    wheel(-120);
    QCOMPARE(viewer.absolutePageNo(), 1);
    QVERIFY(bar->value() > 0);
    bar->setValue(bar->maximum());
    wheel(-120);
    QCOMPARE(viewer.absolutePageNo(), 2);
    QCOMPARE(bar->value(), 0);
    QCOMPARE(turned.count(), 1);

    // The bar stands at 0 after the turn, so a single notch up goes back, and lands at the bottom
    // of page 1.
    wheel(120);
    QCOMPARE(viewer.absolutePageNo(), 1);
    QCOMPARE(bar->value(), bar->maximum());

    bar->setValue(bar->maximum());
    // Two steps of 40 make 80, short of a notch; the third reaches 120 and turns the page.
    wheel(-40);
    wheel(-40);
    QCOMPARE(viewer.absolutePageNo(), 1);
    wheel(-40);
    QCOMPARE(viewer.absolutePageNo(), 2);

    // The last page stays the last.
    viewer.lastPage();
    bar->setValue(bar->maximum());
    wheel(-120);
    QCOMPARE(viewer.absolutePageNo(), 3);
    // The three turns are forward, back and forward by small steps. lastPage() and the notch on
    // the last page add none.
    QCOMPARE(turned.count(), 3);
}

void TestViewer::printWaitsForGenerationAndRerunsTheReport()
{
    // Enough pages that generation is still going on when print() is first called.
    bindRows(200);
    Viewer viewer;
    viewer.setReport(&m_report);
    QString deviceDuringPrint;
    // Overwritten by every detail band, so after a print it holds the device type seen by the
    // latest run.
    m_report.setBandBeforePrint("Detail", [&] { deviceDuringPrint = m_report.deviceType(); });
    viewer.printToDevices();
    QVERIFY(viewer.isGenerating());

    PrintSettings settings;
    settings.toFile = true;
    settings.fileName = m_dir.filePath("printed.pdf");
    viewer.print(settings);
    // A print asked for during generation writes no file.
    QVERIFY(!QFile::exists(settings.fileName));

    QTRY_VERIFY(!viewer.isGenerating());
    // Still the viewer's own run: the earlier print() call started none.
    QCOMPARE(m_runs, 1);
    viewer.print(settings);
    QVERIFY(QFile::exists(settings.fileName));
    QCOMPARE(m_runs, 2);
    QCOMPARE(deviceDuringPrint, QStringLiteral("Printer"));
    // The report counts as being on the printer just for the length of the print run and then
    // returns to the screen.
    QCOMPARE(m_report.deviceType(), QStringLiteral("Screen"));
    // The viewer keeps its pages: printing generated a run of its own.
    QCOMPARE(viewer.pageCount(), 50);
}

void TestViewer::generationErrorsShowInTheStatus()
{
    Viewer viewer;
    viewer.setReport(&m_report);
    QSignalSpy failures(&viewer, &Viewer::generationFailed);
    int details = 0;
    // With four rows to a page the sixth detail falls on page 2, so page 1 is already there when
    // the error comes.
    m_report.setBandBeforePrint("Detail", [&] {
        if (++details == 6)
            throw std::runtime_error("ORA-00942: table or view does not exist");
    });
    viewer.printToDevices();
    QCOMPARE(viewer.absolutePageNo(), 1);
    // The error arises in the event loop, not in printToDevices(), so the signal has to be waited
    // for.
    QTRY_COMPARE(failures.size(), 1);
    QCOMPARE(failures.first().first().toString(),
             QStringLiteral("ORA-00942: table or view does not exist"));
    QCOMPARE(viewer.status(), QStringLiteral("Erro: ORA-00942: table or view does not exist"));
    QVERIFY(!viewer.isGenerating());
    // The page that failed is not kept: the last one remains page 1.
    viewer.lastPage();
    QCOMPARE(viewer.absolutePageNo(), 1);

    // Without its rows the report fails on the first page, inside printToDevices(), so the second
    // signal is there without waiting.
    m_report.setPipeline("Rows", nullptr);
    viewer.printToDevices();
    QCOMPARE(failures.size(), 2);
    QVERIFY(!viewer.currentPage());
    // Moving with no page to show must simply return.
    viewer.nextPage();
}

namespace {

// Pages whose reading runs out of memory once `failing` is set.
class ShortOfMemory : public PageSource
{
public:
    bool failing = false;
    ShortOfMemory()
    {
        m_page.number = 1;
        m_page.width = 210000;
        m_page.height = 297000;
    }
    QString documentName() const override { return QStringLiteral("Sem memória"); }
    bool isComplete() const override { return true; }
    int availablePages() const override { return 2; }
    bool generateNext() override { return false; }
    const Page &page(int) const override
    {
        if (failing)
            throw std::bad_alloc();
        return m_page;
    }

private:
    Page m_page;
};

} // namespace

// Memory that runs out while a page is drawn is said in the status, and no
// exception leaves the paint handler (Qt could not go on after it).
void TestViewer::drawingWithoutMemory()
{
    QWidget window;
    auto *viewer = new Viewer(&window);
    auto pages = std::make_unique<ShortOfMemory>();
    ShortOfMemory &source = *pages;
    viewer->setPages(std::move(pages));
    auto *thumbnails = new ThumbnailView(viewer, &window);
    window.resize(800, 600);
    viewer->resize(600, 600);
    thumbnails->setGeometry(600, 0, 200, 600);
    window.show();
    QCoreApplication::processEvents();
    source.failing = true;
    (void)viewer->grab();
    (void)thumbnails->grab();
    QTRY_COMPARE(viewer->status(),
                 QStringLiteral("Página 1 de 2 - Memória insuficiente para mostrar a página 1."));
    // Memory back, the next page shows and the status forgets the fault.
    source.failing = false;
    viewer->nextPage();
    (void)viewer->grab();
    QCOMPARE(viewer->status(), QStringLiteral("Página 2 de 2"));
}

// A report run for the printer: the dialog comes up, the user picks an
// archive file and a page range, and exactly that is written.
void TestViewer::printingThroughTheDialog()
{
    const QString path = m_dir.filePath("chosen.raf");
    // printWithDialog() does not return until the dialog closes, so the answers are queued
    // beforehand and run once the dialog's own event loop has started.
    QTimer::singleShot(0, this, [path] {
        auto *dialog = qobject_cast<PrintDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        // The controls are found by object name; renaming one in PrintDialog means renaming it
        // here.
        dialog->findChild<QCheckBox *>("toFile")->setChecked(true);
        dialog->findChild<QComboBox *>("fileKind")->setCurrentIndex(1);
        dialog->findChild<QLineEdit *>("fileName")->setText(path);
        dialog->findChild<QRadioButton *>("pages")->setChecked(true);
        dialog->findChild<QSpinBox *>("from")->setValue(2);
        dialog->findChild<QSpinBox *>("to")->setValue(3);
        dialog->accept();
    });
    QVERIFY(ReportPrinter::printWithDialog(m_report));
    const std::unique_ptr<PageSource> pages = ArchiveReader::read(path);
    // Pages 2 to 3 make two pages in the file. The index starts at 0, but the stored page keeps
    // its number from the report, 2.
    QCOMPARE(pages->availablePages(), 2);
    QCOMPARE(pages->page(0).number, 2);
    QCOMPARE(m_runs, 1);

    // Closing the dialog without accepting gives false and leaves the run count alone.
    QTimer::singleShot(0, this, [] { QApplication::activeModalWidget()->close(); });
    QVERIFY(!ReportPrinter::printWithDialog(m_report));
    QCOMPARE(m_runs, 1);
}

QTEST_MAIN(TestViewer)
#include "tst_Viewer.moc"
