/*
 * Searches report text, first on one page built by hand and then through the viewer on generated
 * reports. PageText puts the runs of a page into reading order and returns matches with their
 * boxes; the viewer goes through the pages with it, shows the page of the match, scrolls to it and
 * marks it. The viewer tests share one report member, so each binds its rows before it shows the
 * report, and they follow the search through the viewer's signals.
 */
#include "ReportFixtures.h"
#include "platform/report/FontCatalog.h"
#include "platform/report/TextSearch.h"
#include "platform/report/Viewer.h"

#include <QScrollBar>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

using namespace report;

namespace {

// The clip box reaches 3000 above the baseline and 1000 below it. Its default width leaves room
// for the whole text; a smaller one hides the end, as a narrow component does.
TextRun run(const QString &text, int x, int baseline, int clipWidth = 80000)
{
    TextRun t;
    t.text = text;
    t.x = x;
    t.baseline = baseline;
    t.clip = QRect(x, baseline - 3000, clipWidth, 4000);
    t.font.pointSize = 8;
    return t;
}

// Drawn in an order other than reading order, as bands draw them.
Page handPage()
{
    Page page;
    page.number = 1;
    page.width = 100000;
    page.height = 60000;
    // "Linha Produção:" sits 300 lower than the value to its right, yet both must be read as one
    // line.
    page.items = {run("Total", 2000, 40000), run("10 - MIÚDOS B", 30000, 10000),
                  run("Linha Produção:", 2000, 10300), run("FÍGADO", 2000, 20000),
                  run("Fígado bovino", 30000, 20000),
                  // Cut by its box after "Coração".
                  run("Coração de boi inteiro", 2000, 30000, 9000)};
    return page;
}

// Expected edges are measured with the font catalog instead of written as numbers, so they follow
// the font metrics of the machine.
int width(const QString &text)
{
    return FontCatalog::instance().face(FontSpec{"Arial", 8}).width(text, 8);
}

} // namespace

class TestTextSearch : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { useBrazilianLocale(); }
    void readingOrderLines();
    void matches_data();
    void matches();
    void matchBoxes();

    void viewerFindsAndGoesOn();
    void viewerFindsWhileGenerating();
    void viewerMarksTheMatch();

private:
    // Rows 7 and 30 name a heart, the others a liver.
    void bind(int rowCount);
    Report m_report;
};

void TestTextSearch::readingOrderLines()
{
    // Lines go from top to bottom and runs from left to right, joined by a space. The cut text is
    // listed whole here, although a search does not find its hidden part.
    QCOMPARE(PageText(handPage()).lines(),
             (QStringList{"Linha Produção: 10 - MIÚDOS B", "FÍGADO Fígado bovino",
                          "Coração de boi inteiro", "Total"}));
    QCOMPARE(PageText::fold("Ação FÍGADO Über ñ"), QStringLiteral("acao figado uber n"));
}

// The number of entries in boxesPerMatch is the number of matches expected; each entry says how
// many boxes that match has.
void TestTextSearch::matches_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("asTyped");
    QTest::addColumn<QList<int>>("boxesPerMatch");
    QTest::newRow("case and accents ignored") << "figado" << false << QList<int>{1, 1};
    QTest::newRow("as typed") << "Fígado" << true << QList<int>{1};
    QTest::newRow("as typed, other case") << "figado" << true << QList<int>{};
    // The match starts in the label and ends in the value, two separate runs, so it needs one box
    // in each.
    QTest::newRow("a label and its value") << "produção: 10" << false << QList<int>{2};
    QTest::newRow("visible part of a cut text") << "Coração" << false << QList<int>{1};
    QTest::newRow("what its box cuts off") << "inteiro" << false << QList<int>{};
    QTest::newRow("empty text") << "" << false << QList<int>{};
    QTest::newRow("nowhere") << "rim" << false << QList<int>{};
}

void TestTextSearch::matches()
{
    QFETCH(QString, text);
    QFETCH(bool, asTyped);
    QFETCH(QList<int>, boxesPerMatch);
    // The page number 4 is arbitrary: find only has to hand it back in every match.
    const std::vector<TextMatch> found =
        PageText(handPage()).find(text, asTyped ? MatchMode::AsTyped : MatchMode::Loose, 4);
    QList<int> boxes;
    for (const TextMatch &m : found) {
        boxes << int(m.boxes.size());
        QCOMPARE(m.page, 4);
        // Matches are numbered from 0 in the order they are found on the page.
        QCOMPARE(m.ordinal, int(boxes.size()) - 1);
    }
    QCOMPARE(boxes, boxesPerMatch);
}

// The box covers the matched letters as the devices draw them, inside the
// component's box.
void TestTextSearch::matchBoxes()
{
    const Page page = handPage();
    std::vector<TextMatch> found = PageText(page).find("miúdos", MatchMode::Loose);
    QCOMPARE(found.size(), size_t(1));
    QRect box = found[0].boxes.at(0);
    // The left edge is the run's x plus the width of the text before the match. The width is the
    // difference of two prefixes, both measured from the start of the run.
    QCOMPARE(box.left(), 30000 + width("10 - "));
    QCOMPARE(box.width(), width("10 - MIÚDOS") - width("10 - "));
    QVERIFY(box.top() < 10000 && box.bottom() > 10000);

    // This match begins in the visible part and runs on beyond it. It still counts, but its box
    // ends at the clip edge, 2000 + 9000 = 11000.
    found = PageText(page).find("ção de boi", MatchMode::Loose);
    QCOMPARE(found.size(), size_t(1));
    box = found[0].boxes.at(0);
    QCOMPARE(box.left(), 2000 + width("Cora"));
    QCOMPARE(box.left() + box.width(), 2000 + 9000);
}

void TestTextSearch::bind(int rowCount)
{
    // Replaces both the layout and the rows of the shared report, so nothing bound by an earlier
    // test remains. Four rows fit on a page: row 7 falls on page 2 and row 30 on page 8.
    m_report.setLayout(LayoutReader::fromJson(namesReport()));
    m_report.setPipeline("Rows", nameRows(rowCount, {{7, "Coração 7"}, {30, "Coração 30"}}));
}

// From the page shown, match after match, on to later pages and around to
// the first; a text found nowhere says so.
void TestTextSearch::viewerFindsAndGoesOn()
{
    bind(40); // ten pages
    Viewer viewer;
    viewer.resize(600, 400);
    viewer.show();
    viewer.setReport(&m_report);
    viewer.printToDevices();
    // Generation has to end first, so that the search can go around a complete report.
    QTRY_VERIFY(!viewer.isGenerating());
    QSignalSpy finished(&viewer, &Viewer::findFinished);
    QSignalSpy pages(&viewer, &Viewer::pageChanged);

    viewer.gotoPage(3);
    struct Step
    {
        int page;
        bool wrapped;
    };
    // Rows 7 (page 2) and 30 (page 8).
    for (const Step step : {Step{8, false}, Step{2, true}, Step{8, false}}) {
        viewer.find(QStringLiteral("CORACAO"));
        QTRY_COMPARE(finished.size(), 1);
        // Taking the signal out empties the spy, so the next turn can again wait for exactly one.
        QCOMPARE(finished.takeFirst(), (QVariantList{true, step.wrapped}));
        QCOMPARE(viewer.absolutePageNo(), step.page);
        QCOMPARE(pages.last().first().toInt(), step.page);
        QVERIFY(viewer.currentMatch());
        // The match counts pages from 0, the viewer from 1.
        QCOMPARE(viewer.currentMatch()->page, step.page - 1);
    }

    // Two matches on one page: the second, then the next page's first.
    viewer.gotoPage(1);
    // Going to page 1 moved the starting point: the next search begins there, not after the last
    // match on page 8.
    finished.clear();
    viewer.find(QStringLiteral("Fígado"), MatchMode::AsTyped);
    QTRY_COMPARE(finished.size(), 1);
    QCOMPARE(viewer.currentMatch()->ordinal, 0);
    // Page 1 holds four rows with this word, ordinals 0 to 3. The first was found above, so three
    // more searches stay on the page and the fourth moves to page 2.
    for (const auto &[page, ordinal] : {std::pair{1, 1}, {1, 2}, {1, 3}, {2, 0}}) {
        finished.clear();
        viewer.find(QStringLiteral("Fígado"), MatchMode::AsTyped);
        QTRY_COMPARE(finished.size(), 1);
        QCOMPARE(viewer.absolutePageNo(), page);
        QCOMPARE(viewer.currentMatch()->ordinal, ordinal);
    }

    finished.clear();
    viewer.find(QStringLiteral("rim"));
    QTRY_COMPARE(finished.size(), 1);
    // Not found, after going all the way around; the page shown does not change.
    QCOMPARE(finished.takeFirst(), (QVariantList{false, true}));
    QCOMPARE(viewer.absolutePageNo(), 2);

    // A new generation forgets the match.
    viewer.printToDevices();
    QVERIFY(!viewer.currentMatch());
}

// A report of 100,000 rows still being generated: a match on the first pages is shown
// at once, one far ahead (far enough that the search takes several turns) is reached while the
// event loop keeps running, and the search generates the pages it needs.
void TestTextSearch::viewerFindsWhileGenerating()
{
    bind(0);
    // Replaces the empty rows bound above. Row 60,000 is the last one on page 15,000, of 25,000
    // pages in all.
    m_report.setPipeline("Rows", nameRows(100000, {{4 * 15000, "Rim"}}));
    Viewer viewer;
    viewer.resize(600, 400);
    viewer.show();
    viewer.setReport(&m_report);
    viewer.printToDevices();
    QVERIFY(viewer.isGenerating());
    QSignalSpy finished(&viewer, &Viewer::findFinished);
    QSignalSpy progress(&viewer, &Viewer::findProgress);

    viewer.find(QStringLiteral("figado 6"));
    // No waiting here: a match this near must be reported before find returns. Row 6 is on page 2.
    QCOMPARE(finished.size(), 1);
    QCOMPARE(viewer.absolutePageNo(), 2);
    QVERIFY(viewer.isGenerating());

    finished.clear();
    int ticks = 0;
    QTimer tick;
    connect(&tick, &QTimer::timeout, [&] { ++ticks; });
    // With an interval of 0 the timer fires whenever the event loop gets a turn, so ticks grow
    // only if the search gives control back.
    tick.start(0);
    viewer.find(QStringLiteral("RIM"));
    QVERIFY(viewer.isFinding());
    // The long limit leaves time to generate the 15,000 pages up to the match.
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 60000);
    QCOMPARE(finished.first(), (QVariantList{true, false}));
    QCOMPARE(viewer.absolutePageNo(), 15000);
    QVERIFY(progress.size() > 1);
    QVERIFY2(ticks > 1, "the event loop must run while the search goes on");
}

// The match is marked on the page, and scrolled into sight.
void TestTextSearch::viewerMarksTheMatch()
{
    bind(4);
    Viewer viewer;
    viewer.resize(700, 300);
    viewer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&viewer));
    viewer.setReport(&m_report);
    // At 200 percent in a view 300 pixels high the fourth row starts out of sight, so finding it
    // has to scroll.
    viewer.setZoomPercentage(200);
    viewer.printToDevices();
    viewer.find(QStringLiteral("fígado 4"));
    const TextMatch *match = viewer.currentMatch();
    QVERIFY(match);
    QVERIFY2(viewer.verticalScrollBar()->value() > 0, "the fourth row lies below the view");

    const QImage shot = viewer.viewport()->grab().toImage();
    int marked = 0;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            // Only pixels of exactly the marking colour count; those covered or blended by the
            // letters do not, hence a modest minimum instead of the full area of the box.
            if (shot.pixelColor(x, y) == QColor(255, 226, 64))
                ++marked;
        }
    }
    QVERIFY2(marked > 100, qPrintable(QString::number(marked)));
    // Without the match the same view must look different, which ties the colour counted above to
    // the mark.
    viewer.clearMatch();
    const QImage plain = viewer.viewport()->grab().toImage();
    QVERIFY(plain != shot);
}

QTEST_MAIN(TestTextSearch)
#include "tst_TextSearch.moc"
