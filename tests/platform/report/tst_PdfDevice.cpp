#include "ReportFixtures.h"
#include "platform/report/PdfDevice.h"
#include "platform/report/PrinterDevice.h"
#include "platform/report/ReportError.h"

#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace report;

class TestPdfDevice : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void textAndFontsReadBack();
    void familyNamesInAnyCaseShareAFont();
    void everyCharacterReadsBack();
    void drawingStateDoesNotLeak();
    void pageRange();
    void unwritablePath();
    void printerDevicePlacesPagesOnPaper();

private:
    static QString run(const QString &program, const QStringList &args);
    Report m_report;
    QTemporaryDir m_dir{QDir::tempPath() + "/report-pdf-XXXXXX"};
};

void TestPdfDevice::initTestCase()
{
    useBrazilianLocale();
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    m_report.setLayout(LayoutReader::fromJson(weightsReport()));
    QList<QVariantList> values;
    for (int i = 1; i <= 9; ++i)
        values << QVariantList{QStringLiteral("Fígado %1").arg(i), i == 9 ? -1234.5 : i * 1000.25};
    m_report.setPipeline("Rows", rows({"NOME", "PESO"}, values));
}

QString TestPdfDevice::run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QStringLiteral("failed: ") + p.readAllStandardError();
    return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
}

void TestPdfDevice::textAndFontsReadBack()
{
    const QString path = m_dir.filePath("report.pdf");
    PdfDevice pdf(path, "Report");
    PageDevice::print(m_report, pdf);

    const QString text = run("pdftotext", {"-layout", path, "-"});
    QVERIFY2(text.contains(QStringLiteral("Mapeamento de Miúdos")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("Fígado 1")));
    QVERIFY2(text.contains(QStringLiteral("1.000,250")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("-1.234,500")));
    QVERIFY(text.contains(QStringLiteral("Page 3")));
    QCOMPARE(text.count(QStringLiteral("Mapeamento de Miúdos")), 3);
    QVERIFY2(!text.contains("Error"), qPrintable(text));

    const QString info = run("pdfinfo", {path});
    QVERIFY2(info.contains(QRegularExpression("Pages:\\s+3")), qPrintable(info));
    QVERIFY2(info.contains(QRegularExpression("Page size:\\s+283.46 x 170.08 pts")),
             qPrintable(info));
    QVERIFY(!info.contains("Error"));

    // Poppler draws it without a complaint.
    QProcess render;
    render.start("pdftoppm", {"-r", "20", "-png", path, m_dir.filePath("page")});
    QVERIFY(render.waitForFinished(30000));
    QCOMPARE(render.exitCode(), 0);
    QCOMPARE(render.readAllStandardError(), QByteArray());

    // Every font embedded as a subset with a Unicode map, and Arial came
    // out as Liberation Sans.
    const QString fonts = run("pdffonts", {path});
    const QStringList lines = fonts.split('\n', Qt::SkipEmptyParts).mid(2);
    QCOMPARE(lines.size(), 2);
    for (const QString &line : lines) {
        QVERIFY2(line.contains(QRegularExpression("^[A-Z]{6}\\+LiberationSans")),
                 qPrintable(fonts));
        QVERIFY2(line.contains(QRegularExpression("\\s+yes\\s+yes\\s+yes\\s+")), qPrintable(fonts));
    }
    // Glyphs advance by the widths the page was laid out with: the
    // right-aligned weight ends on its box's right edge (75 mm = 212.60 pt).
    const QString boxes = run("pdftotext", {"-bbox", "-f", "3", "-l", "3", path, "-"});
    const QRegularExpressionMatch weight =
        QRegularExpression("xMax=\"([0-9.]+)\"[^>]*>-1\\.234,500<").match(boxes);
    QVERIFY2(weight.hasMatch(), qPrintable(boxes));
    QVERIFY2(std::abs(weight.captured(1).toDouble() - 212.60) < 0.1,
             qPrintable(weight.captured(1)));

    // The whole regular face alone is over 300 kB.
    QVERIFY(QFileInfo(path).size() < 60000);
}

namespace {

TextRun textAt(const QRect &clip, int x, const QString &text, double size = 10,
               const QColor &colour = Qt::black)
{
    TextRun t;
    t.clip = clip;
    t.x = x;
    t.baseline = clip.bottom() - 1000;
    t.font.pointSize = size;
    t.font.color = colour;
    t.text = text;
    return t;
}

} // namespace

// Texts are written as glyph codes in strings: the codes that need escaping
// in a PDF string come out as the characters they were drawn for.
// Texts switch fonts all through a page; however a family is spelt, its
// regular and bold faces are embedded once each.
void TestPdfDevice::familyNamesInAnyCaseShareAFont()
{
    Report report;
    report.setLayout(LayoutReader::fromJson(smallReport(R"(
 {"type":"detail","name":"Detail","height":8000,"components":[
  {"kind":"label","name":"A","caption":"a","width":9000,"height":4000,"font":{"name":"Arial"}},
  {"kind":"label","name":"B","caption":"b","left":10000,"width":9000,"height":4000,"font":{"name":"ARIAL","bold":true}},
  {"kind":"label","name":"C","caption":"c","left":20000,"width":9000,"height":4000,"font":{"name":"arial"}},
  {"kind":"label","name":"D","caption":"d","left":30000,"width":9000,"height":4000,"font":{"name":"Arial","bold":true}}]})")));
    report.setPipeline("Rows", nameRows(3));
    const QString path = m_dir.filePath("fonts.pdf");
    PdfDevice pdf(path, "Report");
    PageDevice::print(report, pdf);
    const QString fonts = run("pdffonts", {path});
    QCOMPARE(fonts.split('\n', Qt::SkipEmptyParts).mid(2).size(), 2);
    QVERIFY2(fonts.contains("LiberationSans-Bold"), qPrintable(fonts));
}

void TestPdfDevice::everyCharacterReadsBack()
{
    QString all;
    for (char16_t c = 0x21; c < 0x7f; ++c)
        all += QChar(c);
    for (char16_t c = 0xa1; c <= 0xff; ++c)
        all += QChar(c);
    all += QStringLiteral("ĀāĒēŒœŠšŸŽžƒˆ˜–—‘’‚“”„†‡•…‰‹›€™");
    Page page;
    page.number = 1;
    page.width = 300000;
    page.height = 100000;
    QStringList lines, expected;
    for (qsizetype at = 0, line = 0; at < all.size(); at += 40, ++line) {
        lines << all.mid(at, 40);
        expected << lines.last() << lines.last();
        const QRect box(10000, 10000 + int(line) * 6000, 280000, 6000);
        page.items.emplace_back(textAt(box, box.x(), lines.last()));
        // Each line twice in a row, so that a text follows another in
        // the same text object.
        const QRect below = box.translated(0, 50000);
        page.items.emplace_back(textAt(below, below.x(), lines.last(), 8));
    }
    const QString path = m_dir.filePath("characters.pdf");
    PdfDevice pdf(path, "Characters");
    pdf.addPage(page);
    pdf.finish();

    const QStringList text = run("pdftotext", {"-raw", path, "-"})
                                 .split('\n', Qt::SkipEmptyParts)
                                 .filter(QRegularExpression("\\S"));
    QCOMPARE(text, expected);
    if (!QStandardPaths::findExecutable("qpdf").isEmpty())
        QVERIFY2(run("qpdf", {"--check", path}).contains("No syntax or stream encoding errors"),
                 qPrintable(run("qpdf", {"--check", path})));
}

// Colours, line widths, fonts and clips carry from one drawing to the next
// within a page only where they are the same: a text after a filled box or a
// coloured, clipped text is black again, an outline or a thin black rule
// after a thick red one is thin and black.
void TestPdfDevice::drawingStateDoesNotLeak()
{
    Page page;
    page.number = 1;
    page.width = 200000;
    page.height = 160000;
    auto band = [](int i) { return QRect(10000, 5000 + i * 15000, 180000, 12000); };
    const QString wide = QStringLiteral("MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM");
    page.items.emplace_back(textAt(band(0), 10000, "MMMM", 24));
    RectShape grey;
    grey.rect = band(1);
    grey.fill = QColor(0xc0, 0xc0, 0xc0);
    page.items.emplace_back(grey);
    page.items.emplace_back(textAt(band(2), 10000, "MMMM", 24));
    LineShape thick;
    thick.from = band(3).center() - QPoint(80000, 0);
    thick.to = band(3).center() + QPoint(80000, 0);
    thick.width = 4000;
    thick.color = Qt::red;
    page.items.emplace_back(thick);
    RectShape outline;
    outline.rect = band(7).adjusted(0, 2000, 0, -2000);
    outline.penWidth = 1000;
    page.items.emplace_back(outline);
    LineShape thin = thick;
    thin.from += QPoint(0, 12000);
    thin.to += QPoint(0, 12000);
    thin.width = 300;
    thin.color = Qt::black;
    page.items.emplace_back(thin);
    // Clipped at 40 mm: nothing of it beyond.
    page.items.emplace_back(
        textAt(QRect(10000, band(5).y(), 40000, 12000), 10000, wide, 20, Qt::blue));
    // At the clipped text's size, which was set inside its clip only.
    page.items.emplace_back(textAt(band(6), 10000, "MMMM", 20));
    page.items.emplace_back(textAt(band(8), 10000, "MMMM", 24));

    const QString path = m_dir.filePath("state.pdf");
    PdfDevice pdf(path, "State");
    pdf.addPage(page);
    pdf.finish();
    QProcess render;
    // 25.4 dots per inch: a pixel a millimetre.
    render.start("pdftoppm", {"-r", "25.4", "-aa", "no", "-aaVector", "no", "-png", "-singlefile",
                              path, m_dir.filePath("state")});
    QVERIFY(render.waitForFinished(30000));
    QCOMPARE(render.readAllStandardError(), QByteArray());
    const QImage image(m_dir.filePath("state.png"));
    QVERIFY(image.width() >= 200 && image.height() >= 160);

    // The colours found inside a box in millimetres, sorted out roughly.
    auto inks = [&](const QRect &um) {
        QSet<QString> found;
        const QRect px(um.x() / 1000, um.y() / 1000, um.width() / 1000, um.height() / 1000);
        for (int yy = px.top(); yy <= px.bottom(); ++yy) {
            for (int xx = px.left(); xx <= px.right(); ++xx) {
                const QColor c = image.pixelColor(xx, yy);
                if (c.red() > 200 && c.green() > 200 && c.blue() > 200)
                    continue;
                if (c.red() > 150 && c.green() < 100 && c.blue() < 100)
                    found << "red";
                else if (c.blue() > 150 && c.red() < 100 && c.green() < 100)
                    found << "blue";
                else if (c.red() < 60 && c.green() < 60 && c.blue() < 60)
                    found << "black";
                else if (qAbs(c.red() - 0xc0) < 8 && qAbs(c.blue() - 0xc0) < 8)
                    found << "grey";
            }
        }
        return found;
    };
    QCOMPARE(inks(band(0)), QSet<QString>{"black"});
    QCOMPARE(inks(band(1)), QSet<QString>{"grey"});
    QCOMPARE(inks(band(2)), QSet<QString>{"black"});
    QCOMPARE(inks(band(3)), QSet<QString>{"red"});
    // The thin rule: one row of pixels, black.
    const QRect thinRow(thin.from.x() + 5000, thin.from.y() - 2000, 150000, 4000);
    QVERIFY(inks(thinRow).contains("black"));
    QVERIFY(!inks(thinRow).contains("red"));
    QVERIFY(inks(QRect(10000, band(5).y(), 40000, 12000)).contains("blue"));
    QVERIFY(inks(QRect(52000, band(5).y(), 130000, 12000)).isEmpty());
    QCOMPARE(inks(band(6)), QSet<QString>{"black"});
    QCOMPARE(inks(band(7)), QSet<QString>{"black"});
    QCOMPARE(inks(band(8)), QSet<QString>{"black"});
    // Each text came out at its own size.
    const QString boxes = run("pdftotext", {"-bbox", path, "-"});
    const QRegularExpression word(
        "xMin=\"([0-9.]+)\" yMin=\"[0-9.]+\" xMax=\"([0-9.]+)\"[^>]*>MMMM<");
    QList<double> widths;
    for (auto it = word.globalMatch(boxes); it.hasNext();) {
        const auto m = it.next();
        widths << m.captured(2).toDouble() - m.captured(1).toDouble();
    }
    QCOMPARE(widths.size(), 4);
    QVERIFY2(qAbs(widths[1] - widths[0]) < 0.5, qPrintable(boxes));
    QVERIFY2(qAbs(widths[2] - widths[0] * 20 / 24) < 0.5, qPrintable(boxes));
    QVERIFY2(qAbs(widths[3] - widths[0]) < 0.5, qPrintable(boxes));
}

void TestPdfDevice::pageRange()
{
    const QString path = m_dir.filePath("second.pdf");
    PdfDevice pdf(path, "Report");
    PageDevice::print(m_report, pdf, PageRange{2, 2});
    const QString text = run("pdftotext", {path, "-"});
    QVERIFY(text.contains("Page 2"));
    QVERIFY(!text.contains("Page 1"));
    QVERIFY(!text.contains("Page 3"));
}

void TestPdfDevice::unwritablePath()
{
    PdfDevice pdf("/nonexistent-folder/report.pdf", "Report");
    QVERIFY_THROWS_EXCEPTION(ReportError, PageDevice::print(m_report, pdf));
}

// The printer device through Qt's own PDF printer: the pages of the range
// land on the paper, placed from its corner.
void TestPdfDevice::printerDevicePlacesPagesOnPaper()
{
    const QString path = m_dir.filePath("printer.pdf");
    const PageRange range{1, 2};
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    PrinterDevice device(printer);
    PageDevice::print(m_report, device, range);

    const QString text = run("pdftotext", {"-layout", path, "-"});
    QVERIFY2(text.contains("Fígado 1") && text.contains("Page 2") && !text.contains("Page 3"),
             qPrintable(text));
    const QString info = run("pdfinfo", {path});
    QVERIFY2(info.contains(QRegularExpression("Page size:\\s+283 x 170 pts")), qPrintable(info));

    // Where the title landed: the bounding box of its first word, in points.
    const QString boxes = run("pdftotext", {"-bbox", "-f", "1", "-l", "1", path, "-"});
    const QRegularExpression word("xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\"[^>]*>Mapeamento<");
    const QRegularExpressionMatch m = word.match(boxes);
    QVERIFY2(m.hasMatch(), qPrintable(boxes));
    // 5 mm margin = 14.17 pt from the paper's corner.
    QVERIFY(std::abs(m.captured(1).toDouble() - 14.17) < 0.5);
    QVERIFY(std::abs(m.captured(2).toDouble() - 14.17) < 1.5);
}

QTEST_MAIN(TestPdfDevice)
#include "tst_PdfDevice.moc"
