// The session data module and the shared database routines on a small
// development database.
#include "../devdb/HandFixture.h"
#include "platform/data/Command.h"
#include "platform/data/DataError.h"
#include "platform/data/Decimal.h"
#include "platform/data/Query.h"
#include "session/ModuleSettings.h"
#include "session/U_Global_Library.h"
#include "session/U_RotinasBanco.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

// Exercises the global data module against a development database built in a temporary folder,
// using the module's own connection and settings file. Setup builds the database, writes the
// settings and creates the module; the tests then share that one module and its database for the
// whole run. Tests that need a session open one through connect(), which closes the old session
// first, and results are read back with plain queries. Tests that spoil the settings file put it
// back through a scope guard, because later tests connect with the same file.
class tst_Global_Library : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_database;
    QString m_settings;

    // The password goes in as a site writes it, character for character.
    void writeSettings(const QString &rolePassword,
                       QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner,
                       const QString &driver = QStringLiteral("QORADEV"))
    {
        // Removing the old file first means an earlier row's permissions do not carry over; the
        // wanted ones are set last, once the content is written and closed.
        QFile::remove(m_settings);
        QFile file(m_settings);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The two-argument form of arg() fills both places in one pass, so a password that itself
        // contains %1 or %2 would still land unchanged.
        file.write(QStringLiteral("[database]\ndriver=%1\nrole_password=%2\n")
                       .arg(driver, rolePassword)
                       .toUtf8());
        file.close();
        QFile::setPermissions(m_settings, permissions);
    }

    // Opens a fresh session as the fixture's user. A null company removes the parameter, while an
    // empty text is passed on as a value, so "missing" and "empty" are distinct cases. Inside this
    // class the name hides QObject::connect.
    void connect(const QString &company)
    {
        data::Connection &c = Global_Library->DBXConnection;
        c.close();
        c.setParam(QStringLiteral("Database"), m_database);
        c.setParam(QStringLiteral("User_Name"), QStringLiteral("ana"));
        c.setParam(QStringLiteral("Password"), handFixture::AnaPassword);
        if (company.isNull())
            c.removeParam(QStringLiteral("DEFAULT COMPANY"));
        else
            c.setParam(QStringLiteral("DEFAULT COMPANY"), company);
        c.open();
    }

    // Asks the server package for the company instead of the module, so it shows what the session
    // really works with.
    static double workingCompany()
    {
        data::Query q(Global_Library->DBXConnection);
        q.setText(QStringLiteral("SELECT VELKO.PKG_VELKO.GET_EMPRESA FROM DUAL"));
        q.open();
        return q.rowSet().fieldAt(0).asFloat();
    }

    // Lists one key's rows as sorted text with duplicates kept. Joining the number to '' turns it
    // into text; a row without a number gives its characters, and a row with neither gives the
    // word 'data'. A stored date is therefore recognised by kind, not by its value.
    static QStringList keyList(int key)
    {
        data::Query q(Global_Library->DBXConnection);
        q.setText(
            QStringLiteral("select nvl(numero || '', nvl(caracter, 'data')) from velko.clausula_in "
                           "where chave = :k order by 1"));
        q.setInteger(QStringLiteral("k"), key);
        q.open();
        QStringList values;
        for (data::RowSet &r = q.rowSet(); !r.eof(); r.next())
            values.append(r.fieldAt(0).asString());
        return values;
    }

private slots:
    void initTestCase()
    {
        // In Brazilian Portuguese the dot groups thousands and the comma marks decimals, which
        // gives the "1.000" row of defaultCompany its meaning.
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        m_database = m_dir.filePath(QStringLiteral("host.db"));
        m_settings = m_dir.filePath(QStringLiteral("MapeamentoMiudos.ini"));
        handFixture::build(m_database);
        writeSettings(handFixture::RolePassword);
        // Points the module at the test's file through the environment, before the module exists.
        // The file's content is looked at again on connecting, which is why later tests can
        // rewrite it without creating a new module.
        qputenv(ModuleSettings::EnvironmentVariable, m_settings.toLocal8Bit());
        Global_Library = new TGlobal_Library;
    }

    void cleanupTestCase()
    {
        delete Global_Library;
        Global_Library = nullptr;
    }

    void defaultCompany_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("company");
        QTest::newRow("given") << "2" << 2.0;
        QTest::newRow("missing") << QString() << 0.0;
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("not a number") << "XY" << 0.0;
        // Read with Brazilian grouping this would be company 1000; the text must instead count as
        // no number and give 0.
        QTest::newRow("a group separator is no thousands") << "1.000" << 0.0;
        QTest::newRow("blanks around it") << " 2 " << 2.0;
        // Qt's number parsing accepts "nan" and "inf" as doubles, so a successful parse is not
        // enough: a company must also be finite.
        QTest::newRow("NaN") << "NaN" << 0.0;
        QTest::newRow("infinite") << "inf" << 0.0;
        QTest::newRow("minus infinite") << "-inf" << 0.0;
    }
    void defaultCompany()
    {
        QFETCH(QString, text);
        QFETCH(double, company);
        connect(text);
        QCOMPARE(workingCompany(), company);
    }

    // The selected company lives in the server session and is lost with it. After a broken link
    // the module has to select company 2 again, whereas a deliberate close and open goes back to
    // the connection parameter, 1.
    void reconnectionKeepsTheCompanyASwitchSelected()
    {
        connect(QStringLiteral("1"));
        data::Command set(Global_Library->DBXConnection);
        set.setText(QStringLiteral("BEGIN VELKO.PKG_VELKO.SET_EMPRESA(:empresa); END;"));
        set.setFloat(QStringLiteral("empresa"), 2);
        set.execute();
        // Hands the module the number just set on the server, for use when the session has to be
        // rebuilt.
        Global_Library->companySelected(2);

        // The fault hits the next statement, which is the SELECT inside workingCompany(). That
        // query must still answer, and with 2 instead of the default 1.
        oradev::failNextStatementAsLostLink(Global_Library->DBXConnection.database());
        QCOMPARE(workingCompany(), 2.0);

        // A connect of its own starts on the default company again.
        Global_Library->DBXConnection.close();
        Global_Library->DBXConnection.open();
        QCOMPARE(workingCompany(), 1.0);
    }

    void roleSettingsRefused_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("permissions");
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("namesTheFile");
        const int owner = int(QFile::ReadOwner | QFile::WriteOwner);
        QTest::newRow("wrong role password") << "errada" << owner << "ORA-01979" << false;
        // The password is the right one here, so the refusal can come from the permissions alone.
        QTest::newRow("readable by others")
            << handFixture::RolePassword << int(owner | QFile::ReadOther) << "outros usuários"
            << true;
        QTest::newRow("writable by the group")
            << handFixture::RolePassword << int(owner | QFile::WriteGroup) << "outros usuários"
            << true;
        QTest::newRow("a quote in the password") << "Pa\"pel" << owner << "aspas duplas" << false;
        QTest::newRow("a tab in the password") << "Pa\tpel" << owner << "controle" << false;
    }
    void roleSettingsRefused()
    {
        QFETCH(QString, password);
        QFETCH(int, permissions);
        QFETCH(QString, error);
        QFETCH(bool, namesTheFile);
        writeSettings(password, QFile::Permissions(permissions));
        // The checks below leave the function early when they fail; the guard rewrites a good file
        // with the default permissions and driver on those paths too.
        auto restore = qScopeGuard([this] { writeSettings(handFixture::RolePassword); });
        try {
            connect(QStringLiteral("1"));
            QFAIL("the connect went through");
        } catch (const data::DataError &e) {
            QVERIFY2(e.message().contains(error), qPrintable(e.message()));
            // The message may reach a user's screen or a log, so it must not repeat the password,
            // even when the password is what was refused.
            QVERIFY(!e.message().contains(password));
            // Compared in both directions: permission errors must give the path, while password
            // errors must leave it out.
            QCOMPARE(e.message().contains(m_settings), namesTheFile);
        }
    }

    // A driver Qt cannot find (a site without the Oracle driver built) is
    // said in Portuguese, with the folders Qt looked in.
    void missingDriverIsNamedWithThePluginFolders()
    {
        // Password and permissions stay good, so the driver name is the one thing that can stop
        // the connect.
        writeSettings(handFixture::RolePassword, QFile::ReadOwner | QFile::WriteOwner,
                      QStringLiteral("QOCI"));
        auto restore = qScopeGuard([this] { writeSettings(handFixture::RolePassword); });
        try {
            connect(QStringLiteral("1"));
            QFAIL("the connect went through");
        } catch (const data::DataError &e) {
            QVERIFY2(e.message().contains(QLatin1String("\"QOCI\"")), qPrintable(e.message()));
            QVERIFY2(e.message().contains(QStringLiteral("não está instalado")),
                     qPrintable(e.message()));
            QVERIFY2(e.message().contains(m_settings), qPrintable(e.message()));
            // Qt looks for database drivers in the sqldrivers subfolder of its library paths, so
            // the message has to list that subfolder for each path.
            for (const QString &path : QCoreApplication::libraryPaths())
                QVERIFY2(e.message().contains(path + QLatin1String("/sqldrivers")),
                         qPrintable(e.message()));
        }
        QVERIFY(!Global_Library->DBXConnection.isOpen());
    }

    // The variant's type decides, not its size: 5 as a 32-bit integer is stored, while 5 as a
    // 64-bit or unsigned 32-bit integer is refused. Accepted numbers come back with a decimal
    // comma and no leading zero, so 0.5 reads ",5".
    void keyListValueKinds_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("stored");
        QTest::newRow("32-bit integer") << QVariant(5) << "5";
        QTest::newRow("16-bit integer") << QVariant::fromValue<short>(6) << "6";
        QTest::newRow("8-bit unsigned") << QVariant::fromValue<uchar>(7) << "7";
        QTest::newRow("double") << QVariant(2.5) << "2,5";
        QTest::newRow("float") << QVariant::fromValue<float>(0.5f) << ",5";
        QTest::newRow("exact decimal")
            << QVariant::fromValue(data::Decimal::fromString(QStringLiteral("1.25"))) << "1,25";
        // The blanks at both ends must survive, as they are part of the value being compared.
        QTest::newRow("text") << QVariant(QStringLiteral(" UE ")) << " UE ";
        QTest::newRow("8-bit text") << QVariant(QByteArray("CHN")) << "CHN";
        QTest::newRow("date-time")
            << QVariant(QDateTime(QDate(2026, 12, 10), QTime(8, 0))) << "data";
        QTest::newRow("date") << QVariant(QDate(2026, 12, 10)) << "data";
        QTest::newRow("Boolean") << QVariant(true) << "";
        QTest::newRow("64-bit integer") << QVariant(qlonglong(5)) << "";
        QTest::newRow("8-bit signed") << QVariant::fromValue<qint8>(5) << "";
        QTest::newRow("16-bit unsigned") << QVariant::fromValue<ushort>(5) << "";
        QTest::newRow("32-bit unsigned") << QVariant(5u) << "";
        QTest::newRow("null") << QVariant() << "";
        QTest::newRow("list") << QVariant(QStringList{"a"}) << "";
    }
    void keyListValueKinds()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, stored);
        connect(QStringLiteral("1"));
        // Rows stay in the database from one data row to the next, so the key is emptied before
        // each insert.
        ExcluirClausulaIn(3);
        if (stored.isEmpty()) {
            try {
                InserirClausulaIn(3, value);
                QFAIL("the value was taken");
            } catch (const data::DataError &e) {
                QCOMPARE(e.message(), QStringLiteral("Tipo de dado inválido!"));
            }
            // A refused value must leave nothing behind under the key.
            QCOMPARE(keyList(3), QStringList());
        } else {
            InserirClausulaIn(3, value);
            QCOMPARE(keyList(3), QStringList{stored});
        }
    }

    void keyListRewrite()
    {
        connect(QStringLiteral("1"));
        ExcluirClausulaIn(1);
        ExcluirClausulaIn(1); // a key without rows is no error
        InserirClausulaIn(1, QStringLiteral("UE"));
        // The same value twice gives two rows; the list does not drop duplicates.
        InserirClausulaIn(1, QStringLiteral("UE"));
        InserirClausulaIn(2, QStringLiteral("CHN"));
        QCOMPARE(keyList(1), (QStringList{"UE", "UE"}));
        ExcluirClausulaIn(1);
        QCOMPARE(keyList(1), QStringList());
        QCOMPARE(keyList(2), QStringList{"CHN"});
    }

    void companyLogo()
    {
        // Unequal sides would reveal swapped dimensions, and BMP stores the pixels without loss,
        // so the exact colour can be compared.
        QImage picture(8, 4, QImage::Format_RGB32);
        picture.fill(Qt::red);
        QByteArray bmp;
        QBuffer buffer(&bmp);
        picture.save(&buffer, "BMP");
        // Writes the picture straight into the database file as a hexadecimal blob, before the
        // session for company 2 is opened.
        oradev::Catalog(m_database)
            .execute(
                QStringLiteral(
                    "UPDATE \"VELKO_FIS.EMPRESA\" SET LOGOTIPO = X'%1' WHERE CODIGO_EMPRESA = 2")
                    .arg(QString::fromLatin1(bmp.toHex())));

        connect(QStringLiteral("2"));
        const QImage logo = LogotipoEmpresa();
        QCOMPARE(logo.size(), QSize(8, 4));
        QCOMPARE(logo.pixelColor(0, 0), QColor(Qt::red));

        connect(QStringLiteral("1")); // its contents are no bitmap
        QVERIFY(LogotipoEmpresa().isNull());
        connect(QStringLiteral("0")); // no company row
        QVERIFY(LogotipoEmpresa().isNull());
        Global_Library->DBXConnection.close(); // a database error: still no error
        // The changed path does not reach later tests that use connect(), since it sets the
        // database parameter again.
        Global_Library->DBXConnection.setParam(QStringLiteral("Database"),
                                               m_dir.filePath(QStringLiteral("x.db")));
        QVERIFY(LogotipoEmpresa().isNull());
    }

    void serverClock()
    {
        connect(QStringLiteral("1"));
        // Puts the server an hour behind this machine, so a routine that returned the local time
        // would miss by 3600 seconds and fail.
        oradev::Catalog(m_database).setClockOffset(-3600);
        const QDateTime server = DataHoraServidor();
        // Reset before the checks, so that a failing one cannot leave the clock shifted.
        oradev::Catalog(m_database).setClockOffset(0);
        QCOMPARE(server.time().msec(), 0);
        // With the server at 09:00:00 and 10:00:02 here, secsTo gives 3602 and the difference is
        // 2, inside the five seconds allowed for a slow run.
        QVERIFY(qAbs(server.secsTo(QDateTime::currentDateTime()) - 3600) < 5);
    }
};

// Runs on a core application without a display; QImage works without a GUI application. The class
// is defined in this .cpp, so its generated moc code has to be included below.
QTEST_GUILESS_MAIN(tst_Global_Library)
#include "tst_Global_Library.moc"
