#include "ReportFixtures.h"
#include "platform/report/ArchiveDevice.h"
#include "platform/report/PageCodec.h"
#include "platform/report/PageSource.h"
#include "platform/report/ReportError.h"
#include "platform/report/Viewer.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>
#include <thread>

using namespace report;

static const char kLayout[] = R"(
 {"type":"pageHeader","height":20000,"components":[
  {"kind":"image","name":"Logo","width":20000,"height":10000},
  {"kind":"label","name":"Title","caption":"Mapeamento de Miúdos","left":30000,"width":60000,"height":6000,"font":{"size":14,"bold":true,"italic":true,"color":"#000080"}},
  {"kind":"rectangle","name":"Frame","top":12000,"width":90000,"height":3000,"fill":"#eeeeee","outline":false}]},
 {"type":"detail","height":8000,"components":[
  {"kind":"dataText","name":"Name","field":"NOME","width":40000,"height":4000},
  {"kind":"line","name":"Rule","orientation":"vertical","fullHeight":true,"width":1000}]})";

class TestArchiveDevice : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void pagesComeBackAsTheyWere();
    void keptPagesComeBackAsTheyWere();
    void damagedFilesAreClearErrors_data();
    void damagedFilesAreClearErrors();
    void itemsOutOfReachOrColourless_data();
    void itemsOutOfReachOrColourless();
    void pictureBudget_data();
    void pictureBudget();
    void readFromAPipe();

private:
    QByteArray archiveBytes();
    Report m_report;
    QTemporaryDir m_dir{QDir::tempPath() + "/report-archive-XXXXXX"};
};

void TestArchiveDevice::initTestCase()
{
    m_report.setLayout(LayoutReader::fromJson(smallReport(kLayout, R"("documentName":"Mapa",)")));
    QList<QVariantList> values;
    for (int i = 1; i <= 10; ++i)
        values << QVariantList{QStringLiteral("Coração %1").arg(i)};
    m_report.setPipeline("Rows", rows({"NOME"}, values));
    QImage logo(40, 20, QImage::Format_ARGB32);
    logo.fill(QColor(200, 10, 10, 128));
    m_report.component("Logo").picture = logo;
}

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

void TestArchiveDevice::pagesComeBackAsTheyWere()
{
    archiveBytes();
    const std::unique_ptr<StoredPages> pages = ArchiveReader::read(m_dir.filePath("whole.raf"));
    QCOMPARE(pages->documentName(), QStringLiteral("Mapa"));

    PageGenerator generator(m_report);
    int index = 0;
    while (!generator.atEnd()) {
        const Page page = generator.nextPage();
        QVERIFY(index < pages->availablePages());
        QCOMPARE(pages->page(index).dump(), page.dump());
        const ImageShape &logo = std::get<ImageShape>(pages->page(index).items.front());
        QCOMPARE(logo.image, std::get<ImageShape>(page.items.front()).image);
        ++index;
    }
    QCOMPARE(pages->availablePages(), index);
    QCOMPARE(index, 4);

    // The viewer opens it again, without the report.
    Viewer viewer;
    viewer.openArchive(m_dir.filePath("whole.raf"));
    QCOMPARE(viewer.pageCount(), 4);
    QVERIFY(!viewer.isGenerating());
    QCOMPARE(viewer.status(), QStringLiteral("Página 1 de 4"));
    viewer.lastPage();
    QCOMPARE(viewer.currentPage()->dump(), pages->page(3).dump());
}

// The viewer's page cache keeps pages encoded the same way; paging back
// from the end decodes each one again.
void TestArchiveDevice::keptPagesComeBackAsTheyWere()
{
    std::vector<QStringList> expected;
    PageGenerator generator(m_report);
    while (!generator.atEnd())
        expected.push_back(generator.nextPage().dump());

    GeneratedPages pages(m_report);
    QVERIFY(!pages.ensure(int(expected.size())));
    QVERIFY(pages.isComplete());
    for (int i = int(expected.size()) - 1; i >= 0; --i) {
        QCOMPARE(pages.page(i).dump(), expected[size_t(i)]);
        const ImageShape &logo = std::get<ImageShape>(pages.page(i).items.front());
        QCOMPARE(logo.image, m_report.component("Logo").picture);
    }
}

void TestArchiveDevice::damagedFilesAreClearErrors_data()
{
    const QByteArray whole = archiveBytes();
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty file") << QByteArray() << "assinatura desconhecida";
    QTest::newRow("a PDF") << QByteArray("%PDF-1.4\n%...") << "assinatura desconhecida";
    QTest::newRow("a later version")
        << QByteArray(whole).replace(4, 2, QByteArray("\x02\x00", 2)) << "versão 2";
    QTest::newRow("cut in the middle") << whole.left(whole.size() / 2) << "arquivo incompleto";
    QTest::newRow("cut before the end mark") << whole.chopped(5) << "arquivo incompleto";
    QTest::newRow("page count does not match")
        << QByteArray(whole).replace(whole.size() - 4, 4, QByteArray("\x07\x00\x00\x00", 4))
        << "contagem de páginas";
    // The first page's width after signature, version, name ("Mapa": length
    // and UTF-16), page mark and number; its highest byte (little-endian) set,
    // it is about two kilometres.
    const int width = 4 + 2 + 4 + 2 * 4 + 1 + 4;
    QTest::newRow("paper of kilometres")
        << QByteArray(whole).replace(width + 3, 1, QByteArray("\x7f", 1))
        << "tamanho de página inválido";
}

// Damage inside a page's items: a place far off any paper would overflow the
// drawing's pixel counts, a colour's kind outside Qt's list is no colour.
void TestArchiveDevice::itemsOutOfReachOrColourless_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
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
    rect.rect = QRect(1000, 1000, 2147000000, 10);
    QTest::newRow("box reaching far") << encoded(rect) << "posição fora da página";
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
        ArchiveReader::read(path);
        QFAIL("no error");
    } catch (const ReportError &e) {
        QVERIFY2(e.message().contains(message), qPrintable(e.message()));
    }
    Viewer viewer;
    QVERIFY_THROWS_EXCEPTION(ReportError, viewer.openArchive(path));
    QVERIFY_THROWS_EXCEPTION(ReportError, ArchiveReader::read(m_dir.filePath("missing.raf")));
}

namespace {

// An archive of one picture per page: the same picture on every page, or a
// distinct one each (one dot moved) when `distinct`. Two-colour pictures,
// cheap to make; the reader counts every pixel at its widest all the same.
QByteArray picturesArchive(const QString &path, int pages, QSize size, bool distinct)
{
    {
        ArchiveDevice archive(path, QStringLiteral("Fotos"));
        QImage shared(size, QImage::Format_Mono);
        shared.fill(0);
        for (int i = 1; i <= pages; ++i) {
            QImage image = shared;
            if (distinct)
                image.setPixel(i, 0, 1);
            Page page;
            page.number = i;
            page.width = 210000;
            page.height = 297000;
            page.items.emplace_back(ImageShape{QRect(0, 0, 100000, 100000), QRect(), image});
            archive.addPage(page);
        }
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
    QTest::addColumn<QString>("refusal");
    // Each picture 3,000 x 3,000: 36 MB decoded at 32 bits a pixel, a few
    // kilobytes stored; ten of them would pass the archive's budget.
    QTest::newRow("one picture on ten pages is decoded once") << 10 << false << false << "";
    QTest::newRow("distinct pictures past the archive's memory")
        << 8 << true << false << "passam do limite de 256 MB de memória";
    QTest::newRow("a picture whose header claims 10^10 pixels")
        << 1 << false << true << "acima do limite de 32 milhões de pixels";
}

// A small file must not claim memory it does not hold: pictures are judged
// by their headers before they are decoded, and the refusal says which limit.
void TestArchiveDevice::pictureBudget()
{
    QFETCH(int, pages);
    QFETCH(bool, distinct);
    QFETCH(bool, hugeHeader);
    QFETCH(QString, refusal);
    const QString path = m_dir.filePath("pictures.raf");
    QByteArray bytes = picturesArchive(path, pages, QSize(3000, 3000), distinct);
    QVERIFY(bytes.size() < 10'000 * pages);
    if (hugeHeader) {
        const qsizetype ihdr = bytes.indexOf("IHDR");
        QVERIFY(ihdr > 0);
        bytes.replace(ihdr + 4, 8, QByteArray::fromHex("000186a0000186a0")); // 100,000 each
    }
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    if (refusal.isEmpty()) {
        const auto stored = ArchiveReader::read(buffer, path);
        QCOMPARE(stored->availablePages(), pages);
        const auto bits = [&](int index) {
            return std::get<ImageShape>(stored->page(index).items.front()).image.constBits();
        };
        QCOMPARE(bits(pages - 1), bits(0));
        return;
    }
    try {
        ArchiveReader::read(buffer, path);
        QFAIL("the archive was read");
    } catch (const ReportError &e) {
        QVERIFY2(e.message().contains(refusal), qPrintable(e.message()));
    }
}

// relatorio_view /dev/stdin: a pipe gives no size ahead, and the archive
// still reads as from a file.
void TestArchiveDevice::readFromAPipe()
{
    const QByteArray bytes = archiveBytes();
    const QString fifo = m_dir.filePath("pipe.raf");
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    std::thread writer([&] {
        QFile out(fifo);
        if (out.open(QIODevice::WriteOnly))
            out.write(bytes);
    });
    std::unique_ptr<StoredPages> stored;
    try {
        stored = ArchiveReader::read(fifo);
    } catch (const ReportError &e) {
        writer.join();
        QFAIL(qPrintable(e.message()));
    }
    writer.join();
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    const auto fromFile = ArchiveReader::read(buffer, fifo);
    QCOMPARE(stored->availablePages(), fromFile->availablePages());
    QCOMPARE(stored->page(0).dump(), fromFile->page(0).dump());
}

QTEST_MAIN(TestArchiveDevice)
#include "tst_ArchiveDevice.moc"
