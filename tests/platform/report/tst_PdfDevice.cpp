#include "ReportFixtures.h"
#include "platform/report/PdfDevice.h"
#include "platform/report/PrinterDevice.h"
#include "platform/report/ReportError.h"

#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace report;

static const char kLayout[] = R"(
 {"type":"pageHeader","height":10000,"components":[
  {"kind":"label","name":"Title","caption":"Mapeamento de Miúdos","width":60000,"height":6000,"font":{"size":14,"bold":true}},
  {"kind":"rectangle","name":"Frame","top":7000,"width":90000,"height":3000,"fill":"#eeeeee"}]},
 {"type":"detail","height":8000,"components":[
  {"kind":"dataText","name":"Name","field":"NOME","width":40000,"height":4000},
  {"kind":"dataText","name":"Weight","field":"PESO","format":"#,0.000;-#,0.000","left":40000,"width":30000,"height":4000,"alignment":"right"},
  {"kind":"line","name":"Rule","orientation":"vertical","fullHeight":true,"width":1000}]},
 {"type":"pageFooter","height":5000,"components":[
  {"kind":"systemVariable","name":"PageNo","variable":"pageNumberDesc","width":20000,"height":4000}]})";

class TestPdfDevice : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void textAndFontsReadBack();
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
    m_report.setLayout(LayoutReader::fromJson(smallReport(kLayout)));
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
