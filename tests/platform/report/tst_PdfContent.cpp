// A page's content stream from its primitives: the operators each one
// writes, and those left out because the state already holds them. The
// page is 720 pt high; 3175 micrometres are 9 pt.
#include "platform/report/PdfContent.h"
#include "platform/report/PdfNumbers.h"

#include <QtTest>
#include <cmath>
#include <random>
#include <vector>

using namespace report;

namespace {

// Feeds short lists of drawing primitives to a `PdfContent` and compares the whole stream it
// writes, operator by operator. `operators_data` builds each list with its expected stream;
// `operators` sends the items in order to one content object, so an item's output depends on what
// the items before it left set. Inputs are in micrometres measured down from the page top, while
// the expected numbers are points measured up from the bottom: one step down, y = 3175, becomes
// 720 - 9 = 711. A separate test checks the rounding helper against the standard library.
constexpr int pageHeight = 254000; // 720 pt
constexpr int u = 3175;            // 9 pt

// The default width of 265 micrometres is 265 * 72 / 25400 = 0.751 pt, which the streams show as
// `0.75 w`.
LineShape rule(int x1, int x2, int y, QColor color = Qt::black, int width = 265)
{
    LineShape l;
    l.from = QPoint(x1 * u, y * u);
    l.to = QPoint(x2 * u, y * u);
    l.width = width;
    l.color = color;
    return l;
}

// A text of `width` nine-point steps at (x, baseline), in a box `boxWidth`
// steps wide from x.
TextRun text(int x, int baseline, int boxWidth, double size = 9)
{
    TextRun t;
    t.x = x * u;
    t.baseline = baseline * u;
    t.clip = QRect(x * u, (baseline - 1) * u, boxWidth * u, u);
    t.font.pointSize = size;
    return t;
}

struct Item
{
    Primitive primitive;
    // Handed to `PdfContent` as the measured width, so a row chooses whether its text overflows
    // the box whatever the letters are.
    int textWidth = 0; // steps, for texts
};

} // namespace

Q_DECLARE_METATYPE(std::vector<Item>)

class TestPdfContent : public QObject
{
    Q_OBJECT
private slots:
    void operators_data();
    void operators();
    void roundsAsTheLibraryDoes();
};

void TestPdfContent::operators_data()
{
    QTest::addColumn<std::vector<Item>>("items");
    QTest::addColumn<QString>("stream");
    RectShape filled;
    filled.rect = QRect(u, 2 * u, 4 * u, 2 * u);
    filled.penWidth = 265;
    filled.fill = Qt::white;
    RectShape frame = filled;
    // An invalid colour means no fill: the box is then painted with `S` instead of `B`.
    frame.fill = QColor();
    ImageShape picture;
    picture.target = QRect(u, u, 10 * u, 5 * u);
    picture.clip = QRect(u, u, 8 * u, 5 * u);

    QTest::newRow("nothing: the starting fill only") << std::vector<Item>{} << "0 0 0 rg\n";
    QTest::newRow("one rule: the width once, black is the default stroke")
        << std::vector<Item>{{rule(1, 2, 1)}} << "0 0 0 rg\n0.75 w\n9 711 m 18 711 l\nS\n";
    QTest::newRow("rules of one colour and width make one path")
        << std::vector<Item>{{rule(1, 2, 1)}, {rule(1, 2, 2)}}
        << "0 0 0 rg\n0.75 w\n9 711 m 18 711 l\n9 702 m 18 702 l\nS\n";
    QTest::newRow("another colour ends the path and sets the stroke")
        << std::vector<Item>{{rule(1, 2, 1)}, {rule(1, 2, 2, Qt::red)}}
        << "0 0 0 rg\n0.75 w\n9 711 m 18 711 l\nS\n1 0 0 RG\n9 702 m 18 702 l\nS\n";
    // Td counts from the start of the previous text, not its end: four steps right and one down
    // give `36 -9`.
    QTest::newRow("texts share a text object, the font set once, Td relative")
        << std::vector<Item>{{text(1, 2, 10), 3}, {text(5, 3, 10), 3}}
        << "0 0 0 rg\nBT\n/F1 9 Tf\n9 702 Td (ab) Tj\n36 -9 Td (ab) Tj\nET\n";
    QTest::newRow("another size sets the font again")
        << std::vector<Item>{{text(1, 2, 10), 3}, {text(1, 3, 10, 12), 3}}
        << "0 0 0 rg\nBT\n/F1 9 Tf\n9 702 Td (ab) Tj\n/F1 12 Tf\n0 -9 Td (ab) Tj\nET\n";
    // Three steps of text in a box of two. The clip keeps the box's 18 pt width but reaches 9 pt
    // above and below its 702 to 711 span. Q drops the font set inside, so the next text must set
    // it again.
    QTest::newRow("a text past its box is clipped in a saved state")
        << std::vector<Item>{{text(1, 2, 2), 3}, {text(1, 3, 10), 3}}
        << "0 0 0 rg\nq 9 693 18 27 re W n\nBT\n/F1 9 Tf\n9 702 Td (ab) Tj\nET Q\n"
           "BT\n/F1 9 Tf\n9 693 Td (ab) Tj\nET\n";
    // The font outlives ET, so the second text object has no Tf, but BT resets the position and
    // its Td is absolute again.
    QTest::newRow("a rule ends the text object, a text the path")
        << std::vector<Item>{{text(1, 2, 10), 3}, {rule(1, 2, 3)}, {text(1, 4, 10), 3}}
        << "0 0 0 rg\nBT\n/F1 9 Tf\n9 702 Td (ab) Tj\nET\n0.75 w\n9 693 m 18 693 l\nS\n"
           "BT\n9 684 Td (ab) Tj\nET\n";
    QTest::newRow("a filled, outlined box; an outline only")
        << std::vector<Item>{{filled}, {frame}}
        << "0 0 0 rg\n1 1 1 rg\n0.75 w\n9 684 36 18 re B\n9 684 36 18 re S\n";
    // The image is drawn at its full 90 by 45 pt; only the clip narrows it to 72.
    QTest::newRow("a picture scaled into its target, cut to its clip")
        << std::vector<Item>{{picture}}
        << "0 0 0 rg\nq 9 666 72 45 re W n 90 0 0 45 9 666 cm /I1 Do Q\n";
}

void TestPdfContent::operators()
{
    QFETCH(std::vector<Item>, items);
    QFETCH(QString, stream);
    std::string out;
    PdfContent content(out, pageHeight);
    // Each text passes this same address, so only the size can tell two fonts apart.
    const int font = 0;
    for (const Item &item : items) {
        if (const auto *t = std::get_if<TextRun>(&item.primitive))
            content.text(*t, &font, "F1", "ab", item.textWidth * u);
        else if (const auto *r = std::get_if<RectShape>(&item.primitive))
            content.rect(*r);
        else if (const auto *l = std::get_if<LineShape>(&item.primitive))
            content.line(*l);
        else if (const auto *i = std::get_if<ImageShape>(&item.primitive))
            content.image(*i, "I1");
    }
    // Writes the S or ET still pending after the last item, so it must come before the comparison.
    content.finish();
    QCOMPARE(QString::fromStdString(out), stream);
}

// Every coordinate is rounded by the quick rounding: halves away from zero,
// exactly as std::llround, near halves and far from them.
void TestPdfContent::roundsAsTheLibraryDoes()
{
    // Adding 0.5 and truncating would fail here: 0.49999999999999994 + 0.5 is already 1.0 in a
    // double, and 4503599627370497 + 0.5 becomes 4503599627370498.
    std::vector<double> values = {0.5,
                                  -0.5,
                                  1.5,
                                  -1.5,
                                  2.5,
                                  0.49999999999999994,
                                  -0.49999999999999994,
                                  4503599627370495.5,
                                  4503599627370497.0,
                                  9007199254740993.0,
                                  -9.1e18,
                                  1e300,
                                  -0.0,
                                  0.0};
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> points(-1e6, 1e6);
    for (int i = 0; i < 100000; ++i) {
        const double v = points(random);
        values.push_back(v);
        // The closest double to the half on the side of zero, then the half itself: for 3.7 these
        // must give 3 and 4, for -3.7 they are taken at -2.5 and must give -2 and -3.
        values.push_back(std::nextafter(std::trunc(v) + 0.5, 0.0));
        values.push_back(std::trunc(v) + 0.5);
    }
    for (const double v : values) {
        if (pdf::roundedHalfAway(v) != std::llround(v))
            QFAIL(qPrintable(QString::number(v, 'g', 17)));
    }
}

QTEST_APPLESS_MAIN(TestPdfContent)
#include "tst_PdfContent.moc"
