// relatorio_pdf as scheduled jobs run it, under each user's regional
// settings: the day given with --date is read day first whatever the
// locale, and the report's numbers follow the locale's separators. Every
// file it writes, and devdb's SQL, read the same under every locale the C
// library was given.
#include "../CLocales.h"
#include "../devdb/HandFixture.h"
#include "platform/report/ArchiveDevice.h"
#include "session/ModuleSettings.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The numbers of a workbook's cells, every sheet, in order, as openpyxl
// (Debian's python3-openpyxl, under Debian's interpreter) reads them; an
// error when it cannot read the file.
QJsonArray sheetNumbers(const QString &xlsx, QString *error)
{
    // Loaded without data_only, a formula cell comes back as its text and is left out, as are
    // dates and strings. A number that was written into the sheet as text, such as "69,25", drops
    // out too, which is how a locale slip shows up in the comparison.
    static const char script[] = R"(
import json, sys, openpyxl
numbers = []
for ws in openpyxl.load_workbook(sys.argv[1]).worksheets:
    for row in ws.iter_rows():
        numbers += [c.value for c in row if isinstance(c.value, (int, float))]
json.dump(numbers, sys.stdout)
)";
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral("-c"), QString::fromUtf8(script), xlsx});
    // An interpreter that cannot start or runs past a minute takes the same path as a failing
    // script. The error stream may then be empty, but the empty array returned still differs from
    // a reference that holds numbers.
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        *error = QString::fromLocal8Bit(p.readAllStandardError());
        return {};
    }
    // The script's JSON has a point as decimal separator under any locale, so reading it back adds
    // no locale of its own.
    return QJsonDocument::fromJson(p.readAllStandardOutput()).array();
}

} // namespace

// initTestCase builds the database, the settings, the password file and the reference numbers
// once, and the tests share them. Each test then starts the report program as a separate process,
// since a process takes its locale from the environment it is started with.
class tst_RelatorioPdfLocales : public QObject
{
    Q_OBJECT

private:
    // Holds every file the tests make; it is deleted with the test object.
    QTemporaryDir m_dir;
    QString m_database;
    QString m_settings;
    QString m_passwordFile;
    QString m_pdftotext;
    QJsonArray m_sheetNumbers; // of the run under C

    struct Run
    {
        // The exit code, or -1 when the program crashed.
        int status;
        QString text; // the PDF's text, or the error stream when it failed
    };

    // Raw bytes, because the callers decode them differently: error text in the local 8-bit
    // encoding, query results as UTF-8.
    struct Output
    {
        int status;
        QByteArray out;
        QByteArray err;
    };

    // A program with only the given locale variables, and the test's settings.
    Output runUnder(const QString &lang, const QString &lcAll, const QString &program,
                    const QStringList &arguments, const QByteArray &input = {}) const
    {
        // Starts from the caller's environment so that PATH and the like remain, then drops the
        // locale variables. A leftover LC_ALL or LC_NUMERIC would override the LANG under test and
        // make the result depend on the machine.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"LANG", "LC_ALL", "LC_NUMERIC", "LC_TIME", "LANGUAGE"})
            environment.remove(QLatin1String(name));
        // Empty means that the variable is absent, not that it is set to an empty string.
        if (!lang.isEmpty())
            environment.insert(QStringLiteral("LANG"), lang);
        if (!lcAll.isEmpty())
            environment.insert(QStringLiteral("LC_ALL"), lcAll);
        // A scheduled job has no display; this platform plugin needs none.
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QLatin1String(ModuleSettings::EnvironmentVariable), m_settings);
        QProcess job;
        job.setProcessEnvironment(environment);
        job.start(program, arguments);
        job.write(input);
        // Closing the channel gives the program end of file on its input, so one that reads it
        // does not wait until the timeout.
        job.closeWriteChannel();
        // The QtTest checks return from a void function and cannot be used in a helper that
        // returns a value, so a program that hangs or cannot be started ends the whole test run
        // here.
        if (!job.waitForFinished(120000))
            qFatal("%s did not finish", qPrintable(program));
        // The exit code means nothing after a crash. With -1 neither the tests expecting 0 nor
        // those expecting 1 can pass by accident.
        return {job.exitStatus() == QProcess::NormalExit ? job.exitCode() : -1,
                job.readAllStandardOutput(), job.readAllStandardError()};
    }

    // The report of line 10 on the day into output.
    Output writeReport(const QString &lang, const QString &lcAll, const QString &day,
                       const QString &output, const QStringList &more = {})
    {
        // The same names are reused from row to row. Without this, a file left by an earlier run
        // could pass for the output of one that wrote nothing.
        QFile::remove(output);
        // The PDF, archive and workbook runs differ just in the output name, so its ending is what
        // selects the format.
        return runUnder(
            lang, lcAll, QStringLiteral(BATCH_PROGRAM),
            QStringList{QStringLiteral("--database"), m_database, QStringLiteral("--user"),
                        QStringLiteral("ana"), QStringLiteral("--password-file"), m_passwordFile,
                        QStringLiteral("--company"), QStringLiteral("1"), QStringLiteral("--line"),
                        QStringLiteral("10"), QStringLiteral("--date"), day,
                        QStringLiteral("--output"), output} +
                more);
    }

    // Writes a PDF and gives back its text, or the error text when the program failed, so that a
    // test can look for either in the same field.
    Run batch(const QString &lang, const QString &lcAll, const QString &day,
              const QStringList &more = {})
    {
        const QString pdf = m_dir.filePath(QStringLiteral("report.pdf"));
        const Output run = writeReport(lang, lcAll, day, pdf, more);
        if (run.status != 0)
            return {run.status, QString::fromLocal8Bit(run.err)};
        return {0, pdfText(pdf)};
    }

    QString pdfText(const QString &pdf) const
    {
        QProcess text;
        // The -layout option keeps what stands on one line of the page on one line of text, with
        // runs of spaces between columns. The patterns for the total depend on that. The final
        // dash sends the text to standard output.
        text.start(m_pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        if (!text.waitForFinished(60000))
            qFatal("pdftotext did not finish");
        return QString::fromUtf8(text.readAllStandardOutput());
    }

private slots:
    // A check that fails here makes QtTest skip the tests, so they can count on all of this being
    // in place.
    void initTestCase()
    {
        m_pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        QVERIFY2(!m_pdftotext.isEmpty(), "pdftotext (poppler-utils) is missing");
        m_database = m_dir.filePath(QStringLiteral("plant.db"));
        m_settings = m_dir.filePath(QStringLiteral("MapeamentoMiudos.ini"));
        handFixture::build(m_database);
        {
            // The settings reach the disk at the latest when this object is destroyed, so the
            // block has to end before the permissions are set and a program reads the file.
            QSettings s(m_settings, QSettings::IniFormat);
            s.setValue(QLatin1String(ModuleSettings::RolePasswordKey), handFixture::RolePassword);
        }
        // The file holds the role's password, so access is cut down to its owner. The user's
        // password file below gets the same.
        QFile::setPermissions(m_settings, QFile::ReadOwner | QFile::WriteOwner);
        m_passwordFile = m_dir.filePath(QStringLiteral("ana.password"));
        QFile password(m_passwordFile);
        QVERIFY(password.open(QIODevice::WriteOnly));
        password.write(handFixture::AnaPassword.toUtf8() + '\n');
        // Closing flushes the buffered password; the programs started later open the file by its
        // name.
        password.close();
        QVERIFY(password.setPermissions(QFile::ReadOwner | QFile::WriteOwner));
        // The suite's locales are really there, never a silent C.
        const QString absent =
            cLocales::missing({QStringLiteral("pt_BR.UTF-8"), QStringLiteral("en_US.UTF-8"),
                               QStringLiteral("de_DE.UTF-8")});
        QVERIFY2(absent.isEmpty(), qPrintable(absent));

        // The C library's own locale writes the sheet everyone else must match.
        const QString sheet = m_dir.filePath(QStringLiteral("c.xlsx"));
        // Both variables are C, so nothing from the test's own environment takes part in the
        // reference.
        const Output run = writeReport(QStringLiteral("C"), QStringLiteral("C"),
                                       QStringLiteral("10/12/2026"), sheet);
        QVERIFY2(run.status == 0, run.err.constData());
        QString error;
        m_sheetNumbers = sheetNumbers(sheet, &error);
        // Both figures of the total line, 8 and 69.25, must be there. An empty reference would
        // equal the empty result of a later sheet that had lost its numbers.
        QVERIFY2(m_sheetNumbers.contains(69.25) && m_sheetNumbers.contains(8), qPrintable(error));
    }

    // The slaughter day is 10 December 2026 in every row, written in one of two ways, and the
    // total weight is 69.25, shown with three decimals as 69,250 or 69.250.
    void dayAndNumbersUnderEveryLocale_data()
    {
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QString>("lcAll");
        QTest::addColumn<QString>("day");
        QTest::addColumn<QString>("total");
        QTest::addColumn<QStringList>("more");
        const QString pt = QStringLiteral("pt_BR.UTF-8");
        const QString en = QStringLiteral("en_US.UTF-8");
        const QString c = QStringLiteral("C");
        const QString ptTotal = QStringLiteral("69,250");
        const QString enTotal = QStringLiteral("69.250");
        QTest::newRow("pt_BR, day first") << pt << ""
                                          << "10/12/2026" << ptTotal << QStringList();
        QTest::newRow("pt_BR, ISO") << pt << ""
                                    << "2026-12-10" << ptTotal << QStringList();
        QTest::newRow("en_US, still day first") << en << ""
                                                << "10/12/2026" << enTotal << QStringList();
        QTest::newRow("en_US, ISO") << en << ""
                                    << "2026-12-10" << enTotal << QStringList();
        // No regional settings (cron): the module's Brazilian conventions.
        QTest::newRow("LANG=C, day first") << c << ""
                                           << "10/12/2026" << ptTotal << QStringList();
        // LC_ALL outranks LANG, so the process runs under C here although LANG names Brazil.
        QTest::newRow("LC_ALL=C over pt_BR") << pt << c << "10/12/2026" << ptTotal << QStringList();
        QTest::newRow("LC_ALL=C, ISO") << c << c << "2026-12-10" << ptTotal << QStringList();
        QTest::newRow("no locale at all") << ""
                                          << ""
                                          << "10/12/2026" << ptTotal << QStringList();
        // --locale decides over the process's own.
        QTest::newRow("--locale en_US under C")
            << c << c << "10/12/2026" << enTotal << QStringList{"--locale", "en_US"};
        QTest::newRow("--locale pt_BR under en_US")
            << en << ""
            << "10/12/2026" << ptTotal << QStringList{"--locale", "pt_BR"};
        // C asked for by name is taken literally and prints 69.250, while C found in the
        // environment gives the Brazilian 69,250.
        QTest::newRow("--locale C") << pt << ""
                                    << "10/12/2026" << enTotal << QStringList{"--locale", "C"};
    }
    void dayAndNumbersUnderEveryLocale()
    {
        QFETCH(QString, lang);
        QFETCH(QString, lcAll);
        QFETCH(QString, day);
        QFETCH(QString, total);
        QFETCH(QStringList, more);
        const Run run = batch(lang, lcAll, day, more);
        QVERIFY2(run.status == 0, qPrintable(run.text));
        const auto has = [&](const QRegularExpression &pattern) {
            return run.text.contains(pattern);
        };
        // A month-first reading of 10/12/2026 would be 12 October and print as 12/10/2026, so this
        // line tells the two readings apart.
        QVERIFY2(has(QRegularExpression(QStringLiteral("Data do Abate: +10/12/2026"))),
                 qPrintable(run.text));
        // Used just for the failure message: the total lines say more than the whole page.
        const QStringList totals =
            run.text.split(QLatin1Char('\n')).filter(QStringLiteral("Total"));
        // The total is escaped because an unescaped point matches any character, and 69.250 would
        // then accept 69,250 as well.
        QVERIFY2(has(QRegularExpression(QStringLiteral("Total +8 +") +
                                        QRegularExpression::escape(total) + QStringLiteral(" kg"))),
                 qPrintable(totals.join(QLatin1Char('\n'))));
        // The issue date of the footer, day first as well.
        const QString today = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
        QVERIFY2(run.text.contains(today), qPrintable(run.text));
    }

    // The environment names a valid locale, so a quiet fallback to it would end with status 0 and
    // fail the test.
    void unknownLocale()
    {
        const Run run = batch(QStringLiteral("pt_BR.UTF-8"), QString(),
                              QStringLiteral("10/12/2026"), {"--locale", "xx_YY"});
        QCOMPARE(run.status, 1);
        QVERIFY2(run.text.contains(QStringLiteral("\"xx_YY\" não é uma localidade")),
                 qPrintable(run.text));
    }

    // In 12/31/2026 the second number cannot be a month. The rows show that the day is refused
    // rather than read again month first, even under en_US.
    void dayThatIsNoDate_data()
    {
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QString>("day");
        QTest::newRow("month first under en_US") << "en_US.UTF-8"
                                                 << "12/31/2026";
        QTest::newRow("month first under C") << "C"
                                             << "12/31/2026";
        QTest::newRow("words under pt_BR") << "pt_BR.UTF-8"
                                           << "amanhã";
    }
    void dayThatIsNoDate()
    {
        QFETCH(QString, lang);
        QFETCH(QString, day);
        const Run run = batch(lang, QString(), day);
        QCOMPARE(run.status, 1);
        QVERIFY2(run.text.contains(QStringLiteral("não é uma data")), qPrintable(run.text));
        // This proves something because writeReport removed the file of any earlier row before the
        // run.
        QVERIFY(!QFileInfo::exists(m_dir.filePath(QStringLiteral("report.pdf"))));
    }

    // Every output under each locale the C library is given (Qt sets the
    // process's from the environment), read back by other programs: the
    // files hold the same numbers whatever the locale, and the page shows
    // them the locale's way.
    void everyOutputUnderEveryCLocale_data()
    {
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QString>("total"); // as the page shows it
        QTest::newRow("pt_BR") << "pt_BR.UTF-8"
                               << "69,250";
        QTest::newRow("en_US") << "en_US.UTF-8"
                               << "69.250";
        QTest::newRow("de_DE") << "de_DE.UTF-8"
                               << "69,250";
        QTest::newRow("C") << "C"
                           << "69,250";
    }
    void everyOutputUnderEveryCLocale()
    {
        QFETCH(QString, lang);
        QFETCH(QString, total);
        // The ISO form is used so that these rows are about numbers and do not hang on how a day
        // is read.
        const QString day = QStringLiteral("2026-12-10");
        const QRegularExpression totalLine(QStringLiteral("Total +8 +") +
                                           QRegularExpression::escape(total) +
                                           QStringLiteral(" kg"));

        const QString pdf = m_dir.filePath(QStringLiteral("all.pdf"));
        Output run = writeReport(lang, QString(), day, pdf);
        QVERIFY2(run.status == 0, run.err.constData());
        // PDF syntax wants a point in its numbers, so a decimal comma from the locale would damage
        // the file. qpdf exits with 0 when it finds neither errors nor warnings.
        const Output check = runUnder(QStringLiteral("C"), QString(), QStringLiteral("qpdf"),
                                      {QStringLiteral("--check"), pdf});
        QVERIFY2(check.status == 0, check.out.constData());
        const QString text = pdfText(pdf);
        QVERIFY2(text.contains(totalLine), qPrintable(text));

        const QString archive = m_dir.filePath(QStringLiteral("all.raf"));
        run = writeReport(lang, QString(), day, archive);
        QVERIFY2(run.status == 0, run.err.constData());
        // The archive is read inside the test's own process, thus under the locale the test was
        // started with and not under lang.
        const std::unique_ptr<report::PageSource> pages = report::ArchiveReader::read(archive);
        QStringList dump;
        // ensure() turns false after the last page and also on a fault, so fault() has to be asked
        // after the loop to tell the two apart.
        for (int i = 0; pages->ensure(i); ++i)
            dump << pages->page(i).dump();
        QCOMPARE(pages->fault(), QString());
        // The quotes make the total a whole text item: 169,250 would not match. It must turn up in
        // exactly one entry of the dump.
        QVERIFY2(dump.filter(QLatin1Char('"') + total + QLatin1Char('"')).size() == 1,
                 qPrintable(dump.join(QLatin1Char('\n'))));

        const QString sheet = m_dir.filePath(QStringLiteral("all.xlsx"));
        run = writeReport(lang, QString(), day, sheet);
        QVERIFY2(run.status == 0, run.err.constData());
        QString error;
        const QJsonArray numbers = sheetNumbers(sheet, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // Order and count have to agree with the run under C as well as the values.
        QCOMPARE(numbers, m_sheetNumbers);

        // devdb reads the literals and parameters and writes the results
        // the same under every locale.
        const Output sql = runUnder(
            lang, QString(), QStringLiteral(DEVDB_PROGRAM),
            {QStringLiteral("sql"), m_database, QStringLiteral("--user"), QStringLiteral("ana"),
             QStringLiteral("--password-file"), m_passwordFile, QStringLiteral("--settings"),
             m_settings, QStringLiteral("--param"), QStringLiteral("peso:number=1.25"),
             QStringLiteral("SELECT 1.5 * 3 AS A, 10 / 4 AS B, 0.1 + 0.2 AS C, :peso * 2 AS D, "
                            "SUM(PESO) AS E FROM VELKO_PCP.LOTE_ENTRADA")});
        QVERIFY2(sql.status == 0, sql.err.constData());
        // 10 / 4 gives 2.5, not the 2 of integer division, and 0.1 + 0.2 prints as 0.3 without the
        // tail of binary fractions. D is the parameter 1.25 doubled, read with a point even where
        // the locale has a comma.
        QCOMPARE(QString::fromUtf8(sql.out),
                 QStringLiteral("A\tB\tC\tD\tE\n4.5\t2.5\t0.3\t2.5\t580.75\n"));
    }
};

// No GUI application object is created: the test itself shows nothing, and the programs it starts
// get their platform from runUnder.
QTEST_GUILESS_MAIN(tst_RelatorioPdfLocales)
#include "tst_relatorio_pdf_locales.moc"
