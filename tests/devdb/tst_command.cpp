// The devdb command as developers and support use it: create a demo
// database, then run statements on it as the module would, with errors that
// carry Oracle's code and a non-zero exit.
#include "HandFixture.h"
#include "Terminal.h"
#include "devdb/DemoDatabase.h"
#include "devdb/DevdbCommand.h"
#include "devdb/DevdbError.h"
#include "devdb/SqlConsole.h"
#include "reports/ModuleStatements.h"
#include "session/ModuleSettings.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextStream>
#include <QtTest>
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

// Tests the devdb command at three levels: most tests call runDevdb in the test's own process,
// those that need a signal or a terminal start the built program, and a few call single functions
// for parameters, fields and demo databases. initTestCase builds one hand-written database and one
// private settings file in a temporary folder, and later tests log on to them as ANA through
// asAna. Tests that create databases use files of their own. The rows expected from the
// hand-written database follow from the data in HandFixture.h, so a change there changes results
// here.
class tst_Command : public QObject
{
    Q_OBJECT

private:
    // The folder and all that the tests put in it are removed when this object is destroyed.
    QTemporaryDir m_dir;
    QString m_hand; // the hand-made plant
    // An INI file that holds the fixture's role password and that only its owner may read; filled
    // in initTestCase.
    QString m_settings;

    // Ana's password in a file of the given mode.
    QString fifo() const
    {
        const QString path = m_dir.filePath(QStringLiteral("password.fifo"));
        ::mkfifo(QFile::encodeName(path).constData(), 0600);
        return path;
    }

    QString passwordFile(int mode) const
    {
        // The mode is part of the name in octal, so 0600 gives ana-600.password and 0640 gives
        // ana-640.password. Tests that ask for different modes therefore never change each other's
        // file, and a repeated call with the same mode writes the same content again.
        const QString path = m_dir.filePath(QStringLiteral("ana-%1.password").arg(mode, 0, 8));
        QFile file(path);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        // The line break is there as an editor or echo would leave it. passwordFromAPrivateFile
        // logs on with such a file, so the command must not count the break as part of the
        // password.
        file.write(handFixture::AnaPassword.toUtf8() + '\n');
        file.close();
        ::chmod(QFile::encodeName(path).constData(), mode_t(mode));
        return path;
    }

    // What one run of the command gave: its exit status and the text of each output stream, kept
    // apart so that a test can demand that one of them stays empty.
    struct Result
    {
        int status;
        QString out;
        QString err;
    };

    // Runs the command without starting a process: the program's name goes first, as in argv, the
    // two streams write into the result's strings, and the returned value stands where the exit
    // status would be. Tests that need a real process use DEVDB_PROGRAM instead.
    static Result devdb(const QStringList &arguments)
    {
        Result r;
        QTextStream out(&r.out), err(&r.err);
        r.status = devdb::runDevdb(QStringList{QStringLiteral("devdb")} + arguments, out, err);
        out.flush();
        err.flush();
        return r;
    }

    // Arguments for a statement on the hand-written database as ANA, who sees companies 1 and 2.
    // The caller adds the role password or settings, other options and, last, the statement. The
    // password is already given here, so a test that needs another way to give it must write out
    // its own list.
    QStringList asAna(const QStringList &more) const
    {
        return QStringList{QStringLiteral("sql"),        m_hand,
                           QStringLiteral("--user"),     QStringLiteral("ana"),
                           QStringLiteral("--password"), handFixture::AnaPassword} +
               more;
    }

private slots:
    // Qt Test runs this before the other test functions and their _data functions, so those may
    // already use m_hand and m_settings. If a check fails here, the tests that follow are not run.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_hand = m_dir.filePath(QStringLiteral("hand.db"));
        handFixture::build(m_hand);
        m_settings = m_dir.filePath(QStringLiteral("hand.ini"));
        // The QSettings object is a temporary: it is destroyed at the end of this statement and
        // writes the file then, so the file is there when its permissions are set next.
        QSettings(m_settings, QSettings::IniFormat)
            .setValue(QStringLiteral("database/role_password"), handFixture::RolePassword);
        // Without this the file might keep a group or world read bit from the umask, and the
        // command would refuse it with status 1, as settingsOthersCanReadAreRefused shows.
        QVERIFY(QFile::setPermissions(m_settings, QFile::ReadOwner | QFile::WriteOwner));
    }

    void createThenQueryTheDemoDatabase()
    {
        const QString file = m_dir.filePath(QStringLiteral("demo.db"));
        const QString settings = m_dir.filePath(QStringLiteral("module.ini"));
        // Two days of 50 lots keep the build short, and the fixed last day keeps it from depending
        // on the date of the run.
        const Result made = devdb({QStringLiteral("create"), file, QStringLiteral("--settings"),
                                   settings, QStringLiteral("--days"), QStringLiteral("2"),
                                   QStringLiteral("--lots-per-day"), QStringLiteral("50"),
                                   QStringLiteral("--last-day"), QStringLiteral("2026-12-14")});
        QCOMPARE(made.status, 0);
        QCOMPARE(made.err, QString());
        QVERIFY(made.out.contains(QLatin1String("database/role_password")));
        const QString rolePassword = QSettings(settings, QSettings::IniFormat)
                                         .value(QStringLiteral("database/role_password"))
                                         .toString();
        // Checked before the next line because contains() is true for an empty string: a missing
        // password would otherwise be reported as a printed one.
        QVERIFY(!rolePassword.isEmpty());
        QVERIFY2(!made.out.contains(rolePassword), "the role password is never printed");
        // The demo user's password is known only from the command's output, so the test takes it
        // from the text between "senha " and the next space. A change to that message breaks the
        // log-on below.
        const auto demo =
            QRegularExpression(QStringLiteral("Usuário DEMO, senha (\\S+) ")).match(made.out);
        QVERIFY2(demo.hasMatch(), qPrintable(made.out));

        // The module's way: role password from the settings, company 1.
        const Result lines =
            devdb({QStringLiteral("sql"), file, QStringLiteral("--user"), QStringLiteral("demo"),
                   QStringLiteral("--password"), demo.captured(1), QStringLiteral("--settings"),
                   settings, QStringLiteral("--company"), QStringLiteral("1"),
                   QString::fromUtf8(moduleStatements::ProductionLines)});
        QCOMPARE(lines.err, QString());
        QCOMPARE(lines.status, 0);
        // All three companies' lines are expected though company 1 is set. The chosen company
        // changes only the order column: 1 for its own line and 2 for the others.
        QCOMPARE(lines.out,
                 QStringLiteral("ID_LINHA_PRODUCAO\tCODIGO_EMPRESA\tDESCRICAO\tCAMPO_ORDEM\n"
                                "1\t1\tMIÚDOS - SALA 1\t1\n"
                                "2\t2\tMIÚDOS - SALA 2\t2\n"
                                "3\t3\tMIÚDOS - SALA 3\t2\n"));

        // A second create on the same file changes nothing.
        const QByteArray before = [&] {
            // The file is closed when the lambda returns, so the test does not hold it open while
            // the second create runs. If it could not be opened, the empty array differs from the
            // bytes read at the end and the test fails.
            QFile f(file);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        // The settings path is a new one, so the last check can tell that a refused create writes
        // no settings file either.
        const Result again = devdb({QStringLiteral("create"), file, QStringLiteral("--settings"),
                                    m_dir.filePath(QStringLiteral("other.ini"))});
        QCOMPARE(again.status, 1);
        QVERIFY2(again.err.contains(QStringLiteral("já existe")), qPrintable(again.err));
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
        QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("other.ini"))));
    }

    void settingsGoBesideTheDatabaseByDefault()
    {
        const QString file = m_dir.filePath(QStringLiteral("plain.db"));
        const Result made =
            devdb({QStringLiteral("create"), file, QStringLiteral("--days"), QStringLiteral("1"),
                   QStringLiteral("--lots-per-day"), QStringLiteral("10")});
        QCOMPARE(made.status, 0);
        // The default name is the whole database name with .ini added, here plain.db.ini and not
        // plain.ini.
        const QString settings = file + QStringLiteral(".ini");
        QVERIFY2(made.out.contains(settings), qPrintable(made.out));
        // The mask keeps just the two read bits for group and others, and neither may be set: mode
        // 0600 leaves nothing, while 0640 would leave ReadGroup and fail.
        QCOMPARE(QFile::permissions(settings) & (QFile::ReadGroup | QFile::ReadOther),
                 QFile::Permissions());
        QVERIFY(!QSettings(settings, QSettings::IniFormat)
                     .value(QStringLiteral("database/role_password"))
                     .toString()
                     .isEmpty());
    }

    void rowsAreTabSeparatedWithAHeader()
    {
        const Result r = devdb(asAna({QStringLiteral("--role-password"), handFixture::RolePassword,
                                      QString::fromUtf8(moduleStatements::ClassificationLegend)}));
        QCOMPARE(r.err, QString());
        QCOMPARE(r.status, 0);
        // Two of the fixture's three 'P' destinations appear; PX, which has neither classification
        // nor limit, gives no row. The PH text is made in the session and has the Brazilian
        // decimal comma, 5,8, while the number column is written by the console with a point, 5.8.
        QCOMPARE(r.out, QStringLiteral("CLASSIFICACAO_RASTREABILIDADE\tDESCRICAO\tPH\tLIMITE_PH\n"
                                       "A\tA - LISTA A\t<= 5,8\t5.8\n"
                                       "B\tB - LISTA B\t<= 6\t6\n"));
    }

    void namedParametersAreBound()
    {
        // The date is given as the day first, so 10/12/2026 is 10 December, the fixture's day. The
        // names are given in upper and lower case, and both must reach their placeholders.
        const Result r =
            devdb(asAna({QStringLiteral("--role-password"), handFixture::RolePassword,
                         QStringLiteral("--param"), QStringLiteral("ID_LINHA_PRODUCAO=11"),
                         QStringLiteral("--param"), QStringLiteral("data_abate=10/12/2026"),
                         QStringLiteral("--param"), QStringLiteral("filtrar_destinos=0"),
                         QString::fromUtf8(moduleStatements::CondemnationSummary)}));
        QCOMPARE(r.err, QString());
        QCOMPARE(r.out,
                 QStringLiteral(
                     "CODIGO_PRODUTO\tDESCRICAO_PRODUTO\tDESCRICAO_CONDENACAO\tPESO\tQUANTIDADE\n"
                     "501\tFÍGADO\tABSCESSO\t18\t18\n"));
    }

    // Help is asked for before or after the command, and is no error.
    void helpIsUsage_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("alone") << QStringList{"--help"};
        QTest::newRow("as a command") << QStringList{"help"};
        QTest::newRow("after create") << QStringList{"create", "--help"};
        // Help must win even when a file name has already been read; the check at the end of
        // helpIsUsage makes sure that x.db was not created.
        QTest::newRow("after create and its file") << QStringList{"create", "x.db", "-h"};
        QTest::newRow("after sql") << QStringList{"sql", "--help"};
    }

    void helpIsUsage()
    {
        QFETCH(QStringList, arguments);
        const Result r = devdb(arguments);
        QCOMPARE(r.status, 0);
        QCOMPARE(r.err, QString());
        QVERIFY2(r.out.startsWith(QLatin1String("uso: devdb create")), qPrintable(r.out));
        QVERIFY(!QFileInfo::exists(QStringLiteral("x.db")));
    }

    void errorsExitNonZero_data()
    {
        QTest::addColumn<QStringList>("arguments");
        // Status 2 is for arguments the command cannot accept, such as a missing option or a value
        // of the wrong kind; status 1 is for a well-formed command that fails when it runs, such
        // as a refused log-on or an unreadable file.
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        const QString role = QStringLiteral("--role-password");
        const QString pw = handFixture::RolePassword;
        const QString legend = QString::fromUtf8(moduleStatements::ClassificationLegend);
        QTest::newRow("wrong log-on")
            << QStringList{"sql", "DB", "--user", "ana", "--password", "x", legend} << 1
            << "ORA-01017";
        QTest::newRow("wrong role password")
            << asAna({role, QStringLiteral("nope"), legend}) << 1 << "ORA-01979";
        // ANA was created with companies 1 and 2, so the role is granted and it is the choice of
        // company 3 that fails.
        QTest::newRow("company the user may not see")
            << asAna({role, pw, QStringLiteral("--company"), QStringLiteral("3"), legend}) << 1
            << "ORA-20002";
        // Neither a role password nor settings are given, so the log-on works but the role is not
        // set, and the tables look as if they did not exist.
        QTest::newRow("no role: tables invisible") << asAna({legend}) << 1 << "ORA-00942";
        QTest::newRow("syntax error")
            << asAna({role, pw, QStringLiteral("select from dual")}) << 1 << "ORA-00936";
        QTest::newRow("unknown column")
            << asAna({role, pw, QStringLiteral("select nada from dual")}) << 1 << "ORA-00904";
        QTest::newRow("no such database")
            << QStringList{"sql", "missing.db", "--user", "ana", "--password", "x", legend} << 1
            << "não existe";
        QTest::newRow("no user") << QStringList{"sql", "DB", "--password", "x", legend} << 2
                                 << "--user";
        QTest::newRow("parameter without a value")
            << asAna({QStringLiteral("--param"), QStringLiteral("x"), legend}) << 2 << "nome=valor";
        QTest::newRow("parameter of the wrong kind")
            << asAna({QStringLiteral("--param"), QStringLiteral("d:date=amanhã"), legend}) << 2
            << "não é uma data";
        QTest::newRow("both role password and settings")
            << asAna({role, pw, QStringLiteral("--settings"), QStringLiteral("x.ini"), legend}) << 2
            << "não os dois";
        QTest::newRow("no statement") << asAna({}) << 2 << "Número errado";
        QTest::newRow("password and password file")
            << asAna({QStringLiteral("--password-file"), passwordFile(0600), legend}) << 2
            << "não os dois";
        // Mode 0640 lets the group read the password. The settings file is a good one, so the
        // password file is the only thing left to refuse.
        QTest::newRow("password file others may read")
            << QStringList{"sql",
                           "DB",
                           "--user",
                           "ana",
                           "--password-file",
                           passwordFile(0640),
                           "--settings",
                           m_settings,
                           legend}
            << 1 << "pode ser lido ou alterado por outros";
        QTest::newRow("no password file") << QStringList{"sql",
                                                         "DB",
                                                         "--user",
                                                         "ana",
                                                         "--password-file",
                                                         m_dir.filePath("missing.password"),
                                                         legend}
                                          << 1 << "Não foi possível ler o arquivo de senha";
        // A FIFO would block the job forever on its opening.
        for (const auto &[name, file] :
             {std::pair{"password file is a FIFO", fifo()},
              std::pair{"password file is a device", QStringLiteral("/dev/null")},
              std::pair{"password file is a folder", m_dir.path()}})
            QTest::newRow(name)
                << QStringList{"sql", "DB",         "--user",   "ana", "--password-file",
                               file,  "--settings", m_settings, legend}
                << 1 << "não é um arquivo comum";
        QTest::newRow("unknown command") << QStringList{"drop", "DB"} << 2 << "desconhecido";
        QTest::newRow("days out of range")
            << QStringList{"create", "new.db", "--days", "0"} << 2 << "--days";
    }

    void errorsExitNonZero()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, message);
        // The rows write DB for the path of the hand-written database. The anchors limit the
        // change to arguments that are exactly DB, so a statement or path that merely contains
        // those letters stays as it is.
        arguments.replaceInStrings(QRegularExpression(QStringLiteral("^DB$")), m_hand);
        const Result r = devdb(arguments);
        QCOMPARE(r.status, status);
        // A failed run must leave standard output empty, so that a script which reads it never
        // takes a header or part of a result for an answer.
        QCOMPARE(r.out, QString());
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
    }

    // Like the module, the console takes the role password only from a
    // settings file that no one else may read.
    void passwordFromAPrivateFile()
    {
        const Result r = devdb({QStringLiteral("sql"), m_hand, QStringLiteral("--user"),
                                QStringLiteral("ana"), QStringLiteral("--password-file"),
                                passwordFile(0600), QStringLiteral("--settings"), m_settings,
                                QString::fromUtf8(moduleStatements::ClassificationLegend)});
        QVERIFY2(r.status == 0, qPrintable(r.err));
        QVERIFY(r.out.contains(QStringLiteral("LISTA A")));
    }

    // At a terminal the password is asked for and not shown; a script that
    // pipes the statement in must give the password in a file.
    void interruptedCreateLeavesNothing_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("Ctrl+C") << int(SIGINT);
        QTest::newRow("a stopped job") << int(SIGTERM);
        QTest::newRow("a closed terminal") << int(SIGHUP);
    }
    // A build stopped half-way leaves neither the database nor its
    // temporary file (nor SQLite's journal) in the folder.
    void interruptedCreateLeavesNothing()
    {
        QFETCH(int, signal);
        // A folder for this run alone, so that the wait below sees only files made by create and
        // the last check can demand an empty folder.
        QTemporaryDir dir;
        QProcess create;
        // A signal needs a real process, since sent to runDevdb here it would stop the test
        // itself. The 1500 days make the build long enough to be interrupted.
        create.start(QStringLiteral(DEVDB_PROGRAM),
                     {QStringLiteral("create"), dir.filePath(QStringLiteral("big.db")),
                      QStringLiteral("--settings"), dir.filePath(QStringLiteral("big.ini")),
                      QStringLiteral("--days"), QStringLiteral("1500")});
        QVERIFY(create.waitForStarted());
        // Until the temporary database is there, and a little more.
        QElapsedTimer clock;
        clock.start();
        // Hidden files count too, because the temporary database may have a hidden name. The wait
        // ends after 30 seconds even if no file appears.
        while (QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty() &&
               clock.elapsed() < 30000)
            QTest::qWait(10);
        QTest::qWait(300);
        // Had the build already ended, the signal would hit nothing and the test would prove
        // nothing; a failure here means that the build needs more days.
        QCOMPARE(create.state(), QProcess::Running);
        ::kill(pid_t(create.processId()), signal);
        QVERIFY(create.waitForFinished(60000));
        // QProcess reports CrashExit when a signal ended the process. So the program must clean up
        // and then still die of the signal, rather than exit with a status of its own, and its
        // parent can tell that it was interrupted.
        QCOMPARE(create.exitStatus(), QProcess::CrashExit);
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList());
    }

    void passwordAtATerminal()
    {
        const QStringList arguments{QStringLiteral("sql"),
                                    m_hand,
                                    QStringLiteral("--user"),
                                    QStringLiteral("ana"),
                                    QStringLiteral("--settings"),
                                    m_settings,
                                    QStringLiteral("SELECT SIGLA FROM VELKO_PEC.DESTINO_ABATE "
                                                   "WHERE ID_DESTINO_ABATE = 2")};
        // The password is typed only once the prompt is on the screen, and the prompt repeats the
        // user name as it was given. A run that is killed on timeout has status -1 and fails the
        // next check.
        const terminal::Session s = terminal::run(
            QStringLiteral(DEVDB_PROGRAM), arguments, QProcessEnvironment::systemEnvironment(),
            "Senha de ana: ", handFixture::AnaPassword.toUtf8() + '\n');
        QVERIFY2(s.status == 0, s.screen.constData());
        QVERIFY2(s.screen.contains("CHN"), s.screen.constData());
        // The screen includes whatever the terminal echoes, so the typed password would be found
        // here if the program had left echo on while it read it.
        QVERIFY2(!s.screen.contains(handFixture::AnaPassword.toUtf8()), s.screen.constData());

        // The final "-" makes the command read the statement from standard input, which is now a
        // pipe and cannot also be used to ask for a password. The command must end with a usage
        // error that names the option to use, and not wait.
        QProcess piped;
        piped.start(QStringLiteral(DEVDB_PROGRAM),
                    {QStringLiteral("sql"), m_hand, QStringLiteral("--user"), QStringLiteral("ana"),
                     QStringLiteral("--settings"), m_settings, QStringLiteral("-")});
        piped.write("SELECT 1 X FROM DUAL\n");
        piped.closeWriteChannel();
        QVERIFY(piped.waitForFinished(60000));
        QCOMPARE(piped.exitCode(), 2);
        QVERIFY(piped.readAllStandardError().contains("--password-file"));
    }

    void settingsOthersCanReadAreRefused()
    {
        const QString settings = m_dir.filePath(QStringLiteral("open.ini"));
        {
            // The inner block ends the object's life, which writes the file, before its
            // permissions are changed below.
            QSettings s(settings, QSettings::IniFormat);
            s.setValue(QStringLiteral("database/role_password"), handFixture::RolePassword);
        }
        QFile::setPermissions(settings, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
        const QStringList arguments =
            asAna({QStringLiteral("--settings"), settings,
                   QString::fromUtf8(moduleStatements::ClassificationLegend)});
        // The same arguments run twice and only the file's mode differs between the runs, so the
        // refusal can come from nothing but the group's read bit.
        Result r = devdb(arguments);
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.contains(QLatin1String("chmod 600")), qPrintable(r.err));

        QFile::setPermissions(settings, QFile::ReadOwner | QFile::WriteOwner);
        r = devdb(arguments);
        QCOMPARE(r.err, QString());
        QCOMPARE(r.status, 0);
    }

    // A role password with the characters an INI file might take for
    // syntax: devdb writes it, reads it back exactly, and sends it quoted.
    void rolePasswordWithPunctuationWorksThroughTheSettings()
    {
        devdb::DemoDatabaseOptions o;
        o.file = m_dir.filePath(QStringLiteral("punctuated.db"));
        o.settingsFile = m_dir.filePath(QStringLiteral("punctuated.ini"));
        o.scale.days = 1;
        o.scale.lotsPerDay = 5;
        o.passwordCost = oradev::PasswordCost::Minimum;
        // Spaces at both ends could be trimmed, a bare comma makes QSettings read a list, and a
        // semicolon starts a comment in an INI file. The equals sign and the hash are there for
        // the same kind of mistake.
        o.rolePassword = QStringLiteral(" Pa,pel; de=teste #1 ");
        o.userPassword = QStringLiteral("demo-1");
        devdb::createDemoDatabase(o);
        // Read with the module's own reader and not with QSettings directly, so writer and reader
        // are tested against each other.
        QCOMPARE(ModuleSettings::read(o.settingsFile).rolePassword, o.rolePassword);

        // The value read back must also work in SET ROLE, where spaces and punctuation are
        // accepted only inside quotes.
        const Result r =
            devdb({QStringLiteral("sql"), o.file, QStringLiteral("--user"), QStringLiteral("DEMO"),
                   QStringLiteral("--password"), o.userPassword, QStringLiteral("--settings"),
                   o.settingsFile, QStringLiteral("SELECT COUNT(*) FROM VELKO_PEC.DESTINO_ABATE")});
        QCOMPARE(r.err, QString());
        QCOMPARE(r.status, 0);
    }

    void parameterKinds_data()
    {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("whole number") << "n=12" << QVariant(qlonglong(12));
        QTest::newRow("decimal with a point") << "n=1.5" << QVariant(1.5);
        QTest::newRow("ISO date") << "n=2026-12-10" << QVariant(QDate(2026, 12, 10));
        QTest::newRow("Brazilian date") << "n=10/12/2026" << QVariant(QDate(2026, 12, 10));
        QTest::newRow("text") << "n=UE" << QVariant(QStringLiteral("UE"));
        // A kind after the colon overrides the guess made from the value's form: as text, 007
        // keeps its zeros.
        QTest::newRow("text kind keeps leading zeros")
            << "n:text=007" << QVariant(QStringLiteral("007"));
        // The number kind gives a double even for a whole value, where a plain n=12 gives a 64-bit
        // integer.
        QTest::newRow("number kind") << "n:number=3" << QVariant(3.0);
        // Only the first equals sign separates name and value; n=a=b gives the name n and the
        // value a=b.
        QTest::newRow("value with an equals sign") << "n=a=b" << QVariant(QStringLiteral("a=b"));
    }

    void parameterKinds()
    {
        QFETCH(QString, argument);
        QFETCH(QVariant, expected);
        const auto [name, value] = devdb::parseParameter(argument);
        QCOMPARE(name, QStringLiteral("n"));
        // The types are compared on their own because QVariant counts numbers of different types
        // as equal: a whole 3 equals 3.0, so the next line alone would not notice the wrong kind.
        QCOMPARE(value.typeId(), expected.typeId());
        QCOMPARE(value, expected);
    }

    void fieldsStayOnTheirLine_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("null") << QVariant(QMetaType(QMetaType::QString)) << "";
        // Tab and line break separate fields and rows, so inside a value they are written as \t
        // and \n. The backslash is doubled, so that a real one cannot be taken for the start of
        // such a pair.
        QTest::newRow("tab, line break and backslash")
            << QVariant(QStringLiteral("a\tb\nc\\d")) << "a\\tb\\nc\\\\d";
        // Adding weights in binary leaves a tail such as 58.364000000000004; the field must show
        // 58.364.
        QTest::newRow("sum of weights") << QVariant(58.364000000000004) << "58.364";
        QTest::newRow("date") << QVariant(QDateTime(QDate(2026, 12, 10), QTime(0, 0)))
                              << "2026-12-10 00:00:00";
        // The length is given because the bytes contain zeros: without it QByteArray would stop at
        // the first one and hold 2 bytes instead of 4.
        QTest::newRow("logo") << QVariant(QByteArray("BM\0\0", 4)) << "(BLOB, 4 bytes)";
    }

    void fieldsStayOnTheirLine()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, expected);
        QCOMPARE(devdb::formatField(value), expected);
    }
};

// Gives the test a main() with a QCoreApplication, which is enough for processes and event waits,
// so no display is needed. The moc file is included after it because the Q_OBJECT class is defined
// in this source file and not in a header.
QTEST_GUILESS_MAIN(tst_Command)
#include "tst_command.moc"
