// The batch report command and the host program as jobs and users run them.
#include "../devdb/HandFixture.h"
#include "../devdb/Terminal.h"
#include "devdb/HostSchema.h"
#include "session/ModuleSettings.h"

#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <csignal>
#include <memory>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

// Starts the built programs as child processes and judges them by exit status, output streams and
// the files they leave. initTestCase builds one small database, a settings file and a password
// file in a temporary folder, and the tests share them; a test that needs damage, bulk or another
// user works on a copy. Most tests assemble arguments with asAna, run them through relatorio, and
// read a PDF back through pdfText, body and detailRows so that two reports can be compared as
// text. Tests that overlap, limit or kill runs drive QProcess themselves.
class tst_RelatorioPdf : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_database;
    QString m_settings;
    QString m_passwordFile;

    struct Run
    {
        // Stays -1 when the program crashed or ran out of time, which matches neither of the
        // statuses 0 and 1 that callers expect, so such a run fails their checks. out and err are
        // then empty too.
        int status = -1;
        QString out;
        QString err;
    };

    // Builds on the caller's own environment, so PATH and library settings still reach the child.
    // The offscreen platform lets Qt draw without a display, and the settings variable points the
    // program at this test's own file instead of one installed on the machine.
    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QLatin1String(ModuleSettings::EnvironmentVariable), m_settings);
        return env;
    }

    // Runs the command to its end and collects what it said. The optional input is the whole of
    // standard input, which is how tests hand over a password when they name no password file.
    Run relatorio(const QStringList &arguments, const QByteArray &input = QByteArray()) const
    {
        QProcess p;
        p.setProcessEnvironment(environment());
        p.start(QStringLiteral(RELATORIO_PDF), arguments);
        p.write(input);
        // Ends standard input, so a program that reads it sees end of file after the given bytes
        // instead of waiting for more until the time limit.
        p.closeWriteChannel();
        Run r;
        // On a timeout the early return destroys the QProcess, and that kills the child, so no
        // stray run goes on writing into the shared folder.
        if (!p.waitForFinished(240000) || p.exitStatus() != QProcess::NormalExit)
            return r;
        r.status = p.exitCode();
        r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
        r.err = QString::fromLocal8Bit(p.readAllStandardError());
        return r;
    }

    // The order matters: several tests overwrite index 1 (the database) or index 3 (the user) in
    // the returned list. Extra arguments go last, so a second --date in them follows the default
    // one, and linesAndDays and batchInputs expect that later value to count.
    QStringList asAna(const QString &output, const QStringList &more = {}) const
    {
        return QStringList{QStringLiteral("--database"),      m_database,
                           QStringLiteral("--user"),          QStringLiteral("ana"),
                           QStringLiteral("--password-file"), m_passwordFile,
                           QStringLiteral("--date"),          QStringLiteral("2026-12-10"),
                           QStringLiteral("--output"),        output} +
               more;
    }

    // The report without its footer, whose issue time differs from run to
    // run; blanks of the layout's columns are folded.
    static QString body(const QString &text)
    {
        QStringList lines;
        for (const QString &line : text.split(QLatin1Char('\n'))) {
            if (line.contains(QLatin1String("MARVENTA Software")))
                continue;
            // simplified() also strips the form feed that pdftotext puts at a page's end, so page
            // breaks leave no mark in the text compared.
            const QString folded = line.simplified();
            if (!folded.isEmpty())
                lines << folded;
        }
        return lines.join(QLatin1Char('\n'));
    }

    // Product rows: they begin with the product code.
    static QStringList detailRows(const QString &text)
    {
        static const QRegularExpression product(QStringLiteral("^50[123] "));
        QStringList rows;
        for (const QString &line : body(text).split(QLatin1Char('\n'))) {
            // Rows after the summary's heading may also begin with a product code; stopping here
            // keeps them out of the count.
            if (line.startsWith(QStringLiteral("Resumo de Condenação")))
                break;
            if (product.match(line).hasMatch())
                rows << line;
        }
        return rows;
    }

    // Turns a PDF into text with each table row on one line, which -layout provides. A failure
    // comes back as text rather than as an empty string, so a caller's comparison fails and prints
    // the reason, and the blank-page check in linesAndDays cannot mistake a failed conversion for
    // an empty page.
    static QString pdfText(const QString &path)
    {
        QProcess p;
        p.start(QStringLiteral("pdftotext"),
                {QStringLiteral("-layout"), path, QStringLiteral("-")});
        if (!p.waitForFinished(60000) || p.exitCode() != 0)
            return QStringLiteral("pdftotext failed: ") + p.readAllStandardError();
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    // The hand database with line 11 given 1,500 products of one lot each,
    // for the European Union and China in turn: some thirty pages, fifteen
    // with either filter. Made once.
    QString longDatabase()
    {
        const QString database = m_dir.filePath(QStringLiteral("long.db"));
        if (QFile::exists(database))
            return database;
        // The copy is filled under another name and renamed at the end, so the existence test
        // above finds only a database whose filling was gone through.
        const QString building = database + QStringLiteral(".building");
        QFile::copy(m_database, building);
        // Both inserts stand in one transaction. For i = 1 the product is 1001 and the lot 100001
        // with destination 103; for i = 2 they are 1002 and 100002 with destination 100. Of the
        // 1,500 lots each destination therefore gets 750. The Catalog is a temporary that is
        // destroyed when this statement ends, before the rename.
        oradev::Catalog(building).execute(QStringLiteral(R"(
BEGIN;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1500)
INSERT INTO "VELKO_VEN.PRODUTO" SELECT 1000 + i, 40000 + i, 'PRODUTO ' || i, 1, 20, 4 FROM n;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1500)
INSERT INTO "VELKO_PCP.LOTE_ENTRADA"
  SELECT 100000 + i, 11, CASE i % 2 WHEN 0 THEN 100 ELSE 103 END, 1000 + i, 4, 10.5,
         '2026-12-10 00:00:00', NULL, NULL, NULL FROM n;
COMMIT;)"));
        QFile::rename(building, database);
        return database;
    }

    // The run's arguments for line 11 of the long database.
    QStringList longReport(const QString &output)
    {
        QStringList a = asAna(output, {QStringLiteral("--line"), QStringLiteral("11")});
        a[1] = longDatabase();
        return a;
    }

private slots:
    // Qt Test runs this once before the other tests. A skip or failure here keeps them all from
    // running, so they may rely on the paths set below.
    void initTestCase()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext (poppler-utils) is not installed");
        QVERIFY(m_dir.isValid());
        m_database = m_dir.filePath(QStringLiteral("hand.db"));
        handFixture::build(m_database);
        m_settings = m_dir.filePath(QStringLiteral("MapeamentoMiudos.ini"));
        // The QSettings object is a temporary: its destructor writes the file at the end of this
        // statement, and the permissions can be set only on a file that exists.
        QSettings(m_settings, QSettings::IniFormat)
            .setValue(QLatin1String(ModuleSettings::RolePasswordKey), handFixture::RolePassword);
        QVERIFY(QFile::setPermissions(m_settings, QFile::ReadOwner | QFile::WriteOwner));
        m_passwordFile = m_dir.filePath(QStringLiteral("ana.password"));
        QFile file(m_passwordFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(handFixture::AnaPassword.toUtf8() + '\n');
        file.close();
        // The command turns down a password file that others may read or change, as
        // passwordSources checks, so without this every run built by asAna could fail under a
        // loose umask.
        QVERIFY(QFile::setPermissions(m_passwordFile, QFile::ReadOwner | QFile::WriteOwner));
    }

    // Each row says how the password is handed over, the mode and owner of the file, the exit
    // status and a piece of the expected error. An empty piece is found in any text, so the rows
    // that succeed put no condition on standard error.
    void passwordSources_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<int>("permissions");
        QTest::addColumn<bool>("othersFile");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("says");
        const int ownerOnly = int(QFile::ReadOwner | QFile::WriteOwner);
        QTest::newRow("private file") << "file" << ownerOnly << false << 0 << "";
        QTest::newRow("file others may read")
            << "file" << int(ownerOnly | QFile::ReadOther) << false << 1
            << "pode ser lido ou alterado por outros";
        QTest::newRow("file the group may change")
            << "file" << int(ownerOnly | QFile::WriteGroup) << false << 1
            << "pode ser lido ou alterado por outros";
        QTest::newRow("another user's file")
            << "file" << ownerOnly << true << 1 << "pertence a outro usuário";
        // Read within a bound: a first line past 1 MiB is no password.
        QTest::newRow("a first line past the bound")
            << "long file" << ownerOnly << false << 1 << "primeira linha passa de 1 MiB";
        QTest::newRow("a long file whose first line is the password")
            << "long tail" << ownerOnly << false << 0 << "";
        // Mode 0 does no harm in this row: the file is still made, but its name is not among the
        // arguments.
        QTest::newRow("first line of standard input") << "stdin" << 0 << false << 0 << "";
        QTest::newRow("both options") << "both" << ownerOnly << false << 1 << "não os dois";
    }
    void passwordSources()
    {
        QFETCH(QString, source);
        QFETCH(int, permissions);
        QFETCH(bool, othersFile);
        QFETCH(int, status);
        QFETCH(QString, says);
        const QString file = m_dir.filePath(QStringLiteral("password.txt"));
        // An earlier row may have left the file with another owner or with no write permission,
        // and opening it for writing could then fail. Deleting it needs only rights on the folder.
        QFile::remove(file);
        {
            // The inner block closes the file, so its bytes are on disk before the mode changes
            // and the command reads it.
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // 1,048,577 bytes without a line end, one more than 1 MiB (1,048,576), so the first
            // line passes the bound by the smallest amount.
            if (source == QLatin1String("long file"))
                f.write(QByteArray((1 << 20) + 1, 'x'));
            else
                f.write(handFixture::AnaPassword.toUtf8() + "\r\n");
            // Three more MiB follow the first line. The file is far over the bound but its first
            // line is not, so a limit on the file's size instead of the line's length would fail
            // this row.
            if (source == QLatin1String("long tail"))
                f.write(QByteArray(3 << 20, 'y'));
        }
        QVERIFY(QFile::setPermissions(file, QFile::Permissions(permissions)));
        if (othersFile) {
            // Skips this row alone; the rows after it still run.
            if (::geteuid() != 0)
                QSKIP("giving a file to another user needs root");
            // The caller is root here, so any other id makes the file somebody else's. Root can
            // read it whatever its mode, which means the refusal has to come from a look at the
            // owner and not from a failed open.
            QVERIFY(::chown(QFile::encodeName(file).constData(), 65534, 65534) == 0);
        }
        const QString output = m_dir.filePath(QStringLiteral("password.pdf"));
        QFile::remove(output);
        QStringList arguments{QStringLiteral("--database"), m_database,
                              QStringLiteral("--user"),     QStringLiteral("ana"),
                              QStringLiteral("--line"),     QStringLiteral("10"),
                              QStringLiteral("--output"),   output};
        QByteArray input;
        // The password goes to standard input in this case alone; in the others the input is empty
        // and the file is named. The \"both\" row then adds --password on top of the file.
        if (source == QLatin1String("stdin"))
            input = handFixture::AnaPassword.toUtf8() + '\n';
        else
            arguments << QStringLiteral("--password-file") << file;
        if (source == QLatin1String("both"))
            arguments << QStringLiteral("--password") << handFixture::AnaPassword;
        const Run r = relatorio(arguments, input);
        QVERIFY2(r.status == status, qPrintable(r.err));
        // The output was deleted before the run, so a file found now is this run's own: a refused
        // password must leave none and an accepted one must leave a report.
        QCOMPARE(QFile::exists(output), status == 0);
        QVERIFY2(r.err.contains(says), qPrintable(r.err));
        // Holds for the sources \"file\" and \"long file\", whose names end that way. When such a
        // file is refused, the message must also give its path.
        if (status != 0 && source.endsWith(QLatin1String("file")))
            QVERIFY2(r.err.contains(file), qPrintable(r.err));
    }

    // At a terminal the password is asked for and what is typed is not shown.
    void promptOnATerminalWithoutEcho()
    {
        const QString output = m_dir.filePath(QStringLiteral("typed.pdf"));
        // The session gets the prompt to expect and the line to type in answer. No password option
        // is given, which leaves the prompt as the way in.
        const terminal::Session s = terminal::run(
            QStringLiteral(RELATORIO_PDF),
            {QStringLiteral("--database"), m_database, QStringLiteral("--user"),
             QStringLiteral("ana"), QStringLiteral("--line"), QStringLiteral("10"),
             QStringLiteral("--output"), output},
            environment(), "Senha de ana: ", handFixture::AnaPassword.toUtf8() + '\n');
        QVERIFY2(s.status == 0, s.screen.constData());
        // The screen holds what the terminal showed, so a typed password that was echoed would
        // turn up in it.
        QVERIFY2(!s.screen.contains(handFixture::AnaPassword.toUtf8()), s.screen.constData());
        QVERIFY(s.screen.contains(output.toUtf8()));
        QVERIFY(QFile::exists(output));
    }

    // Refused lines end with status 1 and a message. A day without rows is no error: it ends with
    // status 0, still writes a file and only adds a remark.
    void linesAndDays_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QStringList>("more");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("says");
        QTest::newRow("one of the user's lines") << "ana" << QStringList{"--line", "10"} << 0 << "";
        QTest::newRow("the first line when none is given") << "ana" << QStringList{} << 0 << "";
        QTest::newRow("line 0")
            << "ana" << QStringList{"--line", "0"} << 1
            << "A linha 0 não está entre as linhas que este usuário pode relatar";
        QTest::newRow("no such line")
            << "ana" << QStringList{"--line", "999"} << 1 << "A linha 999 não está entre as linhas";
        QTest::newRow("a line of a company the user does not see")
            << "ana" << QStringList{"--line", "15"} << 1 << "A linha 15 não está entre as linhas";
        QTest::newRow("an inactive line")
            << "ana" << QStringList{"--line", "13"} << 1 << "A linha 13 não está entre as linhas";
        QTest::newRow("not a number")
            << "ana" << QStringList{"--line", "dez"} << 1 << "--line: \"dez\" não é um número";
        QTest::newRow("a user without offal lines")
            << "beto" << QStringList{} << 1
            << "Este usuário não pode relatar nenhuma linha de produção";
        // asks twice for a date, since the test puts 2026-12-10 first; the row works because the
        // later value counts.
        QTest::newRow("a day without rows")
            << "ana" << QStringList{"--line", "10", "--date", "2026-12-01"} << 0 << "sem linhas";
    }
    void linesAndDays()
    {
        QFETCH(QString, user);
        QFETCH(QStringList, more);
        QFETCH(int, status);
        QFETCH(QString, says);
        const QString output = m_dir.filePath(QStringLiteral("lines.pdf"));
        QFile::remove(output);
        // The password follows the row's user and goes in through standard input, as no password
        // file is named. With the wrong one the run would fail at log-on and never reach the check
        // of lines that the row is about.
        const QByteArray password =
            (user == QLatin1String("ana") ? handFixture::AnaPassword : handFixture::BetoPassword)
                .toUtf8() +
            '\n';
        QStringList arguments{QStringLiteral("--database"), m_database,
                              QStringLiteral("--user"),     user,
                              QStringLiteral("--date"),     QStringLiteral("2026-12-10"),
                              QStringLiteral("--output"),   output};
        const Run r = relatorio(arguments + more, password);
        QVERIFY2(r.status == status, qPrintable(r.err));
        QCOMPARE(QFile::exists(output), status == 0);
        // An empty piece would be found in any text, so rows without a message check the opposite:
        // the remark about a day without rows must not appear.
        if (says.isEmpty())
            QVERIFY2(!r.err.contains(QLatin1String("sem linhas")), qPrintable(r.err));
        else
            QVERIFY2(r.err.contains(says), qPrintable(r.err));
        if (status != 0)
            return;
        // On success standard output holds the path of the file written and nothing more, so a
        // calling script can use it as it is.
        QCOMPARE(r.out.trimmed(), output);
        const QString text = pdfText(output);
        if (says == QLatin1String("sem linhas"))
            QVERIFY2(text.trimmed().isEmpty(), qPrintable(text)); // the blank page
        else
            QVERIFY2(text.contains(QStringLiteral("Total")), qPrintable(text));
    }

    // A day without rows: the spreadsheet still holds the report's title and
    // what was asked (line and day), and the job says it has only that.
    void aSheetWithoutRowsHasItsHeader()
    {
        const QString output = m_dir.filePath(QStringLiteral("vazio.xlsx"));
        QFile::remove(output);
        const Run r = relatorio({QStringLiteral("--database"), m_database, QStringLiteral("--user"),
                                 QStringLiteral("ana"), QStringLiteral("--line"),
                                 QStringLiteral("10"), QStringLiteral("--date"),
                                 QStringLiteral("2026-12-01"), QStringLiteral("--output"), output},
                                handFixture::AnaPassword.toUtf8() + '\n');
        QVERIFY2(r.status == 0, qPrintable(r.err));
        QVERIFY2(r.err.contains(QStringLiteral("sem linhas")) &&
                     r.err.contains(QStringLiteral("só o cabeçalho")),
                 qPrintable(r.err));
        QProcess p;
        // Reads the sheet with openpyxl, independent of the code that wrote it. Each sheet row
        // becomes one line of its non-empty cells joined by \" | \"; a row with no values prints
        // an empty line, which the split below drops, so the indexes count only rows that hold
        // something.
        p.start(QStringLiteral("/usr/bin/python3"),
                {QStringLiteral("-c"),
                 QStringLiteral(
                     "import sys, openpyxl\n"
                     "ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]\n"
                     "for row in ws.iter_rows():\n"
                     "    print(' | '.join(str(c.value) for c in row if c.value is not None))\n"),
                 output});
        QVERIFY(p.waitForFinished(60000));
        QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
        const QStringList lines =
            QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        // value() yields an empty string for an index past the end, so a sheet with too few rows
        // fails the comparison instead of stopping the test program.
        QCOMPARE(lines.value(0), QStringLiteral("Mapeamento de Miúdos"));
        QCOMPARE(lines.value(1), QStringLiteral("Linha Produção: | 10 - MIÚDOS B"));
        // openpyxl returns a date cell as a Python datetime, and its text form carries the time of
        // midnight.
        QCOMPARE(lines.value(2), QStringLiteral("Data do Abate: | 2026-12-01 00:00:00"));
    }

    // Reports with different destination filters at the same moment, on one
    // database another session keeps writing to (its own key list under the
    // same key, lots of another line): each PDF holds its own filter's rows.
    void concurrentReportsKeepTheirOwnFilters()
    {
        // UE and CHN come twice, so runs with equal filters overlap as well as runs with different
        // ones.
        const QStringList filters{QStringLiteral("UE"),     QStringLiteral("CHN"),
                                  QStringLiteral("UE,CHN"), QStringLiteral("RUS"),
                                  QStringLiteral("CHN"),    QStringLiteral("UE")};
        const QMap<QString, QString> names{{QStringLiteral("UE"), QStringLiteral("UNIÃO EUROPEIA")},
                                           {QStringLiteral("CHN"), QStringLiteral("CHINA")},
                                           {QStringLiteral("RUS"), QStringLiteral("RÚSSIA")}};

        // Alone, each filter keeps exactly the unfiltered report's rows of its destinations.
        const QString all = m_dir.filePath(QStringLiteral("all.pdf"));
        QCOMPARE(relatorio(asAna(all, {QStringLiteral("--line"), QStringLiteral("10")})).status, 0);
        const QStringList allRows = detailRows(pdfText(all));
        QCOMPARE(allRows.size(), 6);
        QMap<QString, QString> alone;
        // Makes the reference text for each distinct filter, four for the six entries. The
        // expected rows are taken from the unfiltered report in its own order, so this checks
        // order as well as choice; a row belongs to a code when it ends with that destination's
        // printed name.
        for (const QString &filter : filters) {
            if (alone.contains(filter))
                continue;
            const QString path = m_dir.filePath(QStringLiteral("alone-%1.pdf").arg(filter));
            const Run r = relatorio(asAna(path, {QStringLiteral("--line"), QStringLiteral("10"),
                                                 QStringLiteral("--destinations"), filter}));
            QVERIFY2(r.status == 0, qPrintable(r.err));
            alone.insert(filter, body(pdfText(path)));
            QStringList expected;
            for (const QString &row : allRows) {
                for (const QString &code : filter.split(QLatin1Char(','))) {
                    if (row.endsWith(QLatin1Char(' ') + names.value(code)))
                        expected << row;
                }
            }
            QCOMPARE(detailRows(alone.value(filter)), expected);
        }
        // Two empty lists compare equal, so without these two checks a filter that lost all its
        // rows could pass. RUS is left out, as it may have none.
        QVERIFY(!detailRows(alone.value(QStringLiteral("UE"))).isEmpty());
        QVERIFY(!detailRows(alone.value(QStringLiteral("CHN"))).isEmpty());

        // The writer: its own destination list under the report's key, and,
        // as the host application, lots of another line written and removed
        // again (the module's role may not write them).
        QSqlDatabase writer = handFixture::open(m_database, QStringLiteral("writer"),
                                                QStringLiteral("ana"), handFixture::AnaPassword);
        QVERIFY2(writer.isOpen(), qPrintable(writer.lastError().text()));
        QSqlQuery write(writer);
        oradev::Catalog host(m_database);
        // One round replaces the list under key 1, then adds and removes a lot. The && stops at
        // the first statement that fails, so lastError() still describes that one when the caller
        // prints it.
        auto writeRound = [&](int round) {
            bool ok = write.exec(QStringLiteral("DELETE FROM VELKO.CLAUSULA_IN WHERE CHAVE = 1"));
            for (const QString &code : {QStringLiteral("RUS"), QStringLiteral("PA"),
                                        QStringLiteral("UE"), QStringLiteral("CHN")})
                ok = ok && write.exec(QStringLiteral("INSERT INTO VELKO.CLAUSULA_IN (CHAVE, "
                                                     "CARACTER) VALUES (1, '%1')")
                                          .arg(code));
            if (!ok)
                return false;
            host.execute(QStringLiteral("INSERT INTO \"VELKO_PCP.LOTE_ENTRADA\" VALUES (%1, 11, "
                                        "100, 1, 4, 10, '2026-12-10 00:00:00', NULL, NULL, NULL)")
                             .arg(1000 + round));
            host.execute(QStringLiteral("DELETE FROM \"VELKO_PCP.LOTE_ENTRADA\" WHERE "
                                        "ID_LOTE_ENTRADA = %1")
                             .arg(1000 + round));
            return true;
        };
        // Runs once before any report starts. It shows that the writer works at all, and puts its
        // rows under key 1 ahead of the reports.
        QVERIFY2(writeRound(0), qPrintable(write.lastError().text()));

        // A QProcess can be neither copied nor moved, so the vector holds pointers.
        std::vector<std::unique_ptr<QProcess>> reports;
        for (int i = 0; i < filters.size(); ++i) {
            auto p = std::make_unique<QProcess>();
            p->setProcessEnvironment(environment());
            // start() returns without waiting for the run, so all six reports are under way
            // together.
            p->start(QStringLiteral(RELATORIO_PDF),
                     asAna(m_dir.filePath(QStringLiteral("together-%1.pdf").arg(i)),
                           {QStringLiteral("--line"), QStringLiteral("10"),
                            QStringLiteral("--destinations"), filters[i]}));
            p->closeWriteChannel();
            reports.push_back(std::move(p));
        }
        int rounds = 1;
        QElapsedTimer clock;
        clock.start();
        auto running = [&] {
            return std::any_of(reports.begin(), reports.end(),
                               [](const auto &p) { return p->state() != QProcess::NotRunning; });
        };
        while (running() && clock.elapsed() < 240000) {
            QVERIFY2(writeRound(rounds++), qPrintable(write.lastError().text()));
            // Besides pausing between rounds, qWait runs the event loop, and that is how each
            // QProcess learns that its child has ended. Without it state() would keep saying
            // Running until the time limit.
            QTest::qWait(20);
        }
        QVERIFY(!running());
        // rounds starts at 1 and grows by one per pass, so more than 2 means at least two passes
        // of the loop. Otherwise the reports might have run with hardly any writing beside them.
        QVERIFY(rounds > 2);
        for (int i = 0; i < filters.size(); ++i) {
            QProcess &p = *reports[size_t(i)];
            QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
            const QString text =
                body(pdfText(m_dir.filePath(QStringLiteral("together-%1.pdf").arg(i))));
            // Compares the whole report, headings and totals included, with the one made alone, so
            // a foreign row or a total over another filter's rows shows up.
            QVERIFY2(text == alone.value(filters[i]),
                     qPrintable(filters[i] + QStringLiteral(":\n") + text));
        }
        // The query and the handle must let go of the connection first; removeDatabase warns about
        // a connection still in use and leaves such handles unusable.
        write = QSqlQuery();
        writer.close();
        writer = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("writer"));
    }

    // Several jobs writing one PDF at once, a long report and a short one:
    // every one says it wrote the file, so the file left must be one of
    // theirs, whole, and nothing else is left beside it.
    void concurrentWritersOfOnePath()
    {
        auto arguments = [&](const QString &output, const QString &filter) {
            QStringList a = longReport(output);
            if (!filter.isEmpty())
                a << QStringLiteral("--destinations") << filter;
            return a;
        };
        const QString folder = m_dir.filePath(QStringLiteral("shared"));
        QVERIFY(QDir().mkpath(folder));
        const QString path = QDir(folder).filePath(QStringLiteral("Report.pdf"));
        // The empty entry means no filter: the lambda then leaves --destinations out, which gives
        // the long report, while the other two give shorter ones.
        const QStringList filters{QString(), QStringLiteral("UE"), QStringLiteral("CHN")};
        QStringList alone;
        for (const QString &filter : filters) {
            const QString own = m_dir.filePath(QStringLiteral("own-%1.pdf").arg(filter));
            QCOMPARE(relatorio(arguments(own, filter)).status, 0);
            alone << body(pdfText(own));
        }
        // The unfiltered report must have more lines than the 1,500 added products. This also
        // catches a failed pdftotext, whose short message would otherwise be stored as a
        // reference.
        QVERIFY(alone[0].count(QLatin1Char('\n')) > 1500);

        // Which job finishes last differs from try to try, so the race is run three times. The
        // remainder i % 3 gives each filter to two of the six jobs.
        for (int attempt = 0; attempt < 3; ++attempt) {
            std::vector<std::unique_ptr<QProcess>> jobs;
            for (int i = 0; i < 6; ++i) {
                auto p = std::make_unique<QProcess>();
                p->setProcessEnvironment(environment());
                p->start(QStringLiteral(RELATORIO_PDF), arguments(path, filters[i % 3]));
                p->closeWriteChannel();
                jobs.push_back(std::move(p));
            }
            for (auto &p : jobs) {
                QVERIFY(p->waitForFinished(240000));
                QVERIFY2(p->exitCode() == 0, p->readAllStandardError().constData());
            }
            const QString text = body(pdfText(path));
            // The text must equal one of the three references in full. A file with the start of
            // one report and the end of another, or one cut off, equals none of them.
            QVERIFY2(alone.contains(text), qPrintable(text.left(2000)));
            // Hidden entries are listed as well, so a temporary file left under a dotted name
            // would be seen.
            QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                     QStringList{QStringLiteral("Report.pdf")});
        }
    }

    // Inputs a job may be given by mistake: refused with the file's name
    // before anything is written, the input as it was.
    void outputThatIsAnInput_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("says");
        QTest::newRow("the database") << "database"
                                      << "itself"
                                      << "o banco de dados";
        QTest::newRow("the database by a hard link") << "database"
                                                     << "hard link"
                                                     << "o banco de dados";
        QTest::newRow("the settings file by another path") << "settings"
                                                           << "other path"
                                                           << "o arquivo de configuração";
        QTest::newRow("the password file") << "password"
                                           << "itself"
                                           << "o arquivo de senha";
        QTest::newRow("a link to the password file") << "password"
                                                     << "link"
                                                     << "link simbólico";
    }
    // Points --output at a file the same run reads, directly or by another route, and compares the
    // file's bytes before and after the refusal.
    void outputThatIsAnInput()
    {
        QFETCH(QString, input);
        QFETCH(QString, how);
        QFETCH(QString, says);
        const QString file = input == QLatin1String("database")   ? m_database
                             : input == QLatin1String("settings") ? m_settings
                                                                  : m_passwordFile;
        QString output = file;
        const QString other = m_dir.filePath(QStringLiteral("other.pdf"));
        QFile::remove(other);
        // A hard link is a second name for the same file, so comparing paths, even resolved ones,
        // cannot reveal it; the files themselves have to be compared.
        if (how == QLatin1String("hard link")) {
            QCOMPARE(
                ::link(QFile::encodeName(file).constData(), QFile::encodeName(other).constData()),
                0);
            output = other;
        } else if (how == QLatin1String("link")) {
            QVERIFY(QFile::link(file, other));
            output = other;
        } else if (how == QLatin1String("other path")) {
            // The extra \"/./\" makes the path differ as text from the one in the settings
            // variable while it leads to the same file.
            output = m_dir.path() + QStringLiteral("/./") + QFileInfo(file).fileName();
        }
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray before = f.readAll();
        f.close();
        const Run r = relatorio(asAna(output));
        // Done before the checks, which may leave the function early, so the link does not stay
        // behind. It removes only the second name; the input keeps its own.
        QFile::remove(other);
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.contains(QStringLiteral("Não foi possível gravar o arquivo")) &&
                     r.err.contains(says),
                 qPrintable(r.err));
        // Opens the file anew by its name, so a different file put in its place would be noticed
        // too, not just changes within the old one.
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
    }

    // The files SQLite makes and deletes beside the database: a report
    // written there would be lost without a word.
    void outputThatTheDatabaseWillOwn_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("how");
        QTest::newRow("its journal") << "-journal"
                                     << "name";
        QTest::newRow("its write-ahead log") << "-wal"
                                             << "name";
        QTest::newRow("the log's index") << "-shm"
                                         << "name";
        QTest::newRow("its journal through a linked folder") << "-journal"
                                                             << "linked folder";
        QTest::newRow("its log by a path with ..") << "-wal"
                                                   << "dot dot";
        QTest::newRow("the real file's journal, the database given by a link") << "-journal"
                                                                               << "database link";
        QTest::newRow("a leftover index, by a hard link") << "-shm"
                                                          << "hard link";
    }
    // The journal, log and index files usually do not exist when the command starts, so the
    // refusal has to come from the name they will have. The variants reach that name by links or
    // detours, and each must be recognised as belonging to the database.
    void outputThatTheDatabaseWillOwn()
    {
        QFETCH(QString, suffix);
        QFETCH(QString, how);
        // A folder apart from the database's own, so the links do not lie beside it. Both folders
        // come from the same temporary location, which the hard link needs, as it cannot cross
        // file systems.
        QTemporaryDir links;
        QString database = m_database;
        QString output = m_database + suffix;
        QString leftover;
        if (how == QLatin1String("linked folder")) {
            const QString folder = links.filePath(QStringLiteral("pasta"));
            QVERIFY(QFile::link(QFileInfo(m_database).absolutePath(), folder));
            output = folder + QLatin1Char('/') + QFileInfo(m_database).fileName() + suffix;
        } else if (how == QLatin1String("dot dot")) {
            // With the database in /tmp/abc this gives /tmp/abc/../abc/hand.db-wal, the same place
            // as the plain name but different as text.
            output = QFileInfo(m_database).absolutePath() + QStringLiteral("/../") +
                     QFileInfo(QFileInfo(m_database).absolutePath()).fileName() + QLatin1Char('/') +
                     QFileInfo(m_database).fileName() + suffix;
        } else if (how == QLatin1String("database link")) {
            // Only the database is given by a link here; the output keeps the real file's name
            // plus the suffix. A check built on the name as given, atalho.db, would look for
            // another journal and let this one pass.
            database = links.filePath(QStringLiteral("atalho.db"));
            QVERIFY(QFile::link(m_database, database));
        } else if (how == QLatin1String("hard link")) {
            // An index left by a killed run: SQLite takes it over.
            leftover = m_database + suffix;
            QFile index(leftover);
            QVERIFY(index.open(QIODevice::WriteOnly));
            index.close();
            output = links.filePath(QStringLiteral("indice.pdf"));
            QCOMPARE(::link(QFile::encodeName(leftover).constData(),
                            QFile::encodeName(output).constData()),
                     0);
        }
        QStringList arguments = asAna(output);
        arguments[1] = database;
        const Run r = relatorio(arguments);
        // Removed before the checks can end the function, so the empty index does not stay beside
        // the database that all tests share.
        if (!leftover.isEmpty())
            QFile::remove(leftover);
        QCOMPARE(r.status, 1);
        // Whatever route the row took, the message must name the working file by the real database
        // path, so the reader learns which file is meant.
        QVERIFY2(r.err.contains(QStringLiteral("Não foi possível gravar o arquivo")) &&
                     r.err.contains(QStringLiteral("o arquivo de trabalho do banco de dados \"") +
                                    m_database + suffix),
                 qPrintable(r.err));
        QVERIFY(!r.out.contains(output));
        QVERIFY(!QFile::exists(m_database + QStringLiteral("-journal")));
    }

    // never is a text that must not appear on standard error. It catches a second message after
    // the first, such as one about the company once its number was refused, or a warning that
    // names a code that is known.
    void batchInputs_data()
    {
        QTest::addColumn<QStringList>("more");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("says");
        QTest::addColumn<QString>("never");
        QTest::newRow("a company that is no number")
            << QStringList{"--company", "abc"} << 1 << "--company: \"abc\" não é um número"
            << "";
        QTest::newRow("an infinite company")
            << QStringList{"--company", "inf"} << 1 << "--company: \"inf\" não é um número"
            << "empresa";
        QTest::newRow("a company that is NaN")
            << QStringList{"--company", "nan"} << 1 << "--company: \"nan\" não é um número"
            << "empresa";
        QTest::newRow("a negative year")
            << QStringList{"--date", "10/12/-2026"} << 1 << "não é uma data"
            << "";
        QTest::newRow("year zero") << QStringList{"--date", "0000-12-10"} << 1 << "não é uma data"
                                   << "";
        QTest::newRow("blanks around codes, one unknown")
            << QStringList{"--line", "10", "--destinations", " UE , XX,CHN "} << 0
            << "\"XX\" não é um destino"
            << "\"UE\"";
        // Gives 502 codes, 500 of them the same unknown one, and expects a single warning.
        QTest::newRow("one unknown code many times")
            << QStringList{"--line", "10", "--destinations",
                           (QStringList(500, QStringLiteral("XX")) << "UE"
                                                                   << "CHN")
                               .join(',')}
            << 0 << "\"XX\" não é um destino"
            << "\"UE\"";
        QTest::newRow("known codes only")
            << QStringList{"--line", "10", "--destinations", "UE,CHN"} << 0 << ""
            << "Aviso";
    }
    void batchInputs()
    {
        QFETCH(QStringList, more);
        QFETCH(int, status);
        QFETCH(QString, says);
        QFETCH(QString, never);
        const QString output = m_dir.filePath(QStringLiteral("inputs.pdf"));
        QFile::remove(output);
        const Run r = relatorio(asAna(output, more));
        QVERIFY2(r.status == status, qPrintable(r.err));
        QVERIFY2(r.err.contains(says), qPrintable(r.err));
        // Said once, however often the cause is given.
        if (!says.isEmpty())
            QCOMPARE(r.err.count(says), 1);
        if (!never.isEmpty())
            QVERIFY2(!r.err.contains(never), qPrintable(r.err));
        QCOMPARE(QFile::exists(output), status == 0);
        // The rows that pass --destinations all come down to UE and CHN once blanks and unknown
        // codes are dropped, so each must list the same products as a plain \"UE,CHN\".
        if (more.contains(QStringLiteral("--destinations"))) {
            // Trimmed codes filter as the bare ones do.
            const QString bare = m_dir.filePath(QStringLiteral("bare.pdf"));
            QCOMPARE(
                relatorio(asAna(bare, {QStringLiteral("--line"), QStringLiteral("10"),
                                       QStringLiteral("--destinations"), QStringLiteral("UE,CHN")}))
                    .status,
                0);
            const QStringList rows = detailRows(pdfText(output));
            // Without this, two reports with no product rows would compare equal and prove
            // nothing.
            QVERIFY(!rows.isEmpty());
            QCOMPARE(rows, detailRows(pdfText(bare)));
        }
    }

    void damagedDatabase_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::newRow("a damaged page in the roles table") << "roles";
        QTest::newRow("a file cut short") << "cut";
    }
    // Damage is said as damage, once: not as a role that is not granted, and
    // not followed by errors of the statements that could not run.
    void damagedDatabase()
    {
        QFETCH(QString, damage);
        const QString database = m_dir.filePath(QStringLiteral("damaged.db"));
        // Both rows use the same name, and QFile::copy does not overwrite an existing file.
        QFile::remove(database);
        QVERIFY(QFile::copy(m_database, database));
        QFile file(database);
        if (damage == QLatin1String("roles")) {
            // Asks SQLite where the table's root page lies and how big pages are, then overwrites
            // just that page. The schema stays readable, so the database opens and the damage is
            // met when the roles are read.
            qint64 page = 0, size = 0;
            {
                // db and q end with this block, before removeDatabase below; a handle still alive
                // there would make Qt warn that the connection is in use.
                QSqlDatabase db =
                    QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("pages"));
                db.setDatabaseName(database);
                QVERIFY(db.open());
                QSqlQuery q(db);
                QVERIFY(q.exec(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = "
                                              "'ORADEV$ROLES'")) &&
                        q.next());
                page = q.value(0).toLongLong();
                QVERIFY(q.exec(QStringLiteral("PRAGMA page_size")) && q.next());
                size = q.value(0).toLongLong();
            }
            QSqlDatabase::removeDatabase(QStringLiteral("pages"));
            // Page 1 holds the file header and the schema. Overwriting it would make the file no
            // database at all, which is a different case from this one.
            QVERIFY(page > 1);
            QVERIFY(file.open(QIODevice::ReadWrite));
            // Pages are numbered from 1, so with 4,096-byte pages, page 5 begins at byte 16,384.
            QVERIFY(file.seek((page - 1) * size));
            file.write(QByteArray(int(size), '\xA5'));
        } else {
            // The header at the front survives, so the file still looks like a database, but its
            // last third is gone.
            QVERIFY(file.resize(file.size() * 2 / 3));
        }
        file.close();
        QStringList arguments = asAna(m_dir.filePath(QStringLiteral("damaged.pdf")));
        arguments[1] = database;
        const Run r = relatorio(arguments);
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.contains(QStringLiteral("is damaged or cut short")), qPrintable(r.err));
        QVERIFY2(!r.err.contains(QStringLiteral("ORA-01924")) &&
                     !r.err.contains(QStringLiteral("not found")),
                 qPrintable(r.err));
    }

    // A job short of memory says so in words, and keeps its old file: here the
    // log-on's password check is what cannot get its memory (a user hashed at
    // devdb's full cost, unlike the fixture's).
    void outOfMemory()
    {
#if defined(__SANITIZE_ADDRESS__)
        QSKIP("AddressSanitizer reserves more address space than the limit");
#endif
        const QString database = m_dir.filePath(QStringLiteral("memory.db"));
        // The extra user is made in a copy, so the costly hash stays out of the shared database
        // and the other tests log on quickly.
        if (!QFile::exists(database)) {
            QVERIFY(QFile::copy(m_database, database));
            oradev::Catalog c(database);
            devdb::createUser(c, QStringLiteral("CARLA"), handFixture::AnaPassword, {1});
        }
        const QString output = m_dir.filePath(QStringLiteral("memory.pdf"));
        {
            QFile old(output);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("the old report");
        }
        QProcess p;
        p.setProcessEnvironment(environment());
        // The modifier runs in the child between fork and exec, so the limit binds the report
        // command and not the test. Only plain system calls such as setrlimit belong there.
        p.setChildProcessModifier([] {
            // 110 MiB for both the soft and the hard limit. RLIMIT_AS counts all address space,
            // mapped libraries included, so the value must leave room for the program to load and
            // reach the log-on, yet too little for the password hash. A change in what the program
            // links may call for another value.
            const rlimit limit{110 << 20, 110 << 20};
            ::setrlimit(RLIMIT_AS, &limit);
        });
        QStringList arguments = asAna(output);
        arguments[1] = database;
        arguments[3] = QStringLiteral("carla");
        p.start(QStringLiteral(RELATORIO_PDF), arguments);
        p.closeWriteChannel();
        QVERIFY(p.waitForFinished(60000));
        const QString err = QString::fromLocal8Bit(p.readAllStandardError());
        // The program must end by itself with status 1; an abort on a failed allocation would
        // count as a crash.
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 1);
        // ORA-01017 stands for a wrong user name or password. Lack of memory during the check must
        // not be passed off as that.
        QVERIFY2(err.contains(QStringLiteral("Memória insuficiente")) &&
                     !err.contains(QStringLiteral("ORA-01017")),
                 qPrintable(err));
        QFile left(output);
        QVERIFY(left.open(QIODevice::ReadOnly));
        QCOMPARE(left.readAll(), QByteArray("the old report"));
    }

    // SIGKILL cannot be caught, so no cleanup code runs after it and nothing may be lying in the
    // folder at that moment. SIGTERM and SIGINT can be caught, which makes them a separate case.
    void killedWhileWriting_data()
    {
        QTest::addColumn<int>("signal");
        QTest::addColumn<QString>("ending");
        QTest::newRow("spreadsheet, KILL") << int(SIGKILL) << "xlsx";
        QTest::newRow("spreadsheet, TERM") << int(SIGTERM) << "xlsx";
        QTest::newRow("spreadsheet, INT") << int(SIGINT) << "xlsx";
        QTest::newRow("PDF, KILL") << int(SIGKILL) << "pdf";
    }
    // A job stopped at any moment leaves the old file, or the new one whole,
    // and nothing beside it; a private file stays private.
    void killedWhileWriting()
    {
        QFETCH(int, signal);
        QFETCH(QString, ending);
        longDatabase(); // built before the clock runs
        const QString folder = m_dir.filePath(QStringLiteral("killed"));
        // Each row starts with an empty folder, so entries found later come from its own runs.
        QDir(folder).removeRecursively();
        QVERIFY(QDir().mkpath(folder));
        const QString path = QDir(folder).filePath(QStringLiteral("Report.") + ending);
        // Kill at fractions of a whole run's time: a fixed delay may outlast
        // the run on a fast machine and stop nothing.
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(relatorio(longReport(path)).status, 0);
        const qint64 whole = clock.elapsed();
        int stopped = 0;
        // If a whole run takes 2,000 ms, the kills come after 100, 400, 800, 1,200, 1,600 and
        // 1,900 ms. The lower limit of 1 keeps a very quick run from giving a wait of zero.
        for (const double share : {0.05, 0.2, 0.4, 0.6, 0.8, 0.95}) {
            const int delay = std::max(1, int(double(whole) * share));
            {
                // Written anew each time, as the run before may have put a finished report in its
                // place.
                QFile old(path);
                QVERIFY(old.open(QIODevice::WriteOnly));
                old.write("the old report");
            }
            QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
            QProcess p;
            p.setProcessEnvironment(environment());
            p.start(QStringLiteral(RELATORIO_PDF), longReport(path));
            p.closeWriteChannel();
            QVERIFY(p.waitForStarted());
            // A run that ends within the delay is left alone and not counted, but the checks below
            // apply to it as well.
            if (!p.waitForFinished(delay)) {
                ::kill(pid_t(p.processId()), signal);
                QVERIFY(p.waitForFinished(60000));
                ++stopped;
            }
            const QStringList entries =
                QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
            QVERIFY2(entries == QStringList{QFileInfo(path).fileName()},
                     qPrintable(QStringLiteral("after %1 ms: %2")
                                    .arg(delay)
                                    .arg(entries.join(QStringLiteral(", ")))));
            QFile left(path);
            QVERIFY(left.open(QIODevice::ReadOnly));
            const QByteArray bytes = left.readAll();
            // Accepts the old text or the start of a new file: \"%PDF\" for a PDF, \"PK\" for a
            // spreadsheet, which is a ZIP archive. An empty file passes neither.
            QVERIFY2(bytes == "the old report" ||
                         bytes.startsWith(ending == QLatin1String("pdf") ? "%PDF" : "PK"),
                     qPrintable(QStringLiteral("after %1 ms").arg(delay)));
            // Qt reports the current user's rights a second time in the 0x0700 bits. The mask
            // drops those and keeps owner, group and others, so any right given to group or others
            // fails the comparison.
            QCOMPARE(QFile::permissions(path) & 0x7077, QFile::ReadOwner | QFile::WriteOwner);
        }
        // If every run had ended before its delay, no kill would have taken place and the test
        // would have shown nothing.
        QVERIFY(stopped > 0);
    }

    // cron's environment: no display, no runtime folder, no locale, no
    // HOME. A report written without trouble prints its path and nothing on
    // standard error (cron mails every line of it).
    void aScheduledJobIsQuiet_data()
    {
        QTest::addColumn<QString>("ending");
        QTest::newRow("PDF") << "pdf";
        QTest::newRow("spreadsheet") << "xlsx";
        QTest::newRow("archive") << "raf";
    }
    void aScheduledJobIsQuiet()
    {
        QFETCH(QString, ending);
        // Starts empty instead of copying the system's environment, so the child gets just the
        // three variables set here.
        QProcessEnvironment cron;
        cron.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
        cron.insert(QStringLiteral("TMPDIR"), m_dir.path());
        cron.insert(QLatin1String(ModuleSettings::EnvironmentVariable), m_settings);
        const QString output = m_dir.filePath(QStringLiteral("cron.") + ending);
        QProcess p;
        p.setProcessEnvironment(cron);
        p.start(QStringLiteral(RELATORIO_PDF), asAna(output));
        p.closeWriteChannel();
        QVERIFY(p.waitForFinished(60000));
        const QByteArray err = p.readAllStandardError();
        QCOMPARE(p.exitCode(), 0);
        // Standard error is compared as a whole, so a single warning from a library is enough to
        // fail.
        QCOMPARE(err, QByteArray());
        QCOMPARE(QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed(), output);
    }

    // Every program speaks Portuguese under cron's locale too, and needs no
    // display for its usage; a window program without one says so.
    void programsWithoutADisplay_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QStringList>("says");
        const QString batch = QStringLiteral(RELATORIO_PDF);
        const QString viewer = QStringLiteral(RELATORIO_VIEW);
        const QString host = QStringLiteral(HOST_PROGRAM);
        const QString devdb = QStringLiteral(DEVDB_PROGRAM);
        QTest::newRow("batch help") << batch << QStringList{"--help"} << 0
                                    << QStringList{"Uso:", "Opções:", "--password-file <arquivo>"};
        QTest::newRow("batch, unknown option")
            << batch << QStringList{"--bogus"} << 1 << QStringList{"Opção desconhecida 'bogus'"};
        QTest::newRow("batch without its output")
            << batch << QStringList{"--database", "x.db", "--user", "ana"} << 1
            << QStringList{"Falta --output."};
        QTest::newRow("viewer help")
            << viewer << QStringList{"--help"} << 0 << QStringList{"Uso:", "arquivo"};
        QTest::newRow("viewer without a file")
            << viewer << QStringList{} << 2 << QStringList{"Uso:"};
        QTest::newRow("viewer, missing file")
            << viewer << QStringList{"/nonexistent/report.raf"} << 1
            << QStringList{"\"/nonexistent/report.raf\": arquivo ou pasta inexistente."};
        // ARCHIVE is swapped for the path of a real report in the test body. The file is good, so
        // the viewer gets past opening it and must stop at the lack of a display.
        QTest::newRow("viewer, a good file")
            << viewer << QStringList{"ARCHIVE"} << 1 << QStringList{"não há tela"};
        QTest::newRow("host help") << host << QStringList{"--help"} << 0
                                   << QStringList{"Uso:", "--connection-file", "--check"};
        QTest::newRow("host usage")
            << host << QStringList{} << 2 << QStringList{"Uso:", "--connection-file"};
        QTest::newRow("host, a window asked for")
            << host << QStringList{"--connection", "x"} << 1 << QStringList{"não há tela"};
        QTest::newRow("devdb help after its command")
            << devdb << QStringList{"create", "--help"} << 0 << QStringList{"uso: devdb create"};
        QTest::newRow("devdb, unknown option")
            << devdb << QStringList{"sql", "--bogus"} << 2
            << QStringList{"Opção desconhecida 'bogus'", "uso: devdb"};
    }

    void programsWithoutADisplay()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QStringList, says);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // QT_QPA_PLATFORM goes too: a value such as offscreen, inherited from the caller, would
        // let the window programs start without any display.
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "LANGUAGE"})
            env.remove(QLatin1String(name));
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
        env.insert(QStringLiteral("LANG"), QStringLiteral("C"));
        if (arguments.contains(QLatin1String("ARCHIVE"))) {
            const QString archive = m_dir.filePath(QStringLiteral("shown.raf"));
            QCOMPARE(relatorio(asAna(archive)).status, 0);
            arguments.replaceInStrings(QStringLiteral("ARCHIVE"), archive);
        }
        QProcess process;
        process.setProcessEnvironment(env);
        process.start(program, arguments);
        QVERIFY(process.waitForFinished(60000));
        // Read as UTF-8 although the children run under the C locale, so accented pieces such as
        // \"Opções:\" match only if the programs do not let that locale choose their output
        // encoding.
        const QString text =
            QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), status);
        for (const QString &part : says)
            QVERIFY2(text.contains(part), qPrintable(text));
        // Phrases from English messages of Qt and the system. One of them in the output means a
        // message slipped through untranslated, even if the Portuguese piece is there as well.
        for (const char *english : {"Usage", "Options", "Unknown option", "No such file",
                                    "is required", "could not connect"})
            QVERIFY2(!text.contains(QLatin1String(english)), qPrintable(text));
    }
};

// The guiless form creates a QCoreApplication, so the test program itself runs without a display;
// windows belong to the child processes alone. The include after it brings in the moc code that a
// Q_OBJECT class declared in a .cpp file needs.
QTEST_GUILESS_MAIN(tst_RelatorioPdf)
#include "tst_relatorio_pdf.moc"
