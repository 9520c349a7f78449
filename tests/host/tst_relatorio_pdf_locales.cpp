// relatorio_pdf as scheduled jobs run it, under each user's regional
// settings: the day given with --date is read day first whatever the
// locale, and the report's numbers follow the locale's separators.
#include "../devdb/HandFixture.h"
#include "session/ModuleSettings.h"

#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

// Starts the batch program as a child process, converts the PDF it writes to text with pdftotext,
// and searches that text for the expected day and total. Qt Test calls initTestCase first, which
// the rest depends on: it finds pdftotext and builds the database and settings file whose paths
// batch() reads. The data functions supply rows of locale variables and days, and each row goes
// through batch(), whose exit status is checked before its text. Every run writes to the same
// report.pdf in the temporary directory.
class tst_RelatorioPdfLocales : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_database;
    QString m_settings;
    QString m_pdftotext;

    struct Run
    {
        // The program's exit code, or -1 when it crashed, so a crash can't pass for an orderly
        // refusal with code 1.
        int status;
        QString text; // the PDF's text, or the error stream when it failed
    };

    // An empty lang or lcAll leaves that variable unset rather than set to nothing. The arguments
    // in more go after the fixed ones.
    Run batch(const QString &lang, const QString &lcAll, const QString &day,
              const QStringList &more = {})
    {
        const QString pdf = m_dir.filePath(QStringLiteral("report.pdf"));
        // A PDF left by an earlier row could otherwise be read as this run's result, and
        // dayThatIsNoDate() relies on finding no file.
        QFile::remove(pdf);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Drops the locale inherited from the machine running the tests, so that the row's values
        // decide.
        for (const char *name : {"LANG", "LC_ALL", "LC_NUMERIC", "LC_TIME", "LANGUAGE"})
            environment.remove(QLatin1String(name));
        if (!lang.isEmpty())
            environment.insert(QStringLiteral("LANG"), lang);
        if (!lcAll.isEmpty())
            environment.insert(QStringLiteral("LC_ALL"), lcAll);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QLatin1String(ModuleSettings::EnvironmentVariable), m_settings);
        QProcess job;
        job.setProcessEnvironment(environment);
        job.start(QStringLiteral(BATCH_PROGRAM),
                  QStringList{QStringLiteral("--database"), m_database, QStringLiteral("--user"),
                   QStringLiteral("ana"), QStringLiteral("--company"), QStringLiteral("1"),
                   QStringLiteral("--line"), QStringLiteral("10"), QStringLiteral("--date"), day,
                   QStringLiteral("--output"), pdf} +
                      more);
        // The password goes in through standard input as one line; closing the channel then gives
        // end of file, so the child can't wait for more.
        job.write(handFixture::AnaPassword.toUtf8() + '\n');
        job.closeWriteChannel();
        // False after two minutes, or if the program never started. qFatal ends the whole test
        // run, as QVERIFY's bare return doesn't fit a function that returns a Run.
        if (!job.waitForFinished(120000))
            qFatal("relatorio_pdf did not finish");
        const int status = job.exitStatus() == QProcess::NormalExit ? job.exitCode() : -1;
        if (status != 0)
            return {status, QString::fromLocal8Bit(job.readAllStandardError())};
        QProcess text;
        // -layout keeps a table row's cells on one text line, which the pattern for the total
        // needs; the final "-" sends the text to standard output.
        text.start(m_pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        if (!text.waitForFinished(60000))
            qFatal("pdftotext did not finish");
        return {status, QString::fromUtf8(text.readAllStandardOutput())};
    }

private slots:
    void initTestCase()
    {
        m_pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        QVERIFY2(!m_pdftotext.isEmpty(), "pdftotext (poppler-utils) is missing");
        m_database = m_dir.filePath(QStringLiteral("plant.db"));
        m_settings = m_dir.filePath(QStringLiteral("MapeamentoMiudos.ini"));
        handFixture::build(m_database);
        {
            // The inner scope destroys the QSettings, which writes the file to disk before its
            // permissions are changed.
            QSettings s(m_settings, QSettings::IniFormat);
            s.setValue(QLatin1String(ModuleSettings::RolePasswordKey), handFixture::RolePassword);
        }
        QFile::setPermissions(m_settings, QFile::ReadOwner | QFile::WriteOwner);
    }

    // 10/12/2026 is valid in either order, so a month-first reading would give 12 October without
    // any error. The ISO rows name 10 December unambiguously and must print the same day.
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
        // LC_ALL outranks LANG, so this run is under C despite pt_BR and still expects the comma.
        QTest::newRow("LC_ALL=C over pt_BR") << pt << c << "10/12/2026" << ptTotal << QStringList();
        QTest::newRow("LC_ALL=C, ISO") << c << c << "2026-12-10" << ptTotal << QStringList();
        QTest::newRow("no locale at all") << "" << "" << "10/12/2026" << ptTotal << QStringList();
        // --locale decides over the process's own.
        QTest::newRow("--locale en_US under C")
            << c << c << "10/12/2026" << enTotal << QStringList{"--locale", "en_US"};
        QTest::newRow("--locale pt_BR under en_US")
            << en << "" << "10/12/2026" << ptTotal << QStringList{"--locale", "pt_BR"};
        // C asked for by name gives the point, unlike C coming from the environment, which gives
        // the comma.
        QTest::newRow("--locale C") << pt << "" << "10/12/2026" << enTotal
                                    << QStringList{"--locale", "C"};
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
        QVERIFY2(has(QRegularExpression(QStringLiteral("Data do Abate: +10/12/2026"))),
                 qPrintable(run.text));
        // Only for the failure message: the lines with a total instead of the whole report.
        const QStringList totals =
            run.text.split(QLatin1Char('\n')).filter(QStringLiteral("Total"));
        // Escaping makes the point in 69.250 literal; unescaped it would match any character and
        // accept 69,250 too.
        QVERIFY2(has(QRegularExpression(QStringLiteral("Total +8 +") +
                                        QRegularExpression::escape(total) + QStringLiteral(" kg"))),
                 qPrintable(totals.join(QLatin1Char('\n'))));
        // The issue date of the footer, day first as well.
        const QString today = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
        QVERIFY2(run.text.contains(today), qPrintable(run.text));
    }

    void unknownLocale()
    {
        const Run run = batch(QStringLiteral("pt_BR.UTF-8"), QString(),
                              QStringLiteral("10/12/2026"), {"--locale", "xx_YY"});
        QCOMPARE(run.status, 1);
        QVERIFY2(run.text.contains(QStringLiteral("\"xx_YY\" não é uma localidade")),
                 qPrintable(run.text));
    }

    void dayThatIsNoDate_data()
    {
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QString>("day");
        QTest::newRow("month first under en_US") << "en_US.UTF-8"
                                                 << "12/31/2026";
        // Read day first, 12/31/2026 has month 31, so it must be refused rather than retried month
        // first.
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
        // batch() removed any earlier PDF, so a file here would come from the refused run.
        QVERIFY(!QFileInfo::exists(m_dir.filePath(QStringLiteral("report.pdf"))));
    }
};

// A QCoreApplication is enough here, since the report is drawn in the child process.
QTEST_GUILESS_MAIN(tst_RelatorioPdfLocales)
#include "tst_relatorio_pdf_locales.moc"
