// The runtime folder a program without a desktop session (cron, ssh) is
// given: always a private folder of the user's own, never one in "/" and
// never one another user made, and Qt finds nothing to complain about.
#include "platform/ui/SessionEnvironment.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#ifndef _WIN32
#include "../../AsAnotherUser.h"
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

#ifndef _WIN32
// The program starts as Clerk in every row not marked asRoot; Other owns the folder planted to
// take the name.
constexpr uid_t Clerk = 65533;
constexpr uid_t Other = 65534;

QByteArray native(const QString &path)
{
    return QFile::encodeName(path);
}

struct Outcome
{
    QString folder;   // XDG_RUNTIME_DIR as the program left it
    QString warnings; // what Qt said about it
    int status = -1;
};

// A Qt message handler is a plain function and captures nothing, so what it hears is kept in a
// global.
QString qtSaid;

void keepMessage(QtMsgType, const QMessageLogContext &, const QString &message)
{
    qtSaid += message + QLatin1Char('\n');
}

// A program's start as the given user under the given TMPDIR: the runtime
// folder set up, then asked of Qt as a program would.
Outcome runAs(uid_t user, const QByteArray &tmpdir)
{
    const asAnotherUser::Outcome run = asAnotherUser::run(user, [&tmpdir](QByteArray &said) {
        ::unsetenv("XDG_RUNTIME_DIR");
        // Null and empty differ: a null tmpdir removes the variable, an empty one sets it to
        // nothing.
        if (tmpdir.isNull())
            ::unsetenv("TMPDIR");
        else
            ::setenv("TMPDIR", tmpdir.constData(), 1);
        // Installed before the folder is set up, so messages from that step are kept as well.
        qInstallMessageHandler(keepMessage);
        ui::privateRuntimeFolder();
        const QByteArray folder = qgetenv("XDG_RUNTIME_DIR");
        // The path returned is not needed: the call makes Qt check the folder and warn if its
        // owner or permissions are wrong.
        QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
        // The first line is the folder, the rest what Qt said; runAs splits at the first newline,
        // so the messages may have newlines of their own.
        said = folder + '\n' + qtSaid.toUtf8();
        return 0;
    });
    const qsizetype end = run.said.indexOf('\n');
    Outcome outcome;
    outcome.status = run.status;
    outcome.folder = QFile::decodeName(run.said.left(end));
    outcome.warnings = QString::fromUtf8(run.said.mid(end + 1));
    return outcome;
}
#endif

} // namespace

// Each row plants something at the usual name, starts a program as the row's user, then inspects
// from outside the folder it was left with.
class TestSessionEnvironment : public QObject
{
    Q_OBJECT

private slots:
    void runtimeFolder_data()
    {
        QTest::addColumn<QString>("tmpdir");  // "-" unset; <test> the test's folder
        QTest::addColumn<QString>("planted"); // what is at the usual name first
        QTest::addColumn<bool>("asRoot");
        QTest::addColumn<QString>("under"); // the folder it must be in
        QTest::addColumn<bool>("usual");    // the usual name, or one of the run's own
        QTest::newRow("TMPDIR a folder") << "<test>"
                                         << "" << false << "<test>" << true;
        QTest::newRow("TMPDIR unset") << "-"
                                      << "" << false << "/tmp" << true;
        QTest::newRow("TMPDIR a missing folder") << "<test>/falta"
                                                 << "" << false << "/tmp" << true;
        // Root could create the missing folder, yet the result must still be in /tmp.
        QTest::newRow("TMPDIR a missing folder, as root") << "<test>/falta"
                                                          << "" << true << "/tmp" << true;
        QTest::newRow("TMPDIR empty") << ""
                                      << "" << false << "/tmp" << true;
        QTest::newRow("TMPDIR relative") << "tmp"
                                         << "" << false << "/tmp" << true;
        // Run as root because root can write in "/": an ordinary user would be turned away there
        // by the system anyway.
        QTest::newRow("TMPDIR the root folder") << "/"
                                                << "" << true << "/tmp" << true;
        QTest::newRow("TMPDIR a file") << "<test>/arquivo"
                                       << "" << false << "/tmp" << true;
        // The planted folder is open to everyone, so being able to write in it is not enough: its
        // owner has to be looked at.
        QTest::newRow("the name taken by another user")
            << "<test>"
            << "other's folder" << false << "<test>" << false;
        // The link's target has the right owner and mode, so only a look at the link itself tells
        // it apart.
        QTest::newRow("the name a link to the user's own folder")
            << "<test>"
            << "link" << false << "<test>" << false;
        QTest::newRow("the name a file") << "<test>"
                                         << "file" << false << "<test>" << false;
        // The name stays, but the mode must go from 0755 to 0700.
        QTest::newRow("the user's own folder open to others")
            << "<test>"
            << "open folder" << false << "<test>" << true;
        QTest::newRow("the user's own folder, kept") << "<test>"
                                                     << "own folder" << false << "<test>" << true;
    }
    void runtimeFolder()
    {
#ifdef _WIN32
        QSKIP("Windows has no runtime folder to stand in for");
#else
        QFETCH(QString, tmpdir);
        QFETCH(QString, planted);
        QFETCH(bool, asRoot);
        QFETCH(QString, under);
        QFETCH(bool, usual);
        // Both chown to another user and starting a program as one need root.
        if (::geteuid() != 0)
            QSKIP("running as other users needs root");
        QTemporaryDir test;
        // QTemporaryDir makes a folder for its owner alone, root here; the other user must be able
        // to enter it and create in it.
        QCOMPARE(::chmod(native(test.path()).constData(), 0777), 0);
        const uid_t user = asRoot ? 0 : Clerk;
        const QString file = test.filePath(QStringLiteral("arquivo"));
        QFile(file).open(QIODevice::WriteOnly);
        // The user's number is part of the name: it ends in 65533 for Clerk and in 0 for root.
        const QString name = QStringLiteral("mapeamento-miudos-runtime-%1").arg(qulonglong(user));
        const QString usualPath = test.filePath(name);
        // This text also ends in "folder", so it has to be tested before the endsWith branch,
        // which would give the folder to the user.
        if (planted == QLatin1String("other's folder")) {
            QVERIFY(QDir().mkdir(usualPath));
            QCOMPARE(::chown(native(usualPath).constData(), Other, Other), 0);
            QCOMPARE(::chmod(native(usualPath).constData(), 0777), 0);
        } else if (planted == QLatin1String("link")) {
            const QString target = test.filePath(QStringLiteral("alvo"));
            QVERIFY(QDir().mkdir(target));
            QCOMPARE(::chown(native(target).constData(), user, user), 0);
            QCOMPARE(::chmod(native(target).constData(), 0700), 0);
            QVERIFY(QFile::link(target, usualPath));
        } else if (planted == QLatin1String("file")) {
            QVERIFY(QFile(usualPath).open(QIODevice::WriteOnly));
        } else if (planted.endsWith(QLatin1String("folder"))) {
            QVERIFY(QDir().mkdir(usualPath));
            QCOMPARE(::chown(native(usualPath).constData(), user, user), 0);
            // The mode mkdir gives depends on the umask, so it is set exactly here.
            QCOMPARE(::chmod(native(usualPath).constData(),
                             planted == QLatin1String("open folder") ? 0755 : 0700),
                     0);
        }
        tmpdir.replace(QLatin1String("<test>"), test.path());
        under.replace(QLatin1String("<test>"), test.path());
        const QString inRoot = QStringLiteral("/") + name;
        // Noted before the run: a folder already there is no failure, only one that appears is.
        const bool rootHadIt = QFileInfo::exists(inRoot);
        const QString inTmp = QStringLiteral("/tmp/") + name;
        const bool tmpHadIt = QFileInfo::exists(inTmp);
        // Runs on every way out, including the early return of a failed QCOMPARE. A folder that
        // was in /tmp before, or that belongs to root, is left alone.
        const auto tidy = qScopeGuard([&] {
            if (!tmpHadIt && user != 0)
                QDir().rmdir(inTmp);
        });

        const Outcome run =
            runAs(user, tmpdir == QLatin1String("-") ? QByteArray() : native(tmpdir));
        QCOMPARE(run.status, 0);
        QVERIFY2(run.warnings.isEmpty(), qPrintable(run.warnings));
        QCOMPARE(QFileInfo::exists(inRoot), rootHadIt);
        // absolutePath() leaves off the last name, so this compares the parent folder.
        QCOMPARE(QFileInfo(run.folder).absolutePath(), under);
        if (usual) {
            QCOMPARE(QFileInfo(run.folder).fileName(), name);
            struct stat st;
            // lstat does not follow links, so a link to a folder would fail the check below.
            QCOMPARE(::lstat(native(run.folder).constData(), &st), 0);
            QVERIFY(S_ISDIR(st.st_mode));
            QCOMPARE(st.st_uid, user);
            // The mask drops the file type and keeps the permissions with the setuid, setgid and
            // sticky bits, which must all be clear.
            QCOMPARE(int(st.st_mode & 07777), 0700);
        } else {
            // When the usual name is taken, the folder has that name, a dash and a further part.
            QVERIFY2(run.folder.startsWith(usualPath + QLatin1Char('-')), qPrintable(run.folder));
            // The run's own folder went with the run.
            QVERIFY(!QFileInfo::exists(run.folder));
        }
#endif
    }
};

QTEST_APPLESS_MAIN(TestSessionEnvironment)
#include "tst_SessionEnvironment.moc"
