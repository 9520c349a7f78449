// The module's settings file: where it is looked for, which files are
// refused and why, and values read exactly as written.
#include "platform/data/DataError.h"
#include "session/ModuleSettings.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>
#include <unistd.h>

using namespace ModuleSettings;

// Checks how the settings file is found, judged and parsed, using real files in temporary folders.
// Most tests write a file with a chosen content and mode, name it in the environment variable and
// ask for the role password, so lookup, refusal and parsing run together. The search order is
// tested with folders passed in explicitly, and the sharing rule for system files by calling the
// refusal check directly. Writing is tested by reading the produced text back. Cases that depend
// on file ownership are skipped unless the run is root's.
class tst_ModuleSettings : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    // Creates the file anew and returns its path. The mode is set with chmod after writing, so the
    // process's umask cannot narrow it. Failure is fatal because QVERIFY returns without a value
    // and cannot be used in a function that returns one.
    QString write(const QString &name, const QByteArray &content, mode_t mode = 0600)
    {
        const QString path = m_dir.filePath(name);
        QFile::remove(path);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
            qFatal("cannot write %s", qPrintable(path));
        file.close();
        ::chmod(QFile::encodeName(path).constData(), mode);
        return path;
    }

    // Takes the same way in as the module does: the variable names the file, then the password is
    // read. A refused file arrives here as a DataError.
    static QString rolePasswordIn(const QString &path)
    {
        qputenv(EnvironmentVariable, QFile::encodeName(path));
        return rolePassword();
    }

private slots:
    // Runs after each data row, so a file named by one row cannot answer for the next.
    void cleanup() { qunsetenv(EnvironmentVariable); }

    void rolePasswordIsReadExactlyAsWritten_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("password");
        // Ends right after the equals sign, so most rows also cover a last line without a line
        // end.
        const QByteArray head = "[database]\ndriver=QORADEV\nrole_password=";
        QTest::newRow("comma") << head + "Pa,pel"
                               << "Pa,pel";
        QTest::newRow("semicolon") << head + "Pa;pel"
                                   << "Pa;pel";
        // The first equals sign separates key from value; later ones belong to the password.
        QTest::newRow("equals signs") << head + "Pa=pel=="
                                      << "Pa=pel==";
        // A hash starts a comment at the beginning of a line, but not within a value.
        QTest::newRow("hash") << head + "#Pa#pel"
                              << "#Pa#pel";
        QTest::newRow("double quote inside") << head + "Pa\"pel"
                                             << "Pa\"pel";
        QTest::newRow("blanks inside") << head + "meu  papel 2026"
                                       << "meu  papel 2026";
        QTest::newRow("all of them") << head + "a,b; c=d #e\"f"
                                     << "a,b; c=d #e\"f";
        // Without quotes a backslash is an ordinary character: the file's \n stays two characters
        // and does not become a line break.
        QTest::newRow("backslashes unquoted") << head + "c:\\papel\\n"
                                              << "c:\\papel\\n";
        QTest::newRow("non-ASCII") << head + "Pão,açúcar"
                                   << "Pão,açúcar";
        // Blanks and tabs around an unquoted value are dropped; keeping them takes quotes, as in
        // the next row.
        QTest::newRow("blanks around the equals sign and at the end")
            << QByteArray("[database]\nrole_password =  Papel2026 \t\n") << "Papel2026";
        QTest::newRow("quoted, keeping blanks at its ends") << head + "\" Papel 2026 \""
                                                            << " Papel 2026 ";
        QTest::newRow("quoted, with escapes") << head + "\"diz \\\"oi\\\"; c:\\\\x\\y\""
                                              << "diz \"oi\"; c:\\x\\y";
        QTest::newRow("Windows line ends")
            << QByteArray("[database]\r\nrole_password=Pa,pel\r\n") << "Pa,pel";
        // A key written in full as section/name is accepted before any section header.
        QTest::newRow("key outside a section")
            << QByteArray("database/role_password=Pa;pel\n") << "Pa;pel";
        // The same key in a comment or in another section must not be picked up.
        QTest::newRow("comments and other sections")
            << QByteArray("; role_password=no\n# x\n[other]\nrole_password=no\n[database]\n"
                          "role_password=Pa,pel\n")
            << "Pa,pel";
    }
    // Tests reading and writing with the same passwords. The row with blanks at its ends is the
    // telling one: written bare it would be trimmed on reading, so the writer has to quote it.
    void rolePasswordIsReadExactlyAsWritten()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, password);
        QCOMPARE(rolePasswordIn(write(QStringLiteral("exact.ini"), content)), password);

        // What the tools write for that password comes back the same.
        const QString text = withValues(QString(), {{QLatin1String(RolePasswordKey), password}},
                                        QStringLiteral("new.ini"));
        QCOMPARE(rolePasswordIn(write(QStringLiteral("written.ini"), text.toUtf8())), password);
    }

    // Replacing values must leave comments, blank lines and other sections alone, since the file
    // may have been edited by hand.
    void toolsKeepTheOtherLines()
    {
        const QString before = QStringLiteral("; site note\n[other]\nkey=kept\n\n[database]\n"
                                              "driver=QOCI\n# old one\nrole_password=old\n\n"
                                              "[more]\nx=1\n");
        const QString after =
            withValues(before,
                       {{QLatin1String(DriverKey), QStringLiteral("QORADEV")},
                        {QLatin1String(RolePasswordKey), QStringLiteral(" novo ")}},
                       QStringLiteral("t.ini"));
        // Both old lines are gone and the new ones stand together after the section's last
        // remaining line, ahead of the blank line. The driver thus moves below "# old one", and
        // the value with blanks at its ends is quoted.
        QCOMPARE(after, QStringLiteral("; site note\n[other]\nkey=kept\n\n[database]\n"
                                       "# old one\ndriver=QORADEV\nrole_password=\" novo \"\n\n"
                                       "[more]\nx=1\n"));
        // An empty text gets the section header as well as the key.
        QCOMPARE(withValues(QString(), {{QLatin1String(DriverKey), QStringLiteral("QOCI")}},
                            QStringLiteral("t.ini")),
                 QStringLiteral("[database]\ndriver=QOCI\n"));
    }

    void refusedFilesAreNamedWithTheReason_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("reason");
        // A valid file, so rows built on it fail for the reason they name; its password is also
        // the word that must not turn up in a message.
        const QByteArray good = "[database]\nrole_password=segredo\n";
        QTest::newRow("readable by others") << "file" << good << 0644 << "outros usuários";
        QTest::newRow("readable by the group") << "file" << good << 0640 << "outros usuários";
        QTest::newRow("writable by the group") << "file" << good << 0620 << "outros usuários";
        QTest::newRow("owned by another user") << "other owner" << good << 0600 << "pertence";
        QTest::newRow("missing") << "missing" << good << 0600 << "não existe";
        QTest::newRow("a folder") << "folder" << good << 0700 << "não é um arquivo comum";
        QTest::newRow("a FIFO") << "fifo" << good << 0600 << "não é um arquivo comum";
        // The byte FF cannot occur in UTF-8, so the file is refused instead of being read with a
        // replacement character.
        QTest::newRow("not UTF-8")
            << "file" << QByteArray("[database]\nrole_password=\xff\n") << 0600 << "UTF-8";
        QTest::newRow("a line that is no setting")
            << "file" << QByteArray("[database]\nrole_password\n") << 0600 << "chave=valor";
        // Neither value wins: a repeated key is an error, because choosing one could hide a
        // mistake in editing.
        QTest::newRow("a setting given twice")
            << "file" << QByteArray("[database]\nrole_password=segredo\nrole_password=outro\n")
            << 0600 << "duas vezes";
        QTest::newRow("no role password")
            << "file" << QByteArray("[database]\ndriver=QORADEV\n") << 0600 << "Falta";
        // One long line past the bound, and a file of many short lines.
        QTest::newRow("a line past 1 MiB")
            << "file" << good + QByteArray(1024 * 1024, 'x') << 0600 << "1 MiB";
        QByteArray lines = good;
        // Stops at the first comment line that takes the text past 1 MiB. Each line is valid by
        // itself, so the size is the sole reason to refuse. In the row above, 33 bytes of good
        // settings plus 1,048,576 make 1,048,609, and the size must be reported before the line's
        // missing equals sign.
        while (lines.size() <= 1024 * 1024)
            lines += "; um comentário\n";
        QTest::newRow("many lines past 1 MiB") << "file" << lines << 0600 << "1 MiB";
    }
    // Builds one kind of unusable file under a fixed name and expects a message with the reason
    // and the path. The kind "missing" matches no branch, so nothing is created for it.
    void refusedFilesAreNamedWithTheReason()
    {
        QFETCH(QString, kind);
        QFETCH(QByteArray, content);
        QFETCH(int, mode);
        QFETCH(QString, reason);
        QString path = m_dir.filePath(QStringLiteral("refused.ini"));
        QFile::remove(path);
        // An earlier row may have left a folder, which QFile::remove does not delete; when there
        // is none, the failed rmdir is harmless.
        QDir(m_dir.path()).rmdir(QStringLiteral("refused.ini"));
        if (kind == QLatin1String("file")) {
            write(QStringLiteral("refused.ini"), content, mode_t(mode));
        } else if (kind == QLatin1String("other owner")) {
            if (::geteuid() != 0)
                QSKIP("giving a file to another user needs root");
            write(QStringLiteral("refused.ini"), content, mode_t(mode));
            // Root can read the file whatever its owner and mode, so the refusal has to come from
            // comparing the owner.
            QCOMPARE(::chown(QFile::encodeName(path).constData(), 65534, 65534), 0);
        } else if (kind == QLatin1String("folder")) {
            QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("refused.ini")));
        } else if (kind == QLatin1String("fifo")) {
            // An ordinary open for reading would wait here for a writer that does not come, so the
            // file's type has to be noticed without such an open.
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        }
        try {
            rolePasswordIn(path);
            QFAIL("the file was accepted");
        } catch (const data::DataError &e) {
            QVERIFY2(e.message().contains(reason), qPrintable(e.message()));
            QVERIFY2(e.message().contains(path), qPrintable(e.message()));
            // Several refused files hold a readable password, and the message must not quote it.
            QVERIFY(!e.message().contains(QLatin1String("segredo")));
        }
    }

    // Files are added from the weakest place to the strongest: library folder, system folder, user
    // folder. Each new one must take over from those already there.
    void searchOrder()
    {
        QTemporaryDir user, system, library;
        const Places places{QString(), user.path(), system.path(), library.path()};
        const auto at = [](const QTemporaryDir &folder) {
            return folder.filePath(QLatin1String(FileName));
        };
        // No file anywhere gives an empty result, not an error.
        QVERIFY(!locate(places));
        // An empty file is enough, because locating looks at presence and does not judge the
        // content.
        const auto put = [](const QString &path) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
        };
        put(at(library));
        QCOMPARE(locate(places)->origin, Origin::BesideLibrary);
        put(at(system));
        QCOMPARE(locate(places)->path, at(system));
        QCOMPARE(locate(places)->origin, Origin::SystemFolder);
        put(at(user));
        QCOMPARE(locate(places)->path, at(user));
        QCOMPARE(locate(places)->origin, Origin::UserFolder);

        // The variable names the only file, even one that is missing.
        const QString named = user.filePath(QStringLiteral("missing.ini"));
        const Places withVariable{named, user.path(), system.path(), library.path()};
        QCOMPARE(candidates(withVariable).size(), 1);
        // The user, system and library folders are left out although files exist there, so a
        // mistyped path is noticed instead of another file being used quietly.
        QCOMPARE(locate(withVariable)->path, named);

        // A file that cannot be used is reported, not passed over.
        QFile::remove(at(user));
        // Makes a link to a target that does not exist. A plain existence test follows the link
        // and would fall through to the system file, so the link itself has to count as found.
        QVERIFY(QFile::link(user.filePath(QStringLiteral("gone")), at(user)));
        QCOMPARE(locate(places)->path, at(user));

        const QByteArray home = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(user.path()));
        // The library folder is derived from the path passed in; the library itself need not
        // exist. The environment is changed just for this call and put back before the checks.
        const Places current = Places::current(library.filePath(QStringLiteral("libX.so")));
        qputenv("XDG_CONFIG_HOME", home);
        QCOMPARE(current.userFolder, user.path());
        QCOMPARE(current.systemFolder, QStringLiteral("/etc"));
        QCOMPARE(current.libraryFolder, library.path());
    }

    // A refused system file is answered with the way to share it: root's,
    // the users' group, 0640 (a root-only 0600 file locks the users out).
    void systemFileMayBeSharedWithItsGroup_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("asSystemFile");
        QTest::addColumn<bool>("asAnotherUser");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("system file readable by the group") << 0640 << true << false << true;
        QTest::newRow("system file writable by the group") << 0660 << true << false << false;
        QTest::newRow("system file readable by others") << 0644 << true << false << false;
        // Others may read although the group may not, so looking at the group bits alone would
        // miss this case.
        QTest::newRow("system file others may read only") << 0604 << true << false << false;
        // Asked as another user, because root itself could read the file.
        QTest::newRow("system file root alone reads") << 0600 << true << true << false;
        // The same 0640 that a system file may have is refused here: the origin decides, not the
        // mode alone.
        QTest::newRow("user's file readable by the group") << 0640 << false << false << false;
    }
    void systemFileMayBeSharedWithItsGroup()
    {
        QFETCH(int, mode);
        QFETCH(bool, asSystemFile);
        QFETCH(bool, asAnotherUser);
        QFETCH(bool, accepted);
        if (::geteuid() != 0)
            QSKIP("the files made here belong to root only when the test runs as root");
        // A folder any user may pass through, as /etc.
        QVERIFY(::chmod(QFile::encodeName(m_dir.path()).constData(), 0755) == 0);
        const QString path =
            write(QStringLiteral("shared.ini"), "[database]\nrole_password=x\n", mode_t(mode));
        // The origin is stated by hand, so a file in the temporary folder can be judged as if it
        // came from the system folder.
        const Location where{path, asSystemFile ? Origin::SystemFolder : Origin::UserFolder};
        const uid_t nobody = 65534;
        // Changes the effective user alone, which lets the process return to root afterwards. The
        // folder was opened to 0755 above because a temporary folder admits its owner only, and
        // the refusal would otherwise concern the folder, not the file.
        if (asAnotherUser)
            QVERIFY(::seteuid(nobody) == 0);
        // The answer is kept and checked after root is back, so a failing check on it cannot leave
        // the following tests running as the other user.
        const QString why = refusal(where);
        if (asAnotherUser)
            QVERIFY(::seteuid(0) == 0);
        // An empty text means the file is accepted; otherwise it holds the reason, which is
        // printed if the row fails.
        QVERIFY2(why.isEmpty() == accepted, qPrintable(why));
        // An accepted file must also be readable, and a refused system file must come with the
        // commands that repair it. For a refused user file no such advice is checked.
        if (accepted)
            QCOMPARE(read(where).rolePassword, std::optional<QString>(QStringLiteral("x")));
        else if (asSystemFile)
            QVERIFY2(why.contains(QLatin1String("sudo chown root:")) &&
                         why.contains(QStringLiteral("sudo chmod 640 ") + path),
                     qPrintable(why));
    }
};

QTEST_GUILESS_MAIN(tst_ModuleSettings)
#include "tst_ModuleSettings.moc"
