// host --check: what it reports on this machine in good and bad set-ups,
// and its exit status.
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// Runs the host program with --check as a child process, once per data row, and compares its exit
// status and printed report with what the row expects. Each row describes a set-up: the settings
// text, the file mode, whether fonts can be found. The test slot builds that set-up in a fresh
// folder and passes it on through environment variables alone, so the user's own configuration is
// left untouched. The child's exit status and output come back together in one small struct.
class tst_Check : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    struct Run
    {
        int status;
        QString out;
    };

    Run check(const QProcessEnvironment &environment)
    {
        // Only standard output is collected. A crash is reported as -1, which no row expects, so
        // it cannot pass for an ordinary failure with status 1.
        QProcess host;
        host.setProcessEnvironment(environment);
        host.start(QStringLiteral(HOST_PROGRAM), {QStringLiteral("--check")});
        if (!host.waitForFinished(60000))
            qFatal("host --check did not finish");
        return {host.exitStatus() == QProcess::NormalExit ? host.exitCode() : -1,
                QString::fromUtf8(host.readAllStandardOutput())};
    }

private slots:
    void reportsWhatIsMissing_data()
    {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("fonts");
        QTest::addColumn<int>("status");
        QTest::addColumn<QStringList>("says");
        const QByteArray good = "[database]\ndriver=QORADEV\nrole_password=Se,gre;do\n";
        QTest::newRow("everything in place")
            << good << 0600 << true << 0
            << QStringList{"OK    Driver selecionado: QORADEV, disponível (escolhido pela "
                           "configuração \"database/driver\" do arquivo",
                           "dono e permissões aceitos",
                           "Liberation Sans",
                           "qtbase_pt_BR.qm",
                           BUILD_TREE_PLUGINS "/sqldrivers",
                           "Tudo pronto."};
        QTest::newRow("Oracle driver not built")
            << QByteArray("[database]\ndriver=QOCI\nrole_password=Se,gre;do\n") << 0600 << true << 1
            << QStringList{"FALTA Driver selecionado",
                           "\"QOCI\"",
                           "não está instalado",
                           "escolhido pela configuração \"database/driver\" do arquivo",
                           "/usr/lib/x86_64-linux-gnu/qt6/plugins/sqldrivers",
                           "QORADEV"};
        QTest::newRow("settings without a driver line")
            << QByteArray("[database]\nrole_password=Se,gre;do\n") << 0600 << true << 0
            << QStringList{"OK    Driver selecionado: QORADEV, disponível (o driver padrão, pois "
                           "o arquivo"};
        QTest::newRow("settings readable by others")
            << good << 0644 << true << 1
            << QStringList{"FALTA Arquivo de configuração", "outros usuários", "chmod 600"};
        // Empty settings mean that no file is written at all, so the mode of 0 is never used.
        QTest::newRow("no settings file")
            << QByteArray() << 0 << true << 1
            << QStringList{"FALTA Arquivo de configuração", "nenhum encontrado",
                           "/etc/MapeamentoMiudos.ini"};
        QTest::newRow("role password SET ROLE cannot carry")
            << QByteArray("[database]\nrole_password=Se\"gredo\n") << 0600 << true << 1
            << QStringList{"FALTA Senha do papel", "aspas duplas"};
        QTest::newRow("fonts missing")
            << good << 0600 << false << 1
            << QStringList{"FALTA Fontes", "Liberation Sans", "fonts-liberation2"};
    }
    void reportsWhatIsMissing()
    {
        QFETCH(QByteArray, settings);
        QFETCH(int, mode);
        QFETCH(bool, fonts);
        QFETCH(int, status);
        QFETCH(QStringList, says);
        // A system-wide file could be found in this row, and the report would then not say that
        // none exists.
        if (settings.isEmpty() && QFileInfo::exists(QStringLiteral("/etc/MapeamentoMiudos.ini")))
            QSKIP("this machine has a system settings file");
        // A new folder for each row keeps one row's settings file or font set-up from reaching the
        // next.
        QTemporaryDir home(m_dir.filePath(QStringLiteral("home-XXXXXX")));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path());
        // Otherwise a value inherited from the shell that runs the tests would reach the host.
        environment.remove(QStringLiteral("MAPEAMENTO_MIUDOS_SETTINGS"));
        if (!settings.isEmpty()) {
            // In the user's configuration folder, where a desktop user keeps it.
            QFile file(home.filePath(QStringLiteral("MapeamentoMiudos.ini")));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(settings);
            file.close();
            // Only two groups of bits count: 0600 gives the owner read and write, and 0644 adds
            // read for group and others. Execute bits and a write bit for group or others would be
            // dropped without notice.
            QVERIFY(file.setPermissions(QFileDevice::Permissions(
                (mode & 0600 ? QFile::ReadOwner | QFile::WriteOwner : QFileDevice::Permissions()) |
                (mode & 0044 ? QFile::ReadGroup | QFile::ReadOther : QFileDevice::Permissions()))));
        }
        if (!fonts) {
            const QString conf = home.filePath(QStringLiteral("fonts.conf"));
            QFile file(conf);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // The one font directory named here is never created, so fontconfig finds no fonts.
            // The cache stays in the temporary folder too.
            file.write("<?xml version=\"1.0\"?><fontconfig><dir>" +
                       home.filePath(QStringLiteral("none")).toUtf8() + "</dir><cachedir>" +
                       home.filePath(QStringLiteral("cache")).toUtf8() +
                       "</cachedir></fontconfig>\n");
            file.close();
            environment.insert(QStringLiteral("FONTCONFIG_FILE"), conf);
        }

        const Run run = check(environment);
        QVERIFY2(run.status == status, qPrintable(run.out));
        // Each text may stand anywhere in the report; order and extra lines are not checked.
        for (const QString &text : says)
            QVERIFY2(run.out.contains(text),
                     qPrintable(text + QLatin1String(" not in:\n") + run.out));
        // The report must not reveal the role password. Searching for its tail, after the comma or
        // the double quote, also catches a value printed only in part.
        QVERIFY(!run.out.contains(QLatin1String("gre;do")));
        QVERIFY(!run.out.contains(QLatin1String("gredo")));
    }
};

QTEST_GUILESS_MAIN(tst_Check)
#include "tst_check.moc"
