/*
 * Checks that pages written to an archive read back equal to what the report generates, and that
 * damaged or oversized archives are refused with a message naming the cause. One report, built in
 * initTestCase, feeds the tests that need real pages; the others build a Page by hand or patch
 * bytes at computed offsets. Two file forms run through it: the first version, pages uncompressed
 * after a 'P' mark, and the compressed one ArchiveDevice writes. They fail at different moments: a
 * bad page in the first form throws from ArchiveReader::read, while in the compressed form one
 * whose checksum holds shows up in fault() once page() has asked for it.
 */
#include "CraftedArchive.h"
#include "ReportFixtures.h"
#include "platform/report/ArchiveDevice.h"
#include "platform/report/PageCodec.h"
#include "platform/report/PageSource.h"
#include "platform/report/PdfDevice.h"
#include "platform/report/ReportError.h"
#include "platform/report/Viewer.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>
#include <thread>

using namespace report;

// pageLimits_data keeps whole pages in a test column, and QTest::addColumn and QFETCH accept only
// types known to Qt's meta-object system.
Q_DECLARE_METATYPE(report::Page)

static const char kLayout[] = R"(
 {"type":"pageHeader","height":20000,"components":[
  {"kind":"image","name":"Logo","width":20000,"height":10000},
  {"kind":"label","name":"Title","caption":"Mapeamento de Miúdos","left":30000,"width":60000,"height":6000,"font":{"size":14,"bold":true,"italic":true,"color":"#000080"}},
  {"kind":"rectangle","name":"Frame","top":12000,"width":90000,"height":3000,"fill":"#eeeeee","outline":false}]},
 {"type":"detail","height":8000,"components":[
  {"kind":"dataText","name":"Name","field":"NOME","width":40000,"height":4000},
  {"kind":"line","name":"Rule","orientation":"vertical","fullHeight":true,"width":1000}]})";

// Qt Test runs the private slots in the order declared here, and runs a slot ending in _data first
// to supply the rows of its namesake. The rows share m_report and m_dir, so a file left by one row
// is still there for the next: tests that reuse a name must truncate, replace or remove it.
class TestArchiveDevice : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void pagesComeBackAsTheyWere_data();
    void pagesComeBackAsTheyWere();
    void anUnreadablePageIsSaidAndNotPrinted();
    void keptPagesComeBackAsTheyWere_data();
    void keptPagesComeBackAsTheyWere();
    void damagedFilesAreClearErrors_data();
    void damagedFilesAreClearErrors();
    void itemsOutOfReachOrColourless_data();
    void itemsOutOfReachOrColourless();
    void pictureBudget_data();
    void pictureBudget();
    void pageLimits_data();
    void pageLimits();
    void readFromAPipe();

private:
    QByteArray archiveBytes();
    QByteArray firstVersionBytes();
    // Set up once in initTestCase and from then on only read, since expected pages are generated
    // from it afresh in several tests and must come out the same each time.
    Report m_report;
    QTemporaryDir m_dir{QDir::tempPath() + "/report-archive-XXXXXX"};
};

// Builds the report whose pages the round trips compare. The paper leaves 50 mm between margins
// and the header takes 20, so 30 mm hold three 8 mm rows: ten rows make pages of 3, 3, 3 and 1.
// The counts of 4 in later tests rest on this.
void TestArchiveDevice::initTestCase()
{
    // The extra text is pasted in just before "page" in the JSON, so it has to end with its own
    // comma.
    m_report.setLayout(LayoutReader::fromJson(smallReport(kLayout, R"("documentName":"Mapa",)")));
    QList<QVariantList> values;
    for (int i = 1; i <= 10; ++i)
        values << QVariantList{QStringLiteral("Coração %1").arg(i)};
    m_report.setPipeline("Rows", rows({"NOME"}, values));
    QImage logo(40, 20, QImage::Format_ARGB32);
    // Half-transparent on purpose: an encoding that dropped the alpha channel would make the
    // picture comparisons fail.
    logo.fill(QColor(200, 10, 10, 128));
    m_report.component("Logo").picture = logo;
}

// Prints the report on the first call and reads the same file back on later ones, so callers must
// patch a copy and leave whole.raf alone. The inner block destroys the device before the file is
// opened for reading.
QByteArray TestArchiveDevice::archiveBytes()
{
    const QString path = m_dir.filePath("whole.raf");
    if (!QFile::exists(path)) {
        ArchiveDevice archive(path, "Mapa");
        PageDevice::print(m_report, archive);
    }
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// The first version's files, as earlier releases wrote them: each page's
// items uncompressed.
QByteArray TestArchiveDevice::firstVersionBytes()
{
    // Written field by field because ArchiveDevice produces the compressed form. The order is
    // signature, version, name, then 'P' and the encoded page for each page, and last 'E' with the
    // page count; damagedFilesAreClearErrors_data computes its offsets from this order.
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // Sets the stream up the way the reader expects, so it must come before the first field. The
    // offsets patched in other tests count on its little-endian numbers.
    PageCodec::prepare(out);
    out << quint32(0x52414631) << quint16(1) << QStringLiteral("Mapa");
    PageGenerator generator(m_report);
    quint32 count = 0;
    while (!generator.atEnd()) {
        out << quint8('P');
        PageCodec::write(out, generator.nextPage());
        ++count;
    }
    out << quint8('E') << count;
    return bytes;
}

void TestArchiveDevice::pagesComeBackAsTheyWere_data()
{
    QTest::addColumn<bool>("firstVersion");
    QTest::newRow("compressed, as written now") << false;
    QTest::newRow("a file of the first version") << true;
}

// Compares the stored pages one by one with those of a second run of the generator, so neither
// side is a saved sample that could go stale.
void TestArchiveDevice::pagesComeBackAsTheyWere()
{
    QFETCH(bool, firstVersion);
    const QByteArray bytes = firstVersion ? firstVersionBytes() : archiveBytes();
    const QString path = m_dir.filePath("again.raf");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    // Closing flushes what QFile still buffers; without it the reader could meet a shorter file.
    file.close();
    const std::unique_ptr<PageSource> pages = ArchiveReader::read(path);
    QCOMPARE(pages->documentName(), QStringLiteral("Mapa"));

    PageGenerator generator(m_report);
    int index = 0;
    while (!generator.atEnd()) {
        const Page page = generator.nextPage();
        QVERIFY(index < pages->availablePages());
        QCOMPARE(pages->page(index).dump(), page.dump());
        // The logo is the header's first component and so the page's first item. Its pixels are
        // compared apart from the text dump.
        const ImageShape &logo = std::get<ImageShape>(pages->page(index).items.front());
        QCOMPARE(logo.image, std::get<ImageShape>(page.items.front()).image);
        ++index;
    }
    // The check inside the loop catches an archive with too few pages; this one catches an archive
    // with too many.
    QCOMPARE(pages->availablePages(), index);
    QCOMPARE(index, 4);

    // The viewer opens it again, without the report.
    Viewer viewer;
    viewer.openArchive(path);
    QCOMPARE(viewer.pageCount(), 4);
    QVERIFY(!viewer.isGenerating());
    QCOMPARE(viewer.status(), QStringLiteral("Página 1 de 4"));
    // Page 4 of 4 is index 3 in the page source.
    viewer.lastPage();
    QCOMPARE(viewer.currentPage()->dump(), pages->page(3).dump());
    QVERIFY(pages->fault().isEmpty());
}

// A page whose checksum holds but whose content is no page (paper of
// kilometres): found only when it is asked for, it is shown as a page that
// says so, and printing it fails instead of writing it.
void TestArchiveDevice::anUnreadablePageIsSaidAndNotPrinted()
{
    const QString path = m_dir.filePath("unreadable.raf");
    {
        ArchiveDevice archive(path, QStringLiteral("Mapa"));
        PageGenerator generator(m_report);
        Page first = generator.nextPage();
        archive.addPage(first);
        Page second = generator.nextPage();
        // Lengths are in thousandths of a millimetre (100000 is the 100 mm paper), so this is two
        // kilometres. addPage accepts it and the checksum covers the bytes as written, which
        // leaves the page's own decoding to notice.
        second.width = 2000000000;
        archive.addPage(second);
        archive.finish();
    }
    const std::unique_ptr<PageSource> pages = ArchiveReader::read(path);
    // Both pages are counted and no fault is set yet, because opening has not decoded the second
    // page. The next line asks for it, and only then does fault() have something to say, so these
    // checks cannot be reordered.
    QCOMPARE(pages->availablePages(), 2);
    QVERIFY(pages->fault().isEmpty());
    const QString said = pages->page(1).dump().join(u'\n');
    QVERIFY2(said.contains("Página 2 do arquivo") && said.contains("tamanho de página inválido"),
             qPrintable(said));
    QVERIFY(pages->fault().contains("ilegível"));

    const QString pdf = m_dir.filePath("unreadable.pdf");
    PdfDevice device(pdf, QStringLiteral("Mapa"));
    try {
        // The first page is good and is printed before the second fails, so the check after the
        // catch shows that a PDF already begun is not left behind.
        PageDevice::print(*pages, device);
        QFAIL("the unreadable page was printed");
    } catch (const ReportError &e) {
        QVERIFY2(e.message().contains("tamanho de página inválido"), qPrintable(e.message()));
    }
    QVERIFY(!QFile::exists(pdf));
}

void TestArchiveDevice::keptPagesComeBackAsTheyWere_data()
{
    QTest::addColumn<qint64>("keptBytes");
    QTest::addColumn<int>("spilled");
    QTest::addColumn<bool>("noTemporaryFolder");
    QTest::newRow("all in memory") << GeneratedPages::DefaultKeptBytes << 0 << false;
    // A share of one byte is less than any page needs, so all four pages go to the temporary file.
    // The next row has the same share but no folder to create that file in, and expects none
    // spilled and no page lost.
    QTest::newRow("past the memory's share, in a temporary file") << qint64(1) << 4 << false;
    QTest::newRow("no temporary file to be had: in memory") << qint64(1) << 0 << true;
}

// The viewer's page cache keeps pages encoded the same way, in memory or,
// past its share, in a temporary file that nobody else sees; paging back
// from the end decodes each one again.
void TestArchiveDevice::keptPagesComeBackAsTheyWere()
{
    QFETCH(qint64, keptBytes);
    QFETCH(int, spilled);
    QFETCH(bool, noTemporaryFolder);
    std::vector<QStringList> expected;
    PageGenerator generator(m_report);
    while (!generator.atEnd())
        expected.push_back(generator.nextPage().dump());

    QTemporaryDir temporary;
    const QByteArray tmpdir = qgetenv("TMPDIR");
    // On Unix Qt takes its temporary folder from TMPDIR. "/gone" is a folder nobody creates, so
    // making a file there fails. The variable is put back as soon as the pages are generated,
    // before any check that could leave the function early.
    qputenv("TMPDIR", QFile::encodeName(temporary.path() + (noTemporaryFolder ? "/gone" : "")));
    GeneratedPages pages(m_report, keptBytes);
    // Asks for index 4 when the pages are 0 to 3: the answer is false, and getting it forces the
    // generator to run to its end, which the checks on completeness and spilled pages need.
    QVERIFY(!pages.ensure(int(expected.size())));
    qputenv("TMPDIR", tmpdir);
    QVERIFY(pages.isComplete());
    QCOMPARE(pages.spilledPages(), spilled);
    // Checked while the spilled pages are still held: the temporary file must have no name in the
    // folder even while in use.
    QCOMPARE(QDir(temporary.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
             QStringList());
    for (int i = int(expected.size()) - 1; i >= 0; --i) {
        QCOMPARE(pages.page(i).dump(), expected[size_t(i)]);
        const ImageShape &logo = std::get<ImageShape>(pages.page(i).items.front());
        QCOMPARE(logo.image, m_report.component("Logo").picture);
    }
    QVERIFY(pages.fault().isEmpty());
}

void TestArchiveDevice::damagedFilesAreClearErrors_data()
{
    // Each row is a copy of a good archive with one thing spoilt, so the message can be tied to
    // that one cause. The rows that apply to both file forms are made in the loop, the others
    // below it.
    const QByteArray whole = archiveBytes();
    const QByteArray first = firstVersionBytes();
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty file") << QByteArray() << "assinatura desconhecida";
    QTest::newRow("a PDF") << QByteArray("%PDF-1.4\n%...") << "assinatura desconhecida";
    // The version is the two bytes after the four of the signature, low byte first, so 03 00 reads
    // as 3.
    QTest::newRow("a later version")
        << QByteArray(whole).replace(4, 2, QByteArray("\x03\x00", 2)) << "versão 3";
    for (const auto &[version, bytes] :
         {std::pair{"", whole}, std::pair{"first version: ", first}}) {
        QTest::addRow("%scut in the middle", version)
            << bytes.left(bytes.size() / 2) << "arquivo incompleto";
        // The end is one byte of mark and four of count. Taking off exactly these five leaves all
        // the pages whole, so only the missing end can give the file away.
        QTest::addRow("%scut before the end mark", version)
            << bytes.chopped(5) << "arquivo incompleto";
        // The count is the last four bytes; it becomes 7 where the file holds 4 pages.
        QTest::addRow("%spage count does not match", version)
            << QByteArray(bytes).replace(bytes.size() - 4, 4, QByteArray("\x07\x00\x00\x00", 4))
            << "contagem de páginas";
    }
    // After signature, version and name ("Mapa": length and UTF-16) comes
    // the first page's mark.
    const int firstPage = 4 + 2 + 4 + 2 * 4;
    // The first version: the page's width after its mark and number; its
    // highest byte (little-endian) set, it is about two kilometres.
    const int width = firstPage + 1 + 4;
    // firstPage is 18 and width 23, so byte 26 is changed. The width 100000 is 0x000186a0 and
    // becomes 0x7f0186a0, that is 2,130,806,432. No checksum stands in the way in this form, so
    // the range check itself is reached.
    QTest::newRow("first version: paper of kilometres")
        << QByteArray(first).replace(width + 3, 1, QByteArray("\x7f", 1))
        << "tamanho de página inválido";
    // Compressed: the mark, the sizes before and after compression, the
    // checksum, then the compressed bytes.
    const int content = firstPage + 1 + 4 + 4 + 4;
    // content is 31, so byte 51 changes, well inside the compressed data. An exclusive or with a
    // non-zero value cannot give the same byte back, so the checksum is sure to differ.
    QTest::newRow("a byte of a page changed")
        << QByteArray(whole).replace(content + 20, 1,
                                     QByteArray(1, char(whole.at(content + 20) ^ 0x55)))
        << "página 1 danificada";
    // Overwrites the size before compression, just after the mark, with 0x40000000, which is 1
    // GiB. The reader has to refuse on the claim alone, before it reserves that much.
    QTest::newRow("a page that claims gigabytes")
        << QByteArray(whole).replace(firstPage + 1, 4, QByteArray("\x00\x00\x00\x40", 4))
        << "página 1 grande demais";
    // 'P' is the right mark in the first version, so this also shows that the mark is judged by
    // the version the file declares.
    QTest::newRow("an unknown page mark")
        << QByteArray(whole).replace(firstPage, 1, QByteArray("P")) << "marca de página inválida";
}

// Damage inside a page's items: a place far off any paper would overflow the
// drawing's pixel counts, a colour's kind outside Qt's list is no colour.
void TestArchiveDevice::itemsOutOfReachOrColourless_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    // Encodes an A4 page with a single item, with no archive around it, so the tests reach
    // PageCodec::read directly and offsets count from the page's first byte.
    auto encoded = [](const Primitive &item) {
        Page page;
        page.width = 210000;
        page.height = 297000;
        page.items.push_back(item);
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        PageCodec::prepare(out);
        PageCodec::write(out, page);
        return bytes;
    };
    LineShape line;
    line.from = QPoint(1000, 1000);
    line.to = QPoint(2000, 1000);
    line.width = 100;
    line.color = Qt::black;
    // The control row: the same line unspoilt must be accepted, or the refusals below would prove
    // nothing.
    QTest::newRow("whole line") << encoded(line) << QString();
    // Page header (16 bytes), item kind, two points and the width: the colour's kind.
    QTest::newRow("colour of no kind")
        << encoded(line).replace(16 + 1 + 8 + 8 + 4, 1, QByteArray("\x66", 1)) << "cor inválida";
    line.to = QPoint(-2147000000, 1000);
    QTest::newRow("line to far away") << encoded(line) << "posição fora da página";
    TextRun text;
    text.x = 2100000000;
    text.baseline = 1000;
    text.font.pointSize = 8;
    text.text = QStringLiteral("x");
    QTest::newRow("text far away") << encoded(text) << "posição fora da página";
    RectShape rect;
    // The left edge is on the page and the right one, 2,147,000,999, still fits an int, so a check
    // of the corner alone would let the box through.
    rect.rect = QRect(1000, 1000, 2147000000, 10);
    QTest::newRow("box reaching far") << encoded(rect) << "posição fora da página";
    // Given by its corners, since the width does not fit an int: 140,229 + 2,147,482,935 + 1 is
    // 2,147,623,165, above the largest int, 2,147,483,647. A check that trusted width() would work
    // with an overflowed number.
    rect.rect = QRect(QPoint(-2147482935, 0), QPoint(140229, 10));
    QTest::newRow("box wider than an int") << encoded(rect) << "posição fora da página";
}

void TestArchiveDevice::itemsOutOfReachOrColourless()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QDataStream in(&buffer);
    PageCodec::prepare(in);
    Page page;
    QString why;
    // An empty message column means the page must be accepted. The reason is compared whole, not
    // searched, so it must also stay empty on success.
    QCOMPARE(PageCodec::read(in, page, &why), message.isEmpty());
    QCOMPARE(why, message);
}

void TestArchiveDevice::damagedFilesAreClearErrors()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    const QString path = m_dir.filePath("damaged.raf");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    file.close();
    try {
        // The result is dropped because these faults have to surface on opening, without a page
        // being asked for.
        ArchiveReader::read(path);
        QFAIL("no error");
    } catch (const ReportError &e) {
        QVERIFY2(e.message().contains(message), qPrintable(e.message()));
    }
    Viewer viewer;
    QVERIFY_THROWS_EXCEPTION(ReportError, viewer.openArchive(path));
    // A file that is not there must end in the same exception type as a damaged one, so callers
    // need a single handler.
    QVERIFY_THROWS_EXCEPTION(ReportError, ArchiveReader::read(m_dir.filePath("missing.raf")));
}

namespace {

// An archive of one picture per page: the same picture on every page, or a
// distinct one each (one dot moved) when `distinct`. Two-colour pictures,
// cheap to make; the reader counts every pixel at its widest all the same.
QByteArray picturesArchive(const QString &path, int pages, QSize size, bool distinct,
                           bool firstVersion)
{
    std::vector<Page> made;
    QImage shared(size, QImage::Format_Mono);
    shared.fill(0);
    for (int i = 1; i <= pages; ++i) {
        // QImage shares its pixels between copies, so without `distinct` all the pages carry the
        // same picture. setPixel gives this copy its own pixels first and then moves the dot to
        // column i, which needs a picture wider than the number of pages.
        QImage image = shared;
        if (distinct)
            image.setPixel(i, 0, 1);
        Page page;
        page.number = i;
        page.width = 210000;
        page.height = 297000;
        page.items.emplace_back(ImageShape{QRect(0, 0, 100000, 100000), QRect(), image});
        made.push_back(std::move(page));
    }
    // This branch returns the bytes without creating a file; the path is used only by
    // ArchiveDevice below.
    if (firstVersion) {
        // Uncompressed, so that a picture's header can be changed in place.
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        PageCodec::prepare(out);
        out << quint32(0x52414631) << quint16(1) << QStringLiteral("Fotos");
        for (const Page &page : made) {
            out << quint8('P');
            PageCodec::write(out, page);
        }
        out << quint8('E') << quint32(made.size());
        return bytes;
    }
    {
        ArchiveDevice archive(path, QStringLiteral("Fotos"));
        for (const Page &page : made)
            archive.addPage(page);
        archive.finish();
    }
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

} // namespace

void TestArchiveDevice::pictureBudget_data()
{
    QTest::addColumn<int>("pages");
    QTest::addColumn<bool>("distinct");
    QTest::addColumn<bool>("hugeHeader");
    QTest::addColumn<bool>("firstVersion");
    QTest::addColumn<QString>("refusal");
    // Each picture 3,000 x 3,000: 36 MB decoded at 32 bits a pixel, a few
    // kilobytes stored; five of them would pass the archive's budget.
    for (const bool first : {false, true}) {
        const char *version = first ? "first version: " : "";
        // Ten pictures counted one by one would come to 360 MB, far past the 160 allowed, so the
        // row passes only if the repeated one is counted once. In the next row eight distinct ones
        // come to 288 MB; four, at 144, would still fit.
        QTest::addRow("%sone picture on ten pages is decoded once", version)
            << 10 << false << false << first << "";
        QTest::addRow("%sdistinct pictures past the archive's memory", version)
            << 8 << true << false << first << "passam do limite de 160 MB de memória";
    }
    // Only in the first version, where the picture's header lies uncompressed in the file and can
    // be found and patched. The untouched 3,000 x 3,000 is 9 million pixels, under this limit.
    QTest::newRow("first version: a picture whose header claims 10^10 pixels")
        << 1 << false << true << true << "acima do limite de 32 milhões de pixels";
}

// A small file must not claim memory it does not hold: pictures are judged
// by their headers before they are decoded, and the refusal says which limit
// (when the file is opened, or, compressed, when the page is asked for).
void TestArchiveDevice::pictureBudget()
{
    QFETCH(int, pages);
    QFETCH(bool, distinct);
    QFETCH(bool, hugeHeader);
    QFETCH(bool, firstVersion);
    QFETCH(QString, refusal);
    const QString path = m_dir.filePath("pictures.raf");
    QByteArray bytes = picturesArchive(path, pages, QSize(3000, 3000), distinct, firstVersion);
    // Guards the premise: if the stored pictures were not small, the refusals would say nothing
    // about small files claiming much memory.
    QVERIFY(bytes.size() < 10'000 * pages);
    if (hugeHeader) {
        // In a PNG the letters IHDR are followed by the width and the height, four bytes each,
        // high byte first; 0x000186a0 is 100,000.
        const qsizetype ihdr = bytes.indexOf("IHDR");
        QVERIFY(ihdr > 0);
        bytes.replace(ihdr + 4, 8, QByteArray::fromHex("000186a0000186a0")); // 100,000 each
    }
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    if (refusal.isEmpty()) {
        const auto stored = ArchiveReader::read(buffer, path);
        QCOMPARE(stored->availablePages(), pages);
        // The same address on the first and last page proves that they share one decoded picture,
        // where equal pixels would not. constBits is needed, as bits() could make a copy of its
        // own.
        const uchar *last =
            std::get<ImageShape>(stored->page(pages - 1).items.front()).image.constBits();
        QCOMPARE(std::get<ImageShape>(stored->page(0).items.front()).image.constBits(), last);
        QVERIFY(stored->fault().isEmpty());
        return;
    }
    try {
        const auto stored = ArchiveReader::read(buffer, path);
        // Reaching this line means that opening did not throw, which is right only for the
        // compressed form. Its pages are then asked for in turn until one sets the fault.
        QVERIFY(!firstVersion);
        for (int i = 0; i < stored->availablePages() && stored->fault().isEmpty(); ++i)
            stored->page(i);
        QVERIFY2(stored->fault().contains(refusal), qPrintable(stored->fault()));
    } catch (const ReportError &e) {
        QVERIFY(firstVersion);
        QVERIFY2(e.message().contains(refusal), qPrintable(e.message()));
    }
}

namespace {

using Limits = PageCodec::PageLimits;

// Puts the texts first, then the pictures, then fills up with lines until the page has `items` in
// all. `items` is a total, not a number of lines: with 1 and a text already there, no line is
// added.
Page limitsPage(int texts, qsizetype textChars, qsizetype fontChars, int pictures, int items)
{
    Page page;
    page.number = 1;
    page.width = 210000;
    page.height = 297000;
    TextRun text;
    text.clip = QRect(10000, 10000, 190000, 4000);
    text.x = 10000;
    text.baseline = 13000;
    text.font.family = QString(fontChars, QLatin1Char('F'));
    text.text = QString(textChars, QLatin1Char('m'));
    for (int i = 0; i < texts; ++i)
        page.items.emplace_back(text);
    // One picture, drawn again and again: decoded once, drawn each time.
    QImage picture(3000, 3000, QImage::Format_Mono);
    picture.fill(0);
    for (int i = 0; i < pictures; ++i)
        page.items.emplace_back(ImageShape{QRect(0, 0, 100000, 100000), QRect(), picture});
    while (int(page.items.size()) < items)
        page.items.emplace_back(LineShape{QPoint(0, 0), QPoint(1000, 1000), 100});
    return page;
}

} // namespace

void TestArchiveDevice::pageLimits_data()
{
    QTest::addColumn<Page>("page");
    QTest::addColumn<QString>("refusal");
    // As many as fit under the limits: 15 texts of 65,536 characters make 983,040 of the
    // 1,000,000, and 7 pictures of 9 million pixels make 63 of the 64 million. One more of either,
    // 1,048,576 characters or 72 million pixels, goes over, and the rows below add just that one.
    const int texts = int(Limits::maxPageTextChars / Limits::maxTextChars);
    const int pictures = int(Limits::maxPagePixels / 9'000'000);
    // 15 texts and 7 pictures leave 99,978 lines to reach 100,000 items. The page must be
    // accepted, so the limits are inclusive and do not add up against each other.
    QTest::newRow("every limit at once")
        << limitsPage(texts, Limits::maxTextChars, Limits::maxFontNameChars, pictures,
                      int(Limits::maxItems))
        << "";
    QTest::newRow("a text one character too long")
        << limitsPage(1, Limits::maxTextChars + 1, 5, 0, 1)
        << "texto de 65.537 caracteres, acima do limite de 65.536 por texto";
    QTest::newRow("texts too long together")
        << limitsPage(texts + 1, Limits::maxTextChars, 5, 0, 1)
        << "os textos da página passam do limite de 1.000.000 caracteres";
    QTest::newRow("a font name too long") << limitsPage(1, 10, Limits::maxFontNameChars + 1, 0, 1)
                                          << "nome de fonte acima do limite de 256 caracteres";
    QTest::newRow("one item too many") << limitsPage(0, 0, 0, 0, int(Limits::maxItems) + 1)
                                       << "página de 100.001 elementos, acima do limite de 100.000";
    // It is one picture, decoded once, yet here it counts each time it is drawn, unlike the memory
    // budget tested in pictureBudget.
    QTest::newRow("a picture drawn once too often")
        << limitsPage(0, 0, 0, pictures + 1, 1)
        << "as imagens da página passam do limite de 64 milhões de pixels";
}

// A page that would take gigabytes or minutes to draw is refused, naming
// the page and the limit, in either version of the file; the writer keeps
// to the same limits, so that what it writes can always be read.
void TestArchiveDevice::pageLimits()
{
    QFETCH(Page, page);
    QFETCH(QString, refusal);
    const QString path = m_dir.filePath("limits.raf");
    // An earlier row may have left a file here, and the last check takes a missing file as proof
    // that the refused page was not written.
    QFile::remove(path);
    for (const int version : {1, 2}) {
        // Built without ArchiveDevice, which would refuse the page itself and leave the reader's
        // limits untested.
        QByteArray bytes = craftedArchive::bytes({page}, version);
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        try {
            const auto stored = ArchiveReader::read(buffer, path);
            // A page over a limit must have thrown already in version 1. In version 2 opening
            // succeeds, and page(0) below has to run before fault() is looked at.
            QVERIFY2(version == 2 || refusal.isEmpty(), "read whole");
            const Page &read = stored->page(0);
            if (refusal.isEmpty()) {
                QVERIFY2(stored->fault().isEmpty(), qPrintable(stored->fault()));
                QCOMPARE(read.items.size(), page.items.size());
            } else {
                QVERIFY2(stored->fault().startsWith(QStringLiteral("Página 1 do arquivo")) &&
                             stored->fault().contains(refusal),
                         qPrintable(stored->fault()));
            }
        } catch (const ReportError &e) {
            QVERIFY2(version == 1 && !refusal.isEmpty(), qPrintable(e.message()));
            QVERIFY2(e.message().contains(QStringLiteral("página 1: ") + refusal),
                     qPrintable(e.message()));
        }
    }
    try {
        // The writer's turn, with the same page: either the whole archive is written and reads
        // back, or the error names the page and no file remains.
        ArchiveDevice archive(path, QStringLiteral("Limites"));
        archive.addPage(page);
        archive.finish();
        QVERIFY(refusal.isEmpty());
        QCOMPARE(ArchiveReader::read(path)->page(0).items.size(), page.items.size());
    } catch (const ReportError &e) {
        QVERIFY2(!refusal.isEmpty(), qPrintable(e.message()));
        QVERIFY2(e.message().contains(QStringLiteral("A página 1 não pode ser gravada")) &&
                     e.message().contains(refusal),
                 qPrintable(e.message()));
        QVERIFY(!QFile::exists(path));
    }
}

// relatorio_view /dev/stdin: a pipe gives no size ahead, and the archive
// still reads as from a file.
void TestArchiveDevice::readFromAPipe()
{
    const QByteArray bytes = archiveBytes();
    const QString fifo = m_dir.filePath("pipe.raf");
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // Opening a FIFO blocks until its other end is opened too, so writing and reading need a
    // thread each; on one thread the test would hang.
    std::thread writer([&] {
        QFile out(fifo);
        if (out.open(QIODevice::WriteOnly))
            out.write(bytes);
    });
    std::unique_ptr<PageSource> stored;
    try {
        stored = ArchiveReader::read(fifo);
    } catch (const ReportError &e) {
        // QFAIL returns from the function, and destroying a thread not yet joined ends the
        // program, so the join comes first.
        writer.join();
        QFAIL(qPrintable(e.message()));
    }
    writer.join();
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    // The same bytes through a buffer that knows its size and can seek serve as the reference for
    // what came through the pipe.
    const auto fromFile = ArchiveReader::read(buffer, fifo);
    QCOMPARE(stored->availablePages(), fromFile->availablePages());
    QCOMPARE(stored->page(0).dump(), fromFile->page(0).dump());
}

// The Q_OBJECT class is defined in this .cpp, so the moc output has to be included after it;
// otherwise its meta-object would be missing when linking.
QTEST_MAIN(TestArchiveDevice)
#include "tst_ArchiveDevice.moc"
