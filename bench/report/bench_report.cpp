// Times the engine on a report shaped like a production listing: A4, a tall
// page header with nine column headings, 3.704 mm rows of nine texts and ten
// rules, a footer, totals in the summary. Prints figures; never fails.
//
//   bench_report ROWS [pdf-path]
//   bench_report ROWS pdf-path --pdf-only   only the PDF, as the peers make theirs
//
// Run one row count per process: peak memory is the process's own.

#include "platform/report/LayoutReader.h"
#include "platform/report/PageSource.h"
#include "platform/report/PdfDevice.h"
#include "platform/report/Report.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <cstdio>
#include <sys/resource.h>

using namespace report;

static std::shared_ptr<MemorySource> makeRows(int count)
{
    auto rows = std::make_shared<MemorySource>(
        QStringList{"CODIGO", "DESCRICAO", "RASTREIO", "QUANTIDADE", "VOLUME", "PESO",
                    "CONSERVACAO", "CLASSIFICACAO", "DESTINO", "LINHA", "DIA", "USUARIO"});
    const QStringList names = {"Fígado bovino", "Coração bovino", "Rim bovino",
                               "Língua bovina", "Rabada",         "Bucho bovino limpo"};
    for (int i = 0; i < count; ++i) {
        rows->addRow({1000 + i % 500, names[i % names.size()],
                      QStringLiteral("BR%1").arg(i * 7919 % 1000000, 8, 10, QLatin1Char('0')),
                      1 + i % 40, 1 + i % 12, (i % 97 == 0 ? -1 : 1) * (12.5 + (i % 1000) * 1.375),
                      i % 3 ? "Congelado" : "Resfriado", i % 5 ? "Classe A" : "Classe B",
                      i % 2 ? "Mercado interno" : "Exportação", "Linha 1 - Miúdos",
                      QDate(2024, 3, 7), "OPERADOR"});
    }
    return rows;
}

// The machine is shared: processor time says more than the clock when other
// work runs beside the benchmark.
static double cpuMilliseconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

static long peakKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    const int count = argc > 1 ? std::atoi(argv[1]) : 1000;
    const QString pdfPath =
        argc > 2 ? QString::fromLocal8Bit(argv[2]) : QDir::temp().filePath("bench_report.pdf");

    Report report(LayoutReader::fromFile(BENCH_LAYOUT));
    report.setPipeline("Rows", makeRows(count));
    QImage logo(300, 100, QImage::Format_RGB32);
    logo.fill(QColor(30, 60, 120));
    report.component("Logo").picture = logo;
    const long baseKb = peakKilobytes();
    if (argc > 3 && qstrcmp(argv[3], "--pdf-only") == 0) {
        PdfDevice pdf(pdfPath, report.layout().documentName);
        PageDevice::print(report, pdf);
        return 0;
    }

    QElapsedTimer timer;
    timer.start();
    double cpu = cpuMilliseconds();
    {
        GeneratedPages pages(report);
        pages.ensure(0);
    }
    const double firstPageMs = timer.nsecsElapsed() / 1e6;
    const double firstPageCpu = cpuMilliseconds() - cpu;

    timer.restart();
    cpu = cpuMilliseconds();
    int pageCount = 0;
    {
        PageGenerator generator(report);
        while (!generator.atEnd()) {
            generator.nextPage();
            ++pageCount;
        }
    }
    const double generateMs = timer.nsecsElapsed() / 1e6;
    const double generateCpu = cpuMilliseconds() - cpu;

    timer.restart();
    cpu = cpuMilliseconds();
    {
        PdfDevice pdf(pdfPath, report.layout().documentName);
        PageDevice::print(report, pdf);
    }
    const double pdfMs = timer.nsecsElapsed() / 1e6;
    const double pdfCpu = cpuMilliseconds() - cpu;

    const long pdfPeakKb = peakKilobytes();

    // What the viewer keeps: every page, generated in the background.
    timer.restart();
    cpu = cpuMilliseconds();
    double keptMs = 0, keptCpu = 0;
    {
        GeneratedPages pages(report);
        while (pages.generateNext()) {
        }
        keptMs = timer.nsecsElapsed() / 1e6;
        keptCpu = cpuMilliseconds() - cpu;
    }

    std::printf("rows %d, %d pages (times: clock / processor)\n"
                "  first page ready   %8.1f / %8.1f ms\n"
                "  all pages          %8.0f / %8.0f ms\n"
                "  PDF file written   %8.0f / %8.0f ms  (%.1f MB, %s)\n"
                "  peak memory        %8.0f MB, of which the rows %.0f MB\n"
                "  viewer, all pages  %8.0f / %8.0f ms, peak memory then %.0f MB\n",
                count, pageCount, firstPageMs, firstPageCpu, generateMs, generateCpu, pdfMs, pdfCpu,
                QFileInfo(pdfPath).size() / 1e6, qPrintable(pdfPath), pdfPeakKb / 1024.0,
                baseKb / 1024.0, keptMs, keptCpu, peakKilobytes() / 1024.0);
    return 0;
}
