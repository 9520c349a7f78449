// Report files are written whole or not at all: a full disk or a failing
// report leaves the previous file as it was and no partial file beside it.
#include "ReportFixtures.h"
#include "platform/report/ReportError.h"
#include "platform/report/ReportPrinter.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>
#include <cerrno>
#include <cstring>
#include <sys/mount.h>
#include <sys/stat.h>

using namespace report;

namespace {

const char kLayout[] = R"(
 {"type":"detail","height":8000,"components":[
  {"kind":"dataText","name":"Name","field":"NOME","width":40000,"height":4000},
  {"kind":"line","name":"Rule","orientation":"vertical","fullHeight":true,"width":1000}]},
 {"type":"summary","name":"Summary","height":5000,"components":[
  {"kind":"label","name":"End","caption":"Fim","width":20000,"height":4000}]})";

// A tmpfs of a few pages, mounted for one test and unmounted whatever happens.
class SmallDisk
{
public:
    explicit SmallDisk(int kilobytes)
    {
        const QByteArray options = "size=" + QByteArray::number(kilobytes) + "k,mode=0700";
        if (::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs", 0,
                    options.constData()) == 0)
            m_mounted = true;
        else
            m_error = QString::fromLocal8Bit(std::strerror(errno));
    }
    ~SmallDisk()
    {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

    bool mounted() const { return m_mounted; }
    QString error() const { return m_error; }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }
    QStringList entries() const
    {
        return QDir(m_dir.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    // Takes every free byte, so the next write fails with ENOSPC.
    void fill()
    {
        QFile filler(filePath(QStringLiteral("filler")));
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return;
        const QByteArray block(4096, 'x');
        while (filler.write(block) == block.size()) {
        }
        const QByteArray byte(1, 'x');
        while (filler.write(byte) == 1) {
        }
    }

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
    QString m_error;
};

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestOutputFile : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void fullDiskKeepsThePreviousFile_data();
    void fullDiskKeepsThePreviousFile();
    void failingReportKeepsThePreviousFile_data();
    void failingReportKeepsThePreviousFile();
    void newFileIsWrittenAsAnyOther();

private:
    void printRows(int count, const QString &path, PrintSettings::FileKind kind);
    Report m_report;
    QTemporaryDir m_dir;
};

void TestOutputFile::initTestCase()
{
    useBrazilianLocale();
    m_report.setLayout(LayoutReader::fromJson(smallReport(kLayout)));
}

void TestOutputFile::printRows(int count, const QString &path, PrintSettings::FileKind kind)
{
    QList<QVariantList> values;
    for (int i = 1; i <= count; ++i)
        values << QVariantList{QStringLiteral("Fígado %1").arg(i)};
    m_report.setPipeline("Rows", rows({"NOME"}, values));
    PrintSettings settings;
    settings.toFile = true;
    settings.fileKind = kind;
    settings.fileName = path;
    ReportPrinter::print(m_report, settings);
}

void TestOutputFile::fullDiskKeepsThePreviousFile_data()
{
    QTest::addColumn<bool>("pdf");
    QTest::newRow("PDF") << true;
    QTest::newRow("archive") << false;
}

void TestOutputFile::fullDiskKeepsThePreviousFile()
{
    QFETCH(bool, pdf);
    const auto kind = pdf ? PrintSettings::FileKind::Pdf : PrintSettings::FileKind::Archive;
    SmallDisk disk(1024);
    if (!disk.mounted())
        QSKIP(qPrintable("cannot mount a small tmpfs here (tests run as root in CI): " +
                         disk.error()));
    const QString path = disk.filePath(QStringLiteral("Report.out"));
    printRows(3, path, kind);
    const QByteArray good = contents(path);
    QVERIFY(!good.isEmpty());

    disk.fill();
    try {
        printRows(400, path, kind);
        QFAIL("the report was written on a full disk");
    } catch (const ReportError &e) {
        const QString expected = QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2")
                                     .arg(path, QString::fromLocal8Bit(std::strerror(ENOSPC)));
        QCOMPARE(e.message(), expected);
    }
    QCOMPARE(contents(path), good);
    QCOMPARE(disk.entries(), QStringList({QStringLiteral("Report.out"), QStringLiteral("filler")}));
}

void TestOutputFile::failingReportKeepsThePreviousFile_data()
{
    fullDiskKeepsThePreviousFile_data();
}

// A handler that fails after pages went out (a lost session in the summary)
// leaves no half-written report in place of the last good one.
void TestOutputFile::failingReportKeepsThePreviousFile()
{
    QFETCH(bool, pdf);
    const auto kind = pdf ? PrintSettings::FileKind::Pdf : PrintSettings::FileKind::Archive;
    const QString path = m_dir.filePath(QStringLiteral("failing.out"));
    printRows(3, path, kind);
    const QByteArray good = contents(path);
    const QStringList before = QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden);

    m_report.setBandBeforePrint("Summary",
                                [] { throw std::runtime_error("ORA-03114: not connected"); });
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, printRows(60, path, kind));
    m_report.setBandBeforePrint("Summary", {});
    QCOMPARE(contents(path), good);
    QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), before);
}

// A file that did not exist gets the usual permissions (not a temporary
// file's owner-only mode); one that existed keeps its own.
void TestOutputFile::newFileIsWrittenAsAnyOther()
{
    const mode_t old = ::umask(022);
    const QString fresh = m_dir.filePath(QStringLiteral("fresh.pdf"));
    printRows(2, fresh, PrintSettings::FileKind::Pdf);
    ::umask(old);
    QVERIFY(QFile::permissions(fresh) & QFile::ReadOther);

    const QString kept = m_dir.filePath(QStringLiteral("kept.pdf"));
    printRows(2, kept, PrintSettings::FileKind::Pdf);
    QVERIFY(QFile::setPermissions(kept, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    printRows(5, kept, PrintSettings::FileKind::Pdf);
    QCOMPARE(QFile::permissions(kept) & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup),
             QFile::ReadGroup);
}

QTEST_MAIN(TestOutputFile)
#include "tst_OutputFile.moc"
