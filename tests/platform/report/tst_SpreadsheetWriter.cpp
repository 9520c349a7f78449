#include "../../CLocales.h"
#include "ReportFixtures.h"
#include "platform/report/ReportError.h"
#include "platform/report/SpreadsheetWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>
#include <clocale>
#include <libdeflate.h>

using namespace report;

namespace {

const char kLayout[] = R"(
 {"type":"pageHeader","height":8000,"components":[
  {"kind":"label","name":"Title","caption":"Pesos","width":40000,"height":4000}]},
 {"type":"detail","name":"Detail","height":5000,"components":[
  {"kind":"dataText","name":"Name","field":"NOME","width":40000,"height":4000},
  {"kind":"dataText","name":"Weight","field":"PESO","left":45000,"width":20000,"height":4000,
   "format":"#,0.000;-#,0.000"}]})";

// Debian's interpreter with its openpyxl; none for the Windows build, whose
// tests run under Wine, where a Linux program is no child to wait for.
#ifdef _WIN32
const QString python;
#else
const QString python = QStringLiteral("/usr/bin/python3");
#endif

// Runs a line of Python on the sheet's first worksheet (ws), read by
// openpyxl; what it writes comes back in out.
bool readBack(const QString &path, const char *line, QString &out)
{
    // The path travels as an argument of its own, sys.argv[1] under "-c", so spaces or quotes in
    // it need no escaping inside the script.
    QProcess p;
    p.start(python, {QStringLiteral("-c"),
                     QStringLiteral("import sys, openpyxl\n"
                                    "ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]\n") +
                         QLatin1String(line) + u'\n',
                     path});
    // A script that takes over a minute or ends with an error makes this return false and leaves
    // out as it was; Python's own message goes to the test log.
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        qWarning("%s", p.readAllStandardError().constData());
        return false;
    }
    // Decoded as UTF-8, so a line that writes text beyond ASCII must encode it that way itself.
    out = QString::fromUtf8(p.readAllStandardOutput());
    return true;
}

// A member of the workbook's zip as the file holds it, inflated with
// libdeflate: no reader of another program, so it runs under Wine too.
QByteArray zipMember(const QString &path, const QByteArray &name)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray zip = file.readAll();
    const auto u16 = [&](qsizetype at) {
        return quint32(uchar(zip[at])) | quint32(uchar(zip[at + 1])) << 8;
    };
    const auto u32 = [&](qsizetype at) { return u16(at) | u16(at + 2) << 16; };
    // The central directory names every member with its sizes.
    qsizetype end = zip.lastIndexOf(QByteArray("PK\x05\x06", 4));
    if (end < 0)
        return {};
    qsizetype entry = qsizetype(u32(end + 16));
    for (quint32 i = 0, count = u16(end + 10); i < count; ++i) {
        const quint32 method = u16(entry + 10), packed = u32(entry + 20), size = u32(entry + 24);
        const quint32 nameLength = u16(entry + 28);
        const qsizetype local = qsizetype(u32(entry + 42));
        if (zip.mid(entry + 46, nameLength) == name) {
            const qsizetype data = local + 30 + u16(local + 26) + u16(local + 28);
            if (method == 0)
                return zip.mid(data, size);
            QByteArray out(qsizetype(size), '\0');
            libdeflate_decompressor *inflater = libdeflate_alloc_decompressor();
            const libdeflate_result r = libdeflate_deflate_decompress(
                inflater, zip.constData() + data, packed, out.data(), size_t(size), nullptr);
            libdeflate_free_decompressor(inflater);
            return r == LIBDEFLATE_SUCCESS ? out : QByteArray();
        }
        entry += 46 + nameLength + u16(entry + 30) + u16(entry + 32);
    }
    return {};
}

// Files a folder holds, hidden ones too (a half-written file would be one).
QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

} // namespace

class TestSpreadsheetWriter : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { useBrazilianLocale(); }
    void formats_data();
    void formats();
    void failuresLeaveTheOldFile();
    void textsASheetCannotHold_data();
    void textsASheetCannotHold();
    void numbersAreStoredAsShown();
    void numbersWhateverTheHostsLocale_data();
    void numbersWhateverTheHostsLocale();
};

// Pairs of a report format and the sheet format it becomes. The report writes grouping as a bare
// comma, the sheet needs the full group: "#,0" becomes "#,##0" and "#,#" becomes "#,###".
// Decimals, sections and literal text pass through unchanged.
void TestSpreadsheetWriter::formats_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QString>("sheet");
    QTest::newRow("weights") << "#,0.000;-#,0.000"
                             << "#,##0.000;-#,##0.000";
    QTest::newRow("no separator") << "0.00"
                                  << "0.00";
    QTest::newRow("optional digits") << "#,#"
                                     << "#,###";
    QTest::newRow("three sections") << "#,0.0;-#,0.0;zero"
                                    << "#,##0.0;-#,##0.0;zero";
    QTest::newRow("none") << ""
                          << "";
}

void TestSpreadsheetWriter::formats()
{
    QFETCH(QString, layout);
    QFETCH(QString, sheet);
    QCOMPARE(SpreadsheetWriter::numberFormat(layout), sheet);
    // Minutes are "nn" in a report format but "mm" in a sheet, where the same letters also stand
    // for the month.
    QCOMPARE(SpreadsheetWriter::dateFormat(QStringLiteral("dd/mm/yyyy hh:nn")),
             QStringLiteral("dd/mm/yyyy hh:mm"));
}

// A report that fails half-way, a folder where nothing may be written and a
// folder in the file's place: a clear error, the older file untouched, no
// half-written file left behind.
void TestSpreadsheetWriter::failuresLeaveTheOldFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    Report report(LayoutReader::fromJson(smallReport(kLayout)));
    QList<QVariantList> values;
    // Fifty rows, so that the failure at the 30th comes when part of the sheet has been produced
    // and more is to follow.
    for (int i = 0; i < 50; ++i)
        values.append({QStringLiteral("Rim %1").arg(i), 1000.5 + i});
    report.setPipeline("Rows", rows({"NOME", "PESO"}, values));
    const QString path = dir.filePath(QStringLiteral("pesos.xlsx"));
    SpreadsheetWriter::write(report, path);
    QFile written(path);
    QVERIFY(written.open(QIODevice::ReadOnly));
    // The bytes of the good export are kept to prove later that the failed one changed none of
    // them.
    const QByteArray before = written.readAll();
    written.close();
    // An .xlsx file is a ZIP archive, which starts with "PK".
    QVERIFY(before.startsWith("PK"));
    QCOMPARE(entries(dir.path()), QStringList{"pesos.xlsx"});

    int row = 0;
    // Called before each detail band is printed; the counter lets 29 rows through and throws at
    // the 30th, inside the writer's run.
    report.setBandBeforePrint("Detail", [&row] {
        if (++row == 30)
            throw ReportError(QStringLiteral("Campo inexistente: PESO"));
    });
    QVERIFY_THROWS_EXCEPTION(ReportError, SpreadsheetWriter::write(report, path));
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), before);
    written.close();
    QCOMPARE(entries(dir.path()), QStringList{"pesos.xlsx"});
    // An empty function removes the hook, so the failures below can come only from the target
    // path.
    report.setBandBeforePrint("Detail", {});

    // Gives the error text of an export, or an empty string when it succeeded; the checks below
    // rely on that difference.
    const auto message = [&](const QString &target) {
        try {
            SpreadsheetWriter::write(report, target);
        } catch (const ReportError &e) {
            return QString::fromUtf8(e.what());
        }
        return QString();
    };
    const QString locked = dir.filePath(QStringLiteral("somente-leitura"));
    QVERIFY(QDir().mkdir(locked));
    // Read and execute without write: the folder can be entered, but no file can be created in it.
    QVERIFY(QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner));
    const QString inLocked = QDir(locked).filePath(QStringLiteral("pesos.xlsx"));
    const QString refused = message(inLocked);
    // Write access is restored before the checks, because a failing check leaves the function at
    // once and would leave the folder locked.
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // root writes anywhere: then the file simply is there.
    if (!refused.isEmpty())
        QVERIFY2(refused.startsWith(
                     QStringLiteral("Não foi possível gravar o arquivo \"%1\": ").arg(inLocked)),
                 qPrintable(refused));
    else
        QVERIFY(QFile::exists(inLocked));

    const QString folder = dir.filePath(QStringLiteral("pasta.xlsx"));
    QVERIFY(QDir().mkdir(folder));
    QVERIFY(message(folder).startsWith(QStringLiteral("Não foi possível gravar o arquivo")));
    // The folder "falta" is never created: the writer must report it as a failed write, not create
    // it.
    QVERIFY(message(dir.filePath(QStringLiteral("falta/pesos.xlsx")))
                .startsWith(QStringLiteral("Não foi possível gravar o arquivo")));
    // An empty name gets a message of its own that asks for one.
    QVERIFY(message(QString()).contains(QStringLiteral("Informe o nome do arquivo")));
}

void TestSpreadsheetWriter::textsASheetCannotHold_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("cell");
    // U+FFFD, which takes the place of each character a sheet cannot hold, so the reader sees that
    // something stood there.
    const QString bad(QChar::ReplacementCharacter);
    QTest::newRow("plain text") << "Fígado bovino"
                                << "Fígado bovino";
    QTest::newRow("tab and line end stay") << "a\tb\nc"
                                           << "a\tb\nc";
    // The space after \x01 ends the escape; without it the A would be read as another hex digit.
    QTest::newRow("a control character") << "Rim\x01 A"
                                         << "Rim" + bad + " A";
    // The length is given because fromUtf16 would otherwise stop at the NUL: 3 letters, the NUL
    // and 3 letters make 7.
    QTest::newRow("an embedded NUL does not cut the text")
        << QString::fromUtf16(u"Lín\u0000gua", 7) << "Lín" + bad + "gua";
    QTest::newRow("non-characters U+FFFE and U+FFFF")
        << QString::fromUtf16(u"a\uFFFEb\uFFFF") << "a" + bad + "b" + bad;
    QTest::newRow("a lone surrogate") << QString(QChar(0xD800)) + "x" << bad + "x";
    // In UTF-16 this character is a pair of surrogates. A complete pair must stay, while the lone
    // half in the row above is replaced.
    QTest::newRow("a character outside the basic plane stays")
        << QString::fromUtf16(u"boi \U0001F402") << QString::fromUtf16(u"boi \U0001F402");
    // A cell holds at most 32,767 characters: 32,766 letters and the ellipsis fill it exactly.
    QTest::newRow("longer than a cell: cut with a mark")
        << QString(40000, QLatin1Char('x')) << QString(32766, QLatin1Char('x')) + QChar(0x2026);
}

// What a report text holds never makes an unreadable workbook or fails the
// export: the sheet is read back by another program.
void TestSpreadsheetWriter::textsASheetCannotHold()
{
    QFETCH(QString, text);
    QFETCH(QString, cell);
    QCOMPARE(SpreadsheetWriter::cellText(text), cell);

    if (!QFileInfo::exists(python))
        QSKIP("python3 with openpyxl is needed to read the sheet back");
    QTemporaryDir dir;
    Report report(LayoutReader::fromJson(smallReport(kLayout)));
    report.setPipeline("Rows", rows({"NOME", "PESO"}, {{text, 1.5}}));
    const QString path = dir.filePath(QStringLiteral("textos.xlsx"));
    SpreadsheetWriter::write(report, path);
    QString out;
    QVERIFY(readBack(
        path, "sys.stdout.buffer.write(ws['A2'].value.encode('utf-8', 'surrogatepass'))", out));
    QCOMPARE(out, cell);
}

// A weight is stored with the three decimals it is shown with: a sum of
// doubles' binary remainder (97010.07999999999) never reaches the sheet.
void TestSpreadsheetWriter::numbersAreStoredAsShown()
{
    QCOMPARE(SpreadsheetWriter::decimalPlaces(QStringLiteral("#,0.000;-#,0.000")), 3);
    QCOMPARE(SpreadsheetWriter::decimalPlaces(QStringLiteral("#,0")), 0);
    QCOMPARE(SpreadsheetWriter::decimalPlaces(QString()), -1);
    if (!QFileInfo::exists(python))
        QSKIP("python3 with openpyxl is needed to read the sheet back");
    QTemporaryDir dir;
    Report report(LayoutReader::fromJson(smallReport(kLayout)));
    report.setPipeline("Rows",
                       rows({"NOME", "PESO"}, {{QStringLiteral("Fígado"), 97010.07999999999},
                                               {QStringLiteral("Rim"), 0.1 + 0.2}}));
    const QString path = dir.filePath(QStringLiteral("pesos.xlsx"));
    SpreadsheetWriter::write(report, path);
    QString out;
    QVERIFY(readBack(path, "print(repr(ws['B2'].value), repr(ws['B3'].value))", out));
    QCOMPARE(out.trimmed(), QStringLiteral("97010.08 0.3"));
}

QTEST_MAIN(TestSpreadsheetWriter)
#include "tst_SpreadsheetWriter.moc"

void TestSpreadsheetWriter::numbersWhateverTheHostsLocale_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<bool>("thread");      // set for the thread alone, not the process
    QTest::addColumn<QByteArray>("point"); // the C library's decimal point under it
    QTest::newRow("pt_BR, the process's") << "pt_BR.UTF-8" << false << QByteArray(",");
    QTest::newRow("pt_BR, the thread's") << "pt_BR.UTF-8" << true << QByteArray(",");
    QTest::newRow("de_DE, the process's") << "de_DE.UTF-8" << false << QByteArray(",");
    QTest::newRow("en_US, the process's") << "en_US.UTF-8" << false << QByteArray(".");
    QTest::newRow("C") << "C" << false << QByteArray(".");
}

// A host sets the C library's locale as it likes before it loads the
// module: the sheet's numbers are written with a decimal point all the
// same, and the host's locale is as it was afterwards.
void TestSpreadsheetWriter::numbersWhateverTheHostsLocale()
{
    QFETCH(QString, locale);
    QFETCH(bool, thread);
    QFETCH(QByteArray, point);
    QVERIFY2(cLocales::has(locale), qPrintable(cLocales::missing({locale})));

    // The host's locale, for the process or for this thread alone.
    const QByteArray name = cLocales::native(locale).toLatin1();
    const QByteArray processBefore = std::setlocale(LC_ALL, nullptr);
#ifdef _WIN32
    int threadMode = 0;
    if (thread)
        threadMode = _configthreadlocale(_ENABLE_PER_THREAD_LOCALE);
    std::setlocale(LC_ALL, name.constData());
    const auto restore = qScopeGuard([&] {
        std::setlocale(LC_ALL, processBefore.constData());
        if (thread)
            _configthreadlocale(threadMode);
    });
#else
    locale_t threadLocale = locale_t(nullptr);
    if (thread) {
        threadLocale = newlocale(LC_ALL_MASK, name.constData(), locale_t(nullptr));
        uselocale(threadLocale);
    } else {
        std::setlocale(LC_ALL, name.constData());
    }
    const auto restore = qScopeGuard([&] {
        std::setlocale(LC_ALL, processBefore.constData());
        uselocale(LC_GLOBAL_LOCALE);
        if (threadLocale)
            freelocale(threadLocale);
    });
#endif
    const QByteArray hostsPoint = localeconv()->decimal_point;
    QCOMPARE(hostsPoint, point); // the host's locale really took
    const QByteArray hostsProcessLocale = std::setlocale(LC_ALL, nullptr);

    QTemporaryDir dir;
    Report report(LayoutReader::fromJson(smallReport(kLayout)));
    report.setPipeline("Rows", rows({"NOME", "PESO"}, {{QStringLiteral("Fígado"), 1234.5},
                                                       {QStringLiteral("Rim"), 0.125}}));
    const QString path = dir.filePath(QStringLiteral("pesos.xlsx"));
    SpreadsheetWriter::write(report, path);

    // The numbers as the file holds them, with a decimal point.
    const QByteArray sheet = zipMember(path, "xl/worksheets/sheet1.xml");
    QVERIFY2(sheet.contains("<v>1234.5</v>") && sheet.contains("<v>0.125</v>"), sheet.constData());

    QCOMPARE(QByteArray(localeconv()->decimal_point), hostsPoint);
    QCOMPARE(QByteArray(std::setlocale(LC_ALL, nullptr)), hostsProcessLocale);
#ifndef _WIN32
    QCOMPARE(uselocale(locale_t(nullptr)), thread ? threadLocale : LC_GLOBAL_LOCALE);
#endif
    // And as a spreadsheet program reads them.
    if (!QFileInfo::exists(python))
        return;
    QString out;
    QVERIFY(readBack(path, "print(repr(ws['B2'].value), repr(ws['B3'].value))", out));
    QCOMPARE(out.trimmed(), QStringLiteral("1234.5 0.125"));
}
