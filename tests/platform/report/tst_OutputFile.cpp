// Report files are written whole or not at all: a full disk or a failing
// report leaves the previous file as it was and no partial file beside it;
// and they are written only where a report file belongs.
#include "ReportFixtures.h"
#include "platform/report/OutputFile.h"
#include "platform/report/ReportError.h"
#include "platform/report/ReportPrinter.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QtTest>
#include <cerrno>
#include <cstdio>
#include <cstring>
#ifdef _WIN32
#include <windows.h>
#else
#include "../../AsAnotherUser.h"
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace report;

namespace {

const char kLayout[] = R"(
 {"type":"detail","height":8000,"components":[
  {"kind":"dataText","name":"Name","field":"NOME","width":40000,"height":4000},
  {"kind":"line","name":"Rule","orientation":"vertical","fullHeight":true,"width":1000}]},
 {"type":"summary","name":"Summary","height":5000,"components":[
  {"kind":"label","name":"End","caption":"Fim","width":20000,"height":4000}]})";

#ifndef _WIN32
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

#endif

// What the tests plant, as each system makes it.
bool symbolicLink(const QString &target, const QString &link)
{
#ifdef _WIN32
    return CreateSymbolicLinkW(QDir::toNativeSeparators(link).toStdWString().c_str(),
                               QDir::toNativeSeparators(target).toStdWString().c_str(),
                               SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE) != 0;
#else
    return QFile::link(target, link);
#endif
}

bool hardLink(const QString &existing, const QString &link)
{
#ifdef _WIN32
    return CreateHardLinkW(QDir::toNativeSeparators(link).toStdWString().c_str(),
                           QDir::toNativeSeparators(existing).toStdWString().c_str(), nullptr) != 0;
#else
    return ::link(QFile::encodeName(existing).constData(), QFile::encodeName(link).constData()) ==
           0;
#endif
}

// A missing or unreadable file gives the same empty array as an empty one, so two equal results
// prove something only when one of them is known to have content.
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
    void newFileIsWrittenAsAnyOther_data();
    void newFileIsWrittenAsAnyOther();
    void refusedTargets_data();
    void refusedTargets();
    void inputsAreNeverReplaced_data();
    void inputsAreNeverReplaced();
    void anotherUsersFile_data();
    void anotherUsersFile();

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
    QTest::addColumn<PrintSettings::FileKind>("kind");
    QTest::newRow("PDF") << PrintSettings::FileKind::Pdf;
    QTest::newRow("archive") << PrintSettings::FileKind::Archive;
    QTest::newRow("spreadsheet") << PrintSettings::FileKind::Spreadsheet;
}

void TestOutputFile::fullDiskKeepsThePreviousFile()
{
#ifdef _WIN32
    QSKIP("a small disk is mounted for it on Linux; a Windows program cannot mount one");
#else
    QFETCH(PrintSettings::FileKind, kind);
    SmallDisk disk(1024);
    if (!disk.mounted())
        QSKIP(qPrintable("cannot mount a small tmpfs here (tests run as root in CI): " +
                         disk.error()));
    const QString path = disk.filePath(QStringLiteral("Report.out"));
    printRows(3, path, kind);
    const QByteArray good = contents(path);
    QVERIFY(!good.isEmpty());

    disk.fill();
    // Pages stop at the first failed write; the spreadsheet's rows wait in
    // the library's own temporary files until the end.
    bool summaryPrinted = false;
    m_report.setBandBeforePrint("Summary", [&summaryPrinted] { summaryPrinted = true; });
    const auto noHandler = qScopeGuard([this] { m_report.setBandBeforePrint("Summary", {}); });
    // Only the module's message says what happened: no library's own
    // English lines on the standard error before it.
    QTemporaryFile said;
    QVERIFY(said.open());
    std::fflush(stderr);
    const int standardError = ::dup(STDERR_FILENO);
    QVERIFY(::dup2(said.handle(), STDERR_FILENO) >= 0);
    const auto restore = qScopeGuard([standardError] {
        std::fflush(stderr);
        ::dup2(standardError, STDERR_FILENO);
        ::close(standardError);
    });
    try {
        printRows(400, path, kind);
        QFAIL("the report was written on a full disk");
    } catch (const ReportError &e) {
        std::fflush(stderr);
        QCOMPARE(contents(said.fileName()), QByteArray());
        // The cause in the language of the message, whatever the locale.
        const QString expected =
            QStringLiteral("Não foi possível gravar o arquivo \"%1\": não há espaço livre no "
                           "dispositivo")
                .arg(path);
        QCOMPARE(e.message(), expected);
    }
    QCOMPARE(contents(path), good);
    QCOMPARE(disk.entries(), QStringList({QStringLiteral("Report.out"), QStringLiteral("filler")}));
    if (kind != PrintSettings::FileKind::Spreadsheet)
        QVERIFY(!summaryPrinted);
#endif
}

void TestOutputFile::failingReportKeepsThePreviousFile_data()
{
    fullDiskKeepsThePreviousFile_data();
}

// A handler that fails after pages went out (a lost session in the summary)
// leaves no half-written report in place of the last good one.
void TestOutputFile::failingReportKeepsThePreviousFile()
{
    QFETCH(PrintSettings::FileKind, kind);
    const QString path = m_dir.filePath(QStringLiteral("failing.out"));
    printRows(3, path, kind);
    const QByteArray good = contents(path);
    const QStringList before = QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden);

    // The summary is the last band, so the rows are already through when this throws. The test
    // expects the handler's own exception type to come out of the print.
    m_report.setBandBeforePrint("Summary",
                                [] { throw std::runtime_error("ORA-03114: not connected"); });
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, printRows(60, path, kind));
    m_report.setBandBeforePrint("Summary", {});
    QCOMPARE(contents(path), good);
    QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), before);
}

void TestOutputFile::newFileIsWrittenAsAnyOther_data()
{
    fullDiskKeepsThePreviousFile_data();
}

// A file that did not exist gets the usual permissions (not a temporary
// file's owner-only mode); one that existed keeps its own, a private one
// stays private.
void TestOutputFile::newFileIsWrittenAsAnyOther()
{
#ifdef _WIN32
    QSKIP("on Windows the permissions are the folder's access list, or the replaced file's "
          "(ReplaceFileW keeps it); the POSIX modes are checked on Linux");
#else
    QFETCH(PrintSettings::FileKind, kind);
    const QString tag = QString::fromLatin1(QTest::currentDataTag());
    const mode_t old = ::umask(022);
    const QString fresh = m_dir.filePath(tag + QStringLiteral(" fresh"));
    printRows(2, fresh, kind);
    ::umask(old);
    QCOMPARE(QFile::permissions(fresh) & 0x7077,
             QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);

    const QString kept = m_dir.filePath(tag + QStringLiteral(" kept"));
    printRows(2, kept, kind);
    // Owner, group and others; Qt's "user" bits repeat the owner's for us.
    for (const auto mode : {QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup,
                            QFile::ReadOwner | QFile::WriteOwner}) {
        QVERIFY(QFile::setPermissions(kept, mode));
        printRows(5, kept, kind);
        QCOMPARE(QFile::permissions(kept) & 0x7077, mode);
    }
#endif
}

void TestOutputFile::refusedTargets_data()
{
    QTest::addColumn<PrintSettings::FileKind>("kind");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("cause");
    const std::pair<const char *, PrintSettings::FileKind> kinds[] = {
        {"PDF", PrintSettings::FileKind::Pdf},
        {"archive", PrintSettings::FileKind::Archive},
        {"spreadsheet", PrintSettings::FileKind::Spreadsheet}};
    for (const auto &[name, kind] : kinds) {
        const QByteArray n(name);
        QTest::newRow(n + ", link to another's file") << kind << "link"
                                                      << "link simbólico";
        QTest::newRow(n + ", link to nothing") << kind << "dangling"
                                               << "link simbólico";
#ifndef _WIN32
        QTest::newRow(n + ", FIFO") << kind << "fifo"
                                    << "FIFO";
#endif
        QTest::newRow(n + ", folder") << kind << "folder"
                                      << "pasta";
        QTest::newRow(n + ", device") << kind << "device"
                                      << "dispositivo";
    }
}

// Nothing is ever written through a link or over what is not a regular file:
// a link planted in a shared folder must not turn the report into a weapon
// against the file it points to, and a FIFO must not hang the writer.
void TestOutputFile::refusedTargets()
{
    QFETCH(PrintSettings::FileKind, kind);
    QFETCH(QString, target);
    QFETCH(QString, cause);
    QTemporaryDir dir;
    const QString victim = dir.filePath(QStringLiteral("victim.txt"));
    {
        QFile file(victim);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("the victim's own words\n");
    }
    QString path = dir.filePath(QStringLiteral("Report.out"));
    if (target == QLatin1String("link"))
        QVERIFY(symbolicLink(victim, path));
    else if (target == QLatin1String("dangling"))
        QVERIFY(symbolicLink(dir.filePath(QStringLiteral("missing.txt")), path));
#ifdef _WIN32
    // Wine 8 answers CreateSymbolicLinkW with success and makes nothing, and
    // shows a Linux link as the file it points at: there is no reparse
    // point to refuse (nor one to write through).
    if (target == QLatin1String("link") || target == QLatin1String("dangling")) {
        const DWORD attributes =
            GetFileAttributesW(QDir::toNativeSeparators(path).toStdWString().c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT))
            QSKIP("this system made no symbolic link (Wine 8); links are refused on Linux");
    }
#endif
#ifndef _WIN32
    else if (target == QLatin1String("fifo"))
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
#endif
    else if (target == QLatin1String("folder"))
        QVERIFY(QDir().mkdir(path));
    else
#ifdef _WIN32
        path = QStringLiteral("NUL");
#else
        path = QStringLiteral("/dev/null");
#endif
    const QStringList before =
        QDir(dir.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System);

    try {
        printRows(3, path, kind);
        QFAIL("the report was written");
    } catch (const ReportError &e) {
        QVERIFY2(e.message().startsWith(
                     QStringLiteral("Não foi possível gravar o arquivo \"%1\": ").arg(path)) &&
                     e.message().contains(cause),
                 qPrintable(e.message()));
    }
    QCOMPARE(contents(victim), QByteArray("the victim's own words\n"));
    QCOMPARE(QDir(dir.path())
                 .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System),
             before);
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("missing.txt"))));
    if (target == QLatin1String("link") || target == QLatin1String("dangling"))
        QVERIFY(QFileInfo(path).isSymLink());
}

void TestOutputFile::inputsAreNeverReplaced_data()
{
    QTest::addColumn<PrintSettings::FileKind>("kind");
    QTest::addColumn<QString>("how");
    QTest::newRow("PDF over the input itself") << PrintSettings::FileKind::Pdf << "same";
    QTest::newRow("archive by another path") << PrintSettings::FileKind::Archive << "path";
    QTest::newRow("spreadsheet over a hard link")
        << PrintSettings::FileKind::Spreadsheet << "hard link";
    QTest::newRow("PDF over a hard link") << PrintSettings::FileKind::Pdf << "hard link";
}

// A run's database, settings or password file is refused as an output under
// any of its names: same device and inode, not same spelling.
void TestOutputFile::inputsAreNeverReplaced()
{
    QFETCH(PrintSettings::FileKind, kind);
    QFETCH(QString, how);
    QTemporaryDir dir;
    QVERIFY(QDir().mkdir(dir.filePath(QStringLiteral("sub"))));
    const QString input = dir.filePath(QStringLiteral("planta.db"));
    {
        QFile file(input);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("SQLite format 3");
    }
    OutputFile::protectInput(input, QStringLiteral("o banco de dados"));
    const auto forget = qScopeGuard([] { OutputFile::forgetInputs(); });
    QString path = input;
    if (how == QLatin1String("path"))
        path = dir.filePath(QStringLiteral("sub/../planta.db"));
    else if (how == QLatin1String("hard link")) {
        path = dir.filePath(QStringLiteral("sub/report.out"));
        QVERIFY(hardLink(input, path));
    }
    try {
        printRows(3, path, kind);
        QFAIL("the input was replaced");
    } catch (const ReportError &e) {
        QVERIFY2(e.message().contains(
                     QStringLiteral("é o mesmo arquivo que o banco de dados \"%1\"").arg(input)),
                 qPrintable(e.message()));
    }
    QCOMPARE(contents(input), QByteArray("SQLite format 3"));
    QCOMPARE(contents(path), QByteArray("SQLite format 3"));
}

void TestOutputFile::anotherUsersFile_data()
{
    QTest::addColumn<int>("folderMode");
    QTest::addColumn<bool>("planted"); // by another user, or the writer's own
    QTest::addColumn<int>("fileMode");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<int>("modeAfter");
    QTest::newRow("shared folder, another user's 0666 file") << 0777 << true << 0666 << "" << 0644;
    QTest::newRow("shared folder, another user's 0600 file") << 0777 << true << 0600 << "" << 0644;
    QTest::newRow("sticky folder, another user's file")
        << 01777 << true << 0666 << "o arquivo pertence ao usuário" << 0666;
    QTest::newRow("shared folder, the user's own 0666 file") << 0777 << false << 0666 << "" << 0666;
    QTest::newRow("sticky folder, the user's own 0640 file")
        << 01777 << false << 0640 << "" << 0640;
}

// In a folder others can write, a file planted under the report's name
// must not pass its rights to the report; in a sticky folder the refusal
// says whose the file is. Run as a user who is not root, as a clerk would.
void TestOutputFile::anotherUsersFile()
{
#ifdef _WIN32
    QSKIP("owners and modes of POSIX folders");
#else
    QFETCH(int, folderMode);
    QFETCH(bool, planted);
    QFETCH(int, fileMode);
    QFETCH(QString, refusal);
    QFETCH(int, modeAfter);
    if (::geteuid() != 0)
        QSKIP("files of two other users need root to set up");
    const uid_t writer = 65533, other = 65534;
    QTemporaryDir base;
    QCOMPARE(::chmod(QFile::encodeName(base.path()).constData(), 0755), 0);
    const QString shared = base.filePath(QStringLiteral("compartilhada"));
    QVERIFY(QDir().mkdir(shared));
    QCOMPARE(::chmod(QFile::encodeName(shared).constData(), mode_t(folderMode)), 0);
    const QString path = shared + QStringLiteral("/rel.pdf");
    const QByteArray native = QFile::encodeName(path);
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("plantado");
    }
    const uid_t owner = planted ? other : writer;
    QCOMPARE(::chown(native.constData(), owner, owner), 0);
    QCOMPARE(::chmod(native.constData(), mode_t(fileMode)), 0);

    const asAnotherUser::Outcome run = asAnotherUser::run(writer, [&path](QByteArray &said) {
        ::umask(022);
        try {
            OutputFile file(path);
            file.open();
            file.write("relatório");
            file.commit();
            return 0;
        } catch (const ReportError &e) {
            said = e.message().toUtf8();
            return 1;
        }
    });
    const QString message = QString::fromUtf8(run.said);
    struct stat after;
    QCOMPARE(::lstat(native.constData(), &after), 0);
    if (refusal.isEmpty()) {
        QVERIFY2(run.status == 0, qPrintable(message));
        QCOMPARE(contents(path), QByteArray("relatório"));
        QCOMPARE(after.st_uid, writer);
    } else {
        QCOMPARE(run.status, 1);
        QVERIFY2(message.contains(refusal) && message.contains(QLatin1String("uid 65534")),
                 qPrintable(message));
        QCOMPARE(contents(path), QByteArray("plantado"));
        QCOMPARE(after.st_uid, other);
    }
    QCOMPARE(int(after.st_mode & 07777), modeAfter);
    // Nothing left beside it, whichever way it went.
    QCOMPARE(QDir(shared).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("rel.pdf")});
#endif
}

QTEST_MAIN(TestOutputFile)
#include "tst_OutputFile.moc"
