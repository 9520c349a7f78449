// What an archive made to exhaust the viewer costs it: each kind of hostile
// page is written as a small archive, then opened and drawn by the viewer as
// relatorio_view would, in a process of its own. Prints the file's size, the
// time to the page drawn, peak memory and what the viewer said. Never fails.
//
//   bench_hostile_archives                 every kind, one process each
//   bench_hostile_archives write KIND FILE   writes the archive, byte by byte
//   bench_hostile_archives view KIND FILE    opens and draws it

#include "platform/report/ArchiveDevice.h"
#include "platform/report/Page.h"
#include "platform/report/PageSource.h"
#include "platform/report/ReportError.h"
#include "platform/report/Viewer.h"
#include "tests/platform/report/CraftedArchive.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <sys/resource.h>

using namespace report;

namespace {

// Past a limit (refused), and at every limit at once (drawn).
const QStringList kinds = {"one-long-text",  "long-font-name",      "many-rules",
                           "texts-at-limit", "rules-at-limit",      "pictures-at-limit",
                           "all-at-limits",  "first-version-pages", "ordinary"};

TextRun text(const QString &s, int row)
{
    TextRun t;
    t.clip = QRect(10000, 10000 + row * 4000, 190000, 4000);
    t.x = 10000;
    t.baseline = 13000 + row * 4000;
    t.text = s;
    return t;
}

void addTexts(Page &page, int count)
{
    const QString line(PageCodec::PageLimits::maxTextChars, QLatin1Char('m'));
    for (int i = 0; i < count; ++i)
        page.items.emplace_back(text(line, i % 70));
}

void addRules(Page &page, int count)
{
    for (int i = 0; i < count; ++i)
        page.items.emplace_back(
            LineShape{QPoint(10000, 10000 + i % 280000), QPoint(200000, 10000 + i % 280000), 100});
}

// Pictures of 3,000 x 3,000, each drawn at full page size: as many distinct
// ones as the archive's picture memory takes, the rest repeating one.
void addPictures(Page &page, int count)
{
    const int distinct = int(PageCodec::ImageBudget::maxBytes / (3000 * 3000 * 4));
    // In colour, as a photograph decodes, with a pattern that compresses.
    QImage picture(3000, 3000, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            line[x] = qRgb(x & 0xff, y & 0xff, (x ^ y) & 0xff);
    }
    for (int i = 0; i < count; ++i) {
        if (i < distinct)
            picture.setPixel(i, 0, 1);
        page.items.emplace_back(ImageShape{QRect(0, 0, 210000, 297000), QRect(), picture.copy()});
    }
}

Page hostilePage(const QString &kind)
{
    using Limits = PageCodec::PageLimits;
    Page page;
    page.number = 1;
    page.width = 210000;
    page.height = 297000;
    const int texts = int(Limits::maxPageTextChars / Limits::maxTextChars);
    const int pictures = int(Limits::maxPagePixels / (3000 * 3000));
    if (kind == QLatin1String("one-long-text")) {
        page.items.emplace_back(text(QString(15'000'000, QLatin1Char('x')), 0));
    } else if (kind == QLatin1String("long-font-name")) {
        TextRun t = text(QStringLiteral("Fígado"), 0);
        t.font.family = QString(10'000'000, QLatin1Char('A'));
        page.items.emplace_back(t);
    } else if (kind == QLatin1String("many-rules")) {
        addRules(page, 700'000);
    } else if (kind == QLatin1String("texts-at-limit")) {
        addTexts(page, texts);
    } else if (kind == QLatin1String("rules-at-limit")) {
        addRules(page, int(Limits::maxItems));
    } else if (kind == QLatin1String("pictures-at-limit")) {
        addPictures(page, pictures);
    } else if (kind == QLatin1String("all-at-limits")) {
        addTexts(page, texts);
        addPictures(page, pictures);
        addRules(page, int(Limits::maxItems) - texts - pictures);
    } else {
        for (int i = 0; i < 70; ++i)
            page.items.emplace_back(text(QStringLiteral("Fígado bovino  1.234,567 kg"), i));
    }
    return page;
}

long peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

int write(const QString &kind, const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return 1;
    // The first version stores pages plainly and was once read whole:
    // 40 pages at the item limit, 130 MB.
    if (kind == QLatin1String("first-version-pages")) {
        std::vector<Page> pages(40, hostilePage(QStringLiteral("rules-at-limit")));
        for (size_t i = 0; i < pages.size(); ++i)
            pages[i].number = int(i) + 1;
        file.write(craftedArchive::bytes(pages, 1));
        return 0;
    }
    file.write(craftedArchive::bytes({hostilePage(kind)}));
    return 0;
}

int view(const QString &kind, const QString &path)
{
    QElapsedTimer clock;
    clock.start();
    QString said;
    try {
        Viewer viewer;
        viewer.resize(1000, 1300);
        viewer.openArchive(path);
        viewer.show();
        const QImage shown = viewer.grab().toImage();
        (void)shown;
        QApplication::processEvents();
        said = viewer.status();
    } catch (const ReportError &e) {
        said = e.message();
    }
    std::printf("%-18s %6.1f MB file %6lld ms %4ld MB peak  %s\n", qPrintable(kind),
                QFileInfo(path).size() / 1048576.0, static_cast<long long>(clock.elapsed()),
                peakMegabytes(), qPrintable(said.left(200)));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    const QByteArray step = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    if (step == "write" && argc == 4) {
        QCoreApplication app(argc, argv);
        return write(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    }
    if (step == "view" && argc == 4) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication app(argc, argv);
        return view(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    }
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    for (const QString &kind : kinds) {
        const QString path = dir.filePath(kind + QStringLiteral(".raf"));
        QProcess::execute(QCoreApplication::applicationFilePath(),
                          {QStringLiteral("write"), kind, path});
        QProcess run;
        run.setProcessChannelMode(QProcess::ForwardedChannels);
        run.start(QCoreApplication::applicationFilePath(), {QStringLiteral("view"), kind, path});
        run.waitForFinished(-1);
        if (run.exitStatus() != QProcess::NormalExit)
            std::printf("%-18s ended by signal\n", qPrintable(kind));
    }
    return 0;
}
