// The development driver through Qt SQL: sessions, rights, Oracle's
// behaviour that results depend on, and the field metadata.
#include "AppCatalog.h"
#include "platform/oradev/OraDev.h"
#include "platform/oradev/Session.h"

#include <QElapsedTimer>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtTest>
#include <cerrno>
#include <cstring>
#include <sqlite3.h>
#include <unistd.h>

// Drives the development driver from end to end through Qt SQL, against an SQLite file that
// initTestCase fills by way of oradev::Catalog. A typical test logs on with connect, sends Oracle
// SQL through run, and compares rows or Oracle error numbers with what Oracle gives. That file is
// shared by most slots, so the rows of APP.ITEM, APP.PART and APP.COLOR must stay as they were
// inserted; tests of writing empty APP.WRITTEN first. Tests that drop tables, change permissions
// or need another catalog work on a file of their own. The _data slots run after initTestCase and
// may read the shared file.
class tst_Driver : public QObject
{
    Q_OBJECT

private:
    // Deletes the folder and all files in it when the test object goes.
    QTemporaryDir m_dir;
    QString m_file;
    // Numbers the connection names c1, c2 and so on. Qt replaces a connection when its name is
    // added again, which would cut off a session still in use, such as the first of the two in
    // sessionPrivateRows.
    int m_connections = 0;

    // Gives the connection back even when the log-on failed; the caller then sees the failure in
    // its first query. withRole is false only for the test that needs a session before its role is
    // enabled.
    QSqlDatabase connect(const QString &user = appCatalog::User,
                         const QString &password = appCatalog::Password, bool withRole = true)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QLatin1String(oradev::DriverName),
                                                    QStringLiteral("c%1").arg(++m_connections));
        db.setDatabaseName(m_file);
        db.setUserName(user);
        db.setPassword(password);
        // A granted role is not active at log-on. Without this statement every table of schema APP
        // answers 942, as roleGuardsTheSchema shows.
        if (db.open() && withRole)
            run(db, appCatalog::SetRole);
        return db;
    }

    // Prepares, binds and executes, and returns the query in whatever state it reached, so that a
    // test can look at either its rows or its error. Bind names come with or without the colon;
    // both forms are in use below.
    static QSqlQuery run(const QSqlDatabase &db, const QString &sql, const QVariantMap &binds = {})
    {
        QSqlQuery q(db);
        // Stops here so that the error of the prepare is the one the caller reads.
        if (!q.prepare(sql))
            return q;
        for (auto it = binds.begin(); it != binds.end(); ++it)
            q.bindValue(it.key(), it.value());
        q.exec();
        return q;
    }

    // Reads the rest of the rows, which uses the query up, hence the rvalue: a named query has to
    // be moved in. A failed query gives the same empty list as one without rows, so a test that
    // must tell them apart looks at lastError or oraCode.
    static QVariantList column(QSqlQuery &&q, int c = 0)
    {
        QVariantList values;
        while (q.next())
            values.append(q.value(c));
        return values;
    }

    // Tries a log-on that is expected to fail and returns the error text, or an empty string if it
    // succeeded. The options are set before open, since they take effect there.
    static QString openError(const QString &file, const QString &options = QString())
    {
        // Declared outside the block because the QSqlDatabase must be destroyed before
        // removeDatabase; Qt warns about a connection still in use otherwise. The text is all that
        // outlives it.
        QString text;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QLatin1String(oradev::DriverName),
                                                        QStringLiteral("failing"));
            db.setConnectOptions(options);
            db.setDatabaseName(file);
            db.setUserName(QStringLiteral("scott"));
            db.setPassword(QStringLiteral("Tiger#1"));
            if (!db.open())
                text = db.lastError().text();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("failing"));
        return text;
    }

    // The bare number as text, without leading zeros: ORA-00942 is "942". Empty when the query has
    // no error.
    static QString oraCode(const QSqlQuery &q) { return q.lastError().nativeErrorCode(); }

    // Counts the runs of one routine body on a session's connection.
    struct BodyRuns
    {
        // Compared with the whole SQL text of a statement, so it must match character for
        // character what the driver prepares for the routine.
        QByteArray body;
        int count = 0;
    };
    // SQLite calls this as a traced statement starts to run, so a body counts once per run and not
    // per row. sqlite3_sql returns the text as prepared, with the parameter names in it, so the
    // bound values make no difference. The return value is unused by SQLite and is 0 by its
    // convention.
    static int onStatement(unsigned, void *context, void *statement, void *)
    {
        auto *runs = static_cast<BodyRuns *>(context);
        if (runs->body == sqlite3_sql(static_cast<sqlite3_stmt *>(statement)))
            ++runs->count;
        return 0;
    }
    // The driver's handle is a QVariant that holds an sqlite3 pointer; constData points at that
    // pointer, hence the extra dereference. Null for runs takes the callback away, which a test
    // has to do before its BodyRuns goes out of scope, because the connection can outlive it.
    static void traceBody(const QSqlDatabase &db, BodyRuns *runs)
    {
        const QVariant handle = db.driver()->handle();
        sqlite3_trace_v2(*static_cast<sqlite3 *const *>(handle.constData()), SQLITE_TRACE_STMT,
                         runs ? onStatement : nullptr, runs);
    }

private slots:
    // Qt Test runs this before any other slot, so the tables, routines and rows below are there
    // for all of them. A failed check here skips the tests.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_file = m_dir.filePath(QStringLiteral("dev.db"));
        oradev::Catalog c(m_file);
        appCatalog::createUsers(c);
        // The precisions are picked for the tests: NUMBER(6), NUMBER(3) and NUMBER(9) for the
        // field metadata, NUMBER(20,2) for a value wider than 18 digits allow, NUMBER(4,2) for a
        // fraction joined to text.
        c.createTable(
            QStringLiteral("APP.ITEM"),
            QStringLiteral("ID NUMBER(10) PRIMARY KEY, NAME VARCHAR2(40), KIND NUMBER(6), "
                           "SMALL NUMBER(3), BIG NUMBER(9), PRICE NUMBER(12,2), "
                           "HUGE NUMBER(20,2), MADE DATE, PH NUMBER(4,2)"));
        c.createTable(QStringLiteral("APP.PART"),
                      QStringLiteral("ID NUMBER(10), ITEM_ID NUMBER(10), "
                                     "COLOR_ID NUMBER(10), SIDE VARCHAR2(1)"));
        c.createTable(QStringLiteral("APP.COLOR"),
                      QStringLiteral("ID NUMBER(10), NAME VARCHAR2(20)"));
        // Each column limits a written value in a different way: a scale, no precision at all,
        // digits without fraction, a negative scale, bytes, characters, a date. The row that
        // inserts without a column list relies on this order.
        c.createTable(QStringLiteral("APP.WRITTEN"),
                      QStringLiteral("ID NUMBER(10), WEIGHT NUMBER(12,3), AMOUNT NUMBER, "
                                     "CODE NUMBER(3), HUNDREDS NUMBER(5,-2), LABEL VARCHAR2(5), "
                                     "NAME NVARCHAR2(5), MADE DATE"));
        // The last argument makes the rows private to a session: two sessions can each hold key 1
        // without seeing the other's, as sessionPrivateRows checks.
        c.createTable(QStringLiteral("APP.KEYS"),
                      QStringLiteral("CHAVE NUMBER(10), CARACTER VARCHAR2(100)"), true);
        // This is SQLite text, not Oracle's: "APP.ITEM" in quotes is one table name with a dot in
        // it. Item 3 has only an id and a name, for the tests of nulls. Of the parts, 11 names a
        // colour that does not exist, 12 has none, and item 3 has no part at all, which gives the
        // outer joins their unmatched rows.
        c.execute(QStringLiteral("INSERT INTO \"APP.ITEM\" VALUES (1, 'Fígado', 12, 7, 123456789, "
                                 "10.5, 123456789012345.25, "
                                 "'2026-12-14 00:00:00', 5.8);"
                                 "INSERT INTO \"APP.ITEM\" VALUES (2, 'coração', 0, 0, 0, 0.5, 0, "
                                 "'2026-12-15 00:00:00', 6);"
                                 "INSERT INTO \"APP.ITEM\" VALUES (3, 'Língua', NULL, NULL, NULL, "
                                 "NULL, NULL, NULL, NULL);"
                                 "INSERT INTO \"APP.PART\" VALUES (10, 1, 100, 'L'), (11, 1, 999, "
                                 "'R'), (12, 2, NULL, 'L');"
                                 "INSERT INTO \"APP.COLOR\" VALUES (100, 'red');"));
        // Reads the value that APP.PKG.SET_VALUE stores under the same key, so the pair shows
        // state kept between statements of a session.
        c.createFunction(QStringLiteral("APP.PKG.GET_VALUE"), {},
                         QStringLiteral("oradev_state_get('APP.VALUE')"));
        c.createFunction(QStringLiteral("APP.TWICE"), {QStringLiteral("N")},
                         QStringLiteral(":N * 2"));
        // Raises for a negative argument, so a test can see from the error whether the function
        // was called. The number -20003 reaches the caller as code 20003.
        c.createFunction(QStringLiteral("APP.CHECKED"), {QStringLiteral("N")},
                         QStringLiteral("CASE WHEN :N < 0 THEN oradev_raise(-20003, 'Negativo') "
                                        "ELSE :N END"));
        // Calls another routine: its result is not taken as fixed.
        c.createFunction(QStringLiteral("APP.FOUR_TIMES"), {QStringLiteral("N")},
                         QStringLiteral("oradev_call('APP.TWICE', :N) * 2"));
        // The statements run in order. The check comes first, so a refused value raises before
        // anything is stored and the earlier value stays.
        c.createProcedure(QStringLiteral("APP.PKG.SET_VALUE"), {QStringLiteral("V")},
                          {QStringLiteral("SELECT CASE WHEN :V < 0 THEN oradev_raise(-20001, "
                                          "'Valor inválido') END"),
                           QStringLiteral("SELECT oradev_state_set('APP.VALUE', :V)")});
        // In the first setting the comma is the decimal character and the point the group
        // separator; the second sets the form in which dates are read and written as text.
        c.createProcedure(
            QStringLiteral("APP.SET_NLS"), {},
            {QStringLiteral("SELECT oradev_nls_set('NLS_NUMERIC_CHARACTERS', ',.')"),
             QStringLiteral("SELECT oradev_nls_set('NLS_DATE_FORMAT', 'DD/MM/YYYY')")});
    }

    // Files that are no database, each named with what is wrong with it.
    QString fixtureFile(const QString &kind)
    {
        // Qt Test does not take this for a test, though it stands among the slots: it runs only
        // those that return void and take no arguments.
        const QString path = m_dir.filePath(kind);
        QFile source(m_file);
        source.open(QIODevice::ReadOnly);
        const QByteArray whole = source.readAll();
        auto write = [&](const QByteArray &bytes) {
            QFile f(path);
            f.open(QIODevice::WriteOnly | QIODevice::Truncate);
            f.write(bytes);
        };
        // An SQLite header is 100 bytes long, so 60 bytes end inside it, while 4096 keep it whole
        // and lose the pages behind it. The last kind is first made as a full development database
        // and then loses its table of users: still a valid SQLite file, but no longer one to log
        // on to.
        if (kind == QLatin1String("folder"))
            QDir(m_dir.path()).mkdir(kind);
        else if (kind == QLatin1String("empty.db"))
            write(QByteArray());
        else if (kind == QLatin1String("notes.txt"))
            write("SERVER NAME=ORCL\nUSER NAME=scott\n");
        else if (kind == QLatin1String("cut-in-header.db"))
            write(whole.left(60));
        else if (kind == QLatin1String("cut-short.db"))
            write(whole.left(4096));
        else if (kind == QLatin1String("plain-sqlite.db"))
            oradev::Catalog(path).execute(QStringLiteral("DROP TABLE \"ORADEV$USERS\""));
        return path;
    }

    // An empty code means that the log-on must succeed. Otherwise code is the Oracle number and
    // says a piece of the message, which for the file errors is what tells one cause from another,
    // since they share 12154.
    void logOn_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("says");
        QTest::newRow("user name in any case") << m_file << "Scott"
                                               << "Tiger#1"
                                               << ""
                                               << "";
        // A wrong password, an unknown user and an empty user name all give 1017 with the same
        // words, so the answer does not tell which of them was wrong. An empty password has an
        // error of its own, 1005.
        QTest::newRow("password is case-sensitive") << m_file << "scott"
                                                    << "tiger#1"
                                                    << "1017"
                                                    << "logon denied";
        QTest::newRow("unknown user") << m_file << "nobody"
                                      << "x"
                                      << "1017"
                                      << "logon denied";
        QTest::newRow("empty user") << m_file << ""
                                    << "x"
                                    << "1017"
                                    << "logon denied";
        QTest::newRow("empty password") << m_file << "scott"
                                        << ""
                                        << "1005"
                                        << "null password";
        // Expected when no file is found, so that someone who meant to reach a server learns which
        // driver is active.
        const QString hint = QStringLiteral("The development driver QORADEV is selected");
        QTest::newRow("no such file") << m_dir.filePath("missing.db") << "scott"
                                      << "Tiger#1"
                                      << "12154"
                                      << QStringLiteral("there is no database file \"%1\". ")
                                                 .arg(m_dir.filePath("missing.db")) +
                                             hint;
        // A plain name is no file either, but it looks like a server's, so the message has to name
        // the setting that selects the Oracle driver.
        QTest::newRow("a server's name") << "ORCL"
                                         << "scott"
                                         << "Tiger#1"
                                         << "12154"
                                         << "database/driver=QOCI";
        QTest::newRow("empty database name") << ""
                                             << "scott"
                                             << "Tiger#1"
                                             << "12154" << hint;
        QTest::newRow("a folder") << fixtureFile("folder") << "scott"
                                  << "Tiger#1"
                                  << "12154"
                                  << "folder\" is a directory";
        QTest::newRow("an empty file") << fixtureFile("empty.db") << "scott"
                                       << "Tiger#1"
                                       << "12154"
                                       << "empty.db\" is empty";
        QTest::newRow("a text file") << fixtureFile("notes.txt") << "scott"
                                     << "Tiger#1"
                                     << "12154"
                                     << "notes.txt\" is not a database";
        QTest::newRow("cut in the header") << fixtureFile("cut-in-header.db") << "scott"
                                           << "Tiger#1"
                                           << "12154"
                                           << "cut-in-header.db\" is damaged or cut short";
        QTest::newRow("cut short") << fixtureFile("cut-short.db") << "scott"
                                   << "Tiger#1"
                                   << "12154"
                                   << "cut-short.db\" is damaged or cut short";
        QTest::newRow("another SQLite database")
            << fixtureFile("plain-sqlite.db") << "scott"
            << "Tiger#1"
            << "12154"
            << "plain-sqlite.db\" is an SQLite database but no development database";
    }
    void logOn()
    {
        QFETCH(QString, file);
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, code);
        QFETCH(QString, says);
        // Every row uses the same connection name, so the end of the test has to remove it again.
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QLatin1String(oradev::DriverName), QStringLiteral("logon"));
        db.setDatabaseName(file);
        db.setUserName(user);
        db.setPassword(password);
        QCOMPARE(db.open(), code.isEmpty());
        QCOMPARE(db.lastError().nativeErrorCode(), code);
        if (!code.isEmpty()) {
            const QString text = db.lastError().text();
            // Pads the number to five digits: code 1017 must appear at the start of the text as
            // ORA-01017.
            QVERIFY2(text.startsWith(QStringLiteral("ORA-%1").arg(code, 5, QLatin1Char('0'))),
                     qPrintable(text));
            QVERIFY2(text.contains(says), qPrintable(text));
        }
        db.close();
        // Lets go of the last reference before removeDatabase, which needs the connection to be
        // out of use.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("logon"));
    }

    // A file the user may not read: the system's reason, not an unknown name.
    void unreadableFile()
    {
        const QString path = m_dir.filePath(QStringLiteral("private.db"));
        QVERIFY(QFile::copy(m_file, path));
        // Write permission alone: the file exists and is found, but opening it for reading is
        // refused.
        QVERIFY(QFile::setPermissions(path, QFile::WriteOwner));
        // Root reads anything: look as another user for the length of the log-on.
        const bool asRoot = ::geteuid() == 0;
        if (asRoot)
            QVERIFY(::seteuid(65534) == 0);
        const QString error = openError(path);
        // Goes back to root before the error is checked, because a failed check returns at once
        // and would leave the remaining tests running as the other user.
        if (asRoot)
            QVERIFY(::seteuid(0) == 0);
        QVERIFY2(error.startsWith(QLatin1String("ORA-12154")), qPrintable(error));
        // The path in quotes must be followed by the system's own words for EACCES, in the
        // language the process runs in; hence strerror and not a fixed text.
        QVERIFY2(error.contains(QStringLiteral("\"%1\": %2")
                                    .arg(path, QString::fromLocal8Bit(std::strerror(EACCES)))),
                 qPrintable(error));
    }

    // Another session holds the file locked for writing beyond the busy wait
    // (shortened from its ten seconds): the log-on waits once, and says how
    // long.
    void lockedByAnotherWriter()
    {
        oradev::Catalog writer(m_file);
        // An exclusive transaction keeps readers out as well as writers, so the log-on cannot even
        // read the users until the COMMIT.
        writer.execute(QStringLiteral("BEGIN EXCLUSIVE"));
        QElapsedTimer clock;
        clock.start();
        const QString error = openError(m_file, QStringLiteral("ORADEV_BUSY_WAIT_MS=1000"));
        const qint64 waited = clock.elapsed();
        QVERIFY(waited >= 1000);
        // Releases the lock before the message is checked, so that a mismatch there does not leave
        // the shared file locked.
        writer.execute(QStringLiteral("COMMIT"));
        QVERIFY2(error.startsWith(QLatin1String("ORA-00054")), qPrintable(error));
        static const QRegularExpression said(QStringLiteral("more than ([0-9.]+) seconds"));
        const QRegularExpressionMatch m = said.match(error);
        QVERIFY2(error.contains(QStringLiteral("\"%1\" stayed locked").arg(m_file)) && m.hasMatch(),
                 qPrintable(error));
        // Not less than it waited (a second wait, unsaid, once doubled it).
        QVERIFY2(m.captured(1).toDouble() >= 1.0 && m.captured(1).toDouble() * 1000 + 500 > waited,
                 qPrintable(QStringLiteral("%1 (waited %2 ms)").arg(error).arg(waited)));
    }

    // Tables dropped from the file while a session reads it (a database
    // emptied under a report): the error says the file changed, not only
    // that a table is missing, which it says alone when nothing changed.
    void tablesDroppedUnderTheSession()
    {
        // Works on a copy, because the table dropped below is one that the other tests read.
        const QString path = m_dir.filePath(QStringLiteral("emptied.db"));
        // QFile::copy does not overwrite an existing file.
        QFile::remove(path);
        QVERIFY(QFile::copy(m_file, path));
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QLatin1String(oradev::DriverName), QStringLiteral("emptied"));
        db.setDatabaseName(path);
        db.setUserName(appCatalog::User);
        db.setPassword(appCatalog::Password);
        QVERIFY(db.open());
        run(db, appCatalog::SetRole);
        // The plain case first: nothing has changed the file, so the message must end with the
        // usual words and nothing after them.
        const QString missing =
            run(db, QStringLiteral("select x from app.nothing")).lastError().text();
        QVERIFY2(missing.endsWith(QLatin1String("table or view does not exist")),
                 qPrintable(missing));
        // The session reads the table once before it goes, so the later failure comes from the
        // change and not from the table or its rights.
        QVERIFY(!run(db, QStringLiteral("select name from app.item")).lastError().isValid());
        // A second connection makes the change, and the temporary closes it at the end of the
        // statement.
        oradev::Catalog(path).execute(QStringLiteral("DROP TABLE \"APP.ITEM\""));
        const QSqlQuery gone = run(db, QStringLiteral("select name from app.item"));
        QCOMPARE(oraCode(gone), QStringLiteral("942"));
        QVERIFY2(gone.lastError().text().contains(
                     QStringLiteral("the database file \"%1\" changed while this session had it "
                                    "open")
                         .arg(path)),
                 qPrintable(gone.lastError().text()));
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("emptied"));
    }

    void roleGuardsTheSchema()
    {
        QSqlDatabase db = connect(QStringLiteral("scott"), QStringLiteral("Tiger#1"), false);
        QVERIFY(db.isOpen());
        // The table exists, but without the role the answer is the same 942 as for a table that
        // does not, checked below: a session without rights cannot tell which names exist.
        QCOMPARE(oraCode(run(db, QStringLiteral("select name from app.item"))),
                 QStringLiteral("942"));
        QCOMPARE(oraCode(run(db, QStringLiteral("SET ROLE APP_USER IDENTIFIED BY wrong"))),
                 QStringLiteral("1979"));
        // Asked again after the wrong role password, since a refused SET ROLE must leave the
        // session without the role.
        QCOMPARE(oraCode(run(db, QStringLiteral("select name from app.item"))),
                 QStringLiteral("942"));
        QCOMPARE(oraCode(run(db, QStringLiteral("select x from app.nothing"))),
                 QStringLiteral("942"));
        QSqlQuery ok = run(db, QStringLiteral("SET ROLE APP_USER IDENTIFIED BY r0le"));
        QVERIFY2(!ok.lastError().isValid(), qPrintable(ok.lastError().text()));
        QCOMPARE(column(run(db, QStringLiteral("select count(*) from app.item"))), QVariantList{3});
    }

    // Users' passwords are Argon2id at the interactive cost, roles' a fast
    // salted hash; hashes made before, at 64 MiB, still log on.
    void passwordHashesOfEveryKind_data()
    {
        QTest::addColumn<QString>("hash");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("accepted");
        // The hashes are made once here and shared by the rows. verifyPassword gets no hint of the
        // kind and has to tell it from the hash itself.
        const QString user = oradev::hashPassword(QStringLiteral("Tiger#1"));
        const QString role = oradev::hashSecret(QStringLiteral("Tiger#1"));
        // As devdb wrote users and roles before (m=64 MiB, t=2).
        const QString before = QStringLiteral("$argon2id$v=19$m=65536,t=2,p=1$"
                                              "CgNxWyA0W/engiz9B4BaLA$"
                                              "NxeUzqNhL5uYGCIAYA5MhqlfBW7Pd1Xm5VorxP6xv0s");
        QTest::newRow("user, right") << user << "Tiger#1" << true;
        QTest::newRow("user, wrong") << user << "tiger#1" << false;
        QTest::newRow("role, right") << role << "Tiger#1" << true;
        QTest::newRow("role, wrong") << role << "Tiger#2" << false;
        QTest::newRow("role, empty") << role << "" << false;
        QString tampered = role;
        // Puts 1 in place of a final 0 and 0 in place of anything else, so the digest is sure to
        // differ from the true one in one character.
        tampered[tampered.size() - 1] = tampered.endsWith(QLatin1Char('0')) ? u'1' : u'0';
        QTest::newRow("role, digest changed") << tampered << "Tiger#1" << false;
        QTest::newRow("role, no digest") << QString::fromLatin1(oradev::SecretHashPrefix) + "00"
                                         << "Tiger#1" << false;
        QTest::newRow("64 MiB hash of before, right") << before << "Tiger#1" << true;
        QTest::newRow("64 MiB hash of before, wrong") << before << "Tiger#2" << false;
    }
    void passwordHashesOfEveryKind()
    {
        QFETCH(QString, hash);
        QFETCH(QString, password);
        QFETCH(bool, accepted);
        QCOMPARE(oradev::verifyPassword(password, hash), accepted);
    }

    void userHashesAtTheInteractiveCost()
    {
        const QString hash = oradev::hashPassword(QStringLiteral("x"));
        // The cost stands in the prefix of the hash, where m counts KiB: 19456 is 19 MiB, against
        // 65536, or 64 MiB, in the earlier hashes. Hashes of both costs must verify, so a change
        // of cost needs a new value here but must not break old hashes.
        QVERIFY2(hash.startsWith(QLatin1String("$argon2id$v=19$m=19456,t=2,p=1$")),
                 qPrintable(hash));
        // Two hashes of one secret differ by their salt.
        QVERIFY(oradev::hashSecret(QStringLiteral("x")) != oradev::hashSecret(QStringLiteral("x")));
    }

    void oracleValues_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("|| skips NULL")
            << "select 'A' || NULL from dual" << QVariant(QStringLiteral("A"));
        // Oracle has no empty string apart from NULL, so NVL replaces it. SQLite does tell them
        // apart, which is why several rows wrap a text in NVL to make the null visible.
        QTest::newRow("'' is NULL")
            << "select nvl('', 'null') from dual" << QVariant(QStringLiteral("null"));
        QTest::newRow("|| of two NULLs is NULL")
            << "select nvl('' || '', 'null') from dual" << QVariant(QStringLiteral("null"));
        // The first three operands are all null, so NVL gives 'null'. The dash follows, the next
        // NULL adds nothing, and the bracket gives B: null-B.
        QTest::newRow("|| chain with NULLs inside")
            << "select nvl(NULL || '' || NULL, 'null') || '-' || NULL || (NULL || 'B') from dual"
            << QVariant(QStringLiteral("null-B"));
        {
            // Longer than one SQLite call takes arguments.
            QStringList letters;
            // Runs through the alphabet again and again; the second loop builds the expected text
            // in the same way, so a lost or misplaced operand shows.
            for (int i = 0; i < 250; ++i)
                letters << QStringLiteral("'%1'").arg(QChar(u'a' + i % 26));
            QString expected;
            for (int i = 0; i < 250; ++i)
                expected += QChar(u'a' + i % 26);
            QTest::newRow("|| chain of 250 texts")
                << QStringLiteral("select %1 from dual").arg(letters.join(QLatin1String(" || ")))
                << QVariant(expected);
        }
        QTest::newRow("number in ||") << "select 'pH ' || ph from app.item where id = 1"
                                      << QVariant(QStringLiteral("pH 5.8"));
        // Oracle writes a number below one without its leading zero when it becomes text: 0.5 is
        // ".5".
        QTest::newRow("fraction without leading zero")
            << "select price || '' from app.item where id = 2" << QVariant(QStringLiteral(".5"));
        QTest::newRow("division keeps the fraction") << "select 10/4 from dual" << QVariant(2.5);
        // Adding these two as doubles gives 0.30000000000000004.
        QTest::newRow("binary noise of a sum is gone")
            << "select 0.1 + 0.2 from dual" << QVariant(0.3);
        QTest::newRow("exact division stays whole") << "select 10/5 from dual" << QVariant(2);
        QTest::newRow("UPPER of accented letters")
            << "select upper('ção') from dual" << QVariant(QStringLiteral("ÇÃO"));
        QTest::newRow("LOWER of accented letters")
            << "select Lower('LÍNGUA') from dual" << QVariant(QStringLiteral("língua"));
        // DECODE takes two nulls as equal, unlike the = operator.
        QTest::newRow("DECODE matches NULL")
            << "select decode(null, null, 1, 2) from dual" << QVariant(1);
        QTest::newRow("DECODE default")
            << "select decode(3, 1, 'a', 2, 'b', 'z') from dual" << QVariant(QStringLiteral("z"));
        QTest::newRow("TRIM of blanks only is NULL")
            << "select nvl(trim('   '), 'null') from dual" << QVariant(QStringLiteral("null"));
        QTest::newRow("USER") << "select user from dual" << QVariant(QStringLiteral("SCOTT"));
        QTest::newRow("function of the catalog")
            << "select app.twice(21) from dual" << QVariant(42);
    }
    void oracleValues()
    {
        QFETCH(QString, sql);
        QFETCH(QVariant, expected);
        QSqlDatabase db = connect();
        QSqlQuery q = run(db, sql);
        QVERIFY2(!q.lastError().isValid(), qPrintable(q.lastError().text()));
        QVERIFY(q.next());
        QCOMPARE(q.value(0), expected);
    }

    // NUMBER is decimal: operators, aggregates, DISTINCT, GROUP BY, orders
    // and comparisons as Oracle has them. Oracle keeps up to 40 digits where
    // the driver rounds at 38, so the long quotients below end two digits
    // sooner than Oracle prints them; every value of 38 digits or fewer is
    // Oracle's own.
    void decimalArithmetic_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("expected");
        // Five rows but four different values: 3*(12/10) equals 3.6, while 3*(20/12) is not 5,
        // because the quotient was rounded before the multiplication. DISTINCT and GROUP BY must
        // both come to 4.
        const QString union3 =
            QStringLiteral("(select 3*(20/12) x from dual union all select 5 from dual union all "
                           "select 3*(12/10) from dual union all select 3.6 from dual union all "
                           "select 5.1 from dual)");
        QTest::newRow("product of a quotient") << "select 3*(12/10) from dual"
                                               << "3.6";
        // One digit before the point and 37 after it make 38, the last rounded up to 7. Three
        // times that is 5.0000000000000000000000000000000000001, which the next row expects.
        QTest::newRow("quotient rounded at 38 digits") << "select 20/12 from dual"
                                                       << "1.6666666666666666666666666666666666667";
        QTest::newRow("its product is not whole") << "select 3*(20/12) from dual"
                                                  << "5.0000000000000000000000000000000000001";
        QTest::newRow("a third") << "select 1/3 from dual"
                                 << "0.33333333333333333333333333333333333333";
        QTest::newRow("sum of tenths") << "select 0.1 + 0.2 from dual"
                                       << "0.3";
        QTest::newRow("difference") << "select 1.1 - 2.35 from dual"
                                    << "-1.25";
        QTest::newRow("negated quotient") << "select -(2/3) from dual"
                                          << "-0.66666666666666666666666666666666666667";
        QTest::newRow("literal past a double's digits")
            << "select 0.12345678901234567890123 + 0 from dual"
            << "0.12345678901234567890123";
        // The first factor is the largest signed 64-bit integer, so integer arithmetic would
        // overflow here.
        QTest::newRow("whole numbers past 64 bits") << "select 9223372036854775807 * 10 from dual"
                                                    << "92233720368547758070";
        QTest::newRow("text operand read as a number") << "select '7.25' * 2 from dual"
                                                       << "14.5";
        QTest::newRow("= between a product and a stored form")
            << "select case when 3*(12/10) = 3.6 then 'igual' else 'diferente' end from dual"
            << "igual";
        QTest::newRow("= with a quotient that is not whole")
            << "select case when 3*(20/12) = 5 then 'igual' else 'diferente' end from dual"
            << "diferente";
        QTest::newRow("> sees the last digit")
            << "select case when 3*(20/12) > 5 then 'maior' else 'não' end from dual"
            << "maior";
        QTest::newRow("BETWEEN")
            << "select case when 3*(20/12) between 5 and 5.0000000000000000000000000000000000001 "
               "then 'dentro' else 'fora' end from dual"
            << "dentro";
        QTest::newRow("DISTINCT merges what Oracle merges")
            << "select count(*) from (select distinct x from " + union3 + ")"
            << "4";
        QTest::newRow("GROUP BY") << "select count(*) from (select x, count(*) n from " + union3 +
                                         " group by x)"
                                  << "4";
        QTest::newRow("ORDER BY") << "select listagg from (select min(x) listagg from " + union3 +
                                         " where x > 5 order by 1)"
                                  << "5.0000000000000000000000000000000000001";
        QTest::newRow("MAX of decimals") << "select max(x) from " + union3 << "5.1";
        // Each third is cut to 38 threes, so the sum is 38 nines and must not be rounded up to 1.
        QTest::newRow("SUM of thirds")
            << "select sum(x) from (select 1/3 x from dual union all select 1/3 from dual "
               "union all select 1/3 from dual)"
            << "0.99999999999999999999999999999999999999";
        QTest::newRow("SUM of stored tenths")
            << "select sum(x) from (select 0.1 x from dual union all select 0.2 from dual)"
            << "0.3";
        QTest::newRow("SUM past 64 bits")
            << "select sum(x) from (select 9223372036854775807 x from dual union all "
               "select 1 from dual)"
            << "9223372036854775808";
        QTest::newRow("AVG") << "select avg(x) from (select 1 x from dual union all "
                                "select 2 from dual)"
                             << "1.5";
        // A half goes away from zero: -2.5 becomes -3, not -2.
        QTest::newRow("ROUND half away from zero") << "select round(-2.5) from dual"
                                                   << "-3";
        QTest::newRow("ROUND to places") << "select round(2/3, 3) from dual"
                                         << "0.667";
        QTest::newRow("ROUND to tens") << "select round(15, -1) from dual"
                                       << "20";
        QTest::newRow("ABS") << "select abs(-1/4) from dual"
                             << "0.25";
    }
    void decimalArithmetic()
    {
        QFETCH(QString, sql);
        QFETCH(QString, expected);
        QSqlDatabase db = connect();
        QSqlQuery q(db);
        // Without this policy the driver may hand numbers over as doubles, which hold about 16
        // digits; the comparison needs all 38.
        q.setNumericalPrecisionPolicy(QSql::HighPrecision);
        QVERIFY2(q.exec(sql), qPrintable(q.lastError().text()));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), expected);
    }

    // The order of decimals that SQLite alone would put after every number.
    void decimalsSortAsNumbers()
    {
        QSqlDatabase db = connect();
        QSqlQuery q(db);
        q.setNumericalPrecisionPolicy(QSql::HighPrecision);
        // SQLite by itself puts text after every number, so a decimal kept as text would come
        // first in this descending order, even -1/3. The filter x < 6 puts the comparison to the
        // same test.
        QVERIFY(q.exec(QStringLiteral(
            "select x from (select 3*(20/12) x from dual union all select 5 from dual union all "
            "select -1/3 from dual union all select 5.1 from dual) where x < 6 order by x desc")));
        QStringList order;
        while (q.next())
            order.append(q.value(0).toString());
        // The second and third values differ in the 38th digit alone; compared as doubles they
        // would be equal and their order left to chance.
        QCOMPARE(order, (QStringList{QStringLiteral("5.1"),
                                     QStringLiteral("5.0000000000000000000000000000000000001"),
                                     QStringLiteral("5"),
                                     QStringLiteral("-0.33333333333333333333333333333333333333")}));
    }

    void writtenValuesTakeTheColumnsType_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariantMap>("binds");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("expected"); // the value read back, or ORA-NNNNN
        const QVariantMap none;
        QTest::newRow("scale rounds half away from zero")
            << "insert into app.written (id, weight) values (1, 0.0005)" << none << "WEIGHT"
            << "0.001";
        QTest::newRow("scale of a quotient")
            << "update app.written set weight = 2/3 where id = 1" << none << "WEIGHT"
            << "0.667";
        // NUMBER(5,-2) rounds to hundreds: 1250 lies halfway between 1200 and 1300 and goes away
        // from zero.
        QTest::newRow("negative scale")
            << "insert into app.written (id, hundreds) values (1, 1250)" << none << "HUNDREDS"
            << "1300";
        QTest::newRow("NUMBER without precision keeps the decimal")
            << "insert into app.written (id, amount) values (1, 1/3)" << none << "AMOUNT"
            << "0.33333333333333333333333333333333333333";
        // Comes back as 7.250, not 7.25, since a high-precision read shows a fraction with all the
        // places of the column's scale.
        QTest::newRow("text to NUMBER by the session's decimal point")
            << "insert into app.written (id, weight) values (1, '7.25')" << none << "WEIGHT"
            << "7.250";
        QTest::newRow("text that is no number")
            << "insert into app.written (id, weight) values (1, 'abc')" << none << "WEIGHT"
            << "ORA-01722";
        QTest::newRow("as many digits as the precision")
            << "insert into app.written (id, code) values (1, 999)" << none << "CODE"
            << "999";
        // Precision 12 less scale 3 leaves nine integer digits. 123456789 has nine and fits;
        // 1234567890 has ten and is refused with 1438 in the next row.
        QTest::newRow("as many integer digits as precision and scale leave")
            << "insert into app.written (id, weight) values (1, 123456789.5)" << none << "WEIGHT"
            << "123456789.500";
        QTest::newRow("one integer digit more than they leave")
            << "insert into app.written (id, weight) values (1, 1234567890)" << none << "WEIGHT"
            << "ORA-01438";
        QTest::newRow("more digits than the precision")
            << "insert into app.written (id, code) values (1, 1234)" << none << "CODE"
            << "ORA-01438";
        // The value is rounded to the column's scale before its digits are counted: 999.6 becomes
        // 1000, four digits for a NUMBER(3). Counting first would let it through.
        QTest::newRow("bound number past the precision")
            << "insert into app.written (id, code) values (1, :v)" << QVariantMap{{"v", 999.6}}
            << "CODE"
            << "ORA-01438";
        QTest::newRow("text longer than VARCHAR2")
            << "insert into app.written (id, label) values (1, 'abcdef')" << none << "LABEL"
            << "ORA-12899";
        // Four characters, but ç and ã take two bytes each in UTF-8, which makes six bytes for a
        // limit of five. The next row stores five characters, two of them accented, because
        // NVARCHAR2 counts characters.
        QTest::newRow("VARCHAR2 lengths count bytes")
            << "insert into app.written (id, label) values (1, 'ação')" << none << "LABEL"
            << "ORA-12899";
        QTest::newRow("NVARCHAR2 counts characters")
            << "insert into app.written (id, name) values (1, 'ações')" << none << "NAME"
            << "ações";
        QTest::newRow("number to VARCHAR2")
            << "insert into app.written (id, label) values (1, 0.5)" << none << "LABEL"
            << ".5";
        // Read in the session's starting date format, with the month as a short English name and a
        // two-digit year. The row after it has the form that only APP.SET_NLS makes valid.
        QTest::newRow("text to DATE by NLS_DATE_FORMAT")
            << "insert into app.written (id, made) values (1, '18-NOV-26')" << none << "MADE"
            << "2026-11-18T00:00:00";
        QTest::newRow("text in another form")
            << "insert into app.written (id, made) values (1, '18/11/2026')" << none << "MADE"
            << "ORA-01843";
        QTest::newRow("bound date") << "insert into app.written (id, made) values (1, :d)"
                                    << QVariantMap{{"d", QDate(2026, 11, 18)}} << "MADE"
                                    << "2026-11-18T00:00:00";
        QTest::newRow("INSERT from a query")
            << "insert into app.written (id, weight) select 1, 1/3 from dual" << none << "WEIGHT"
            << "0.333";
        // One value per column in the order of the table. WEIGHT is the second, and its scale must
        // apply although the statement does not name it.
        QTest::newRow("INSERT without a column list")
            << "insert into app.written values (1, 1.23456, null, null, null, null, null, null)"
            << none << "WEIGHT"
            << "1.235";
    }
    void writtenValuesTakeTheColumnsType()
    {
        QFETCH(QString, sql);
        QFETCH(QVariantMap, binds);
        QFETCH(QString, column);
        QFETCH(QString, expected);
        QSqlDatabase db = connect();
        QVERIFY(run(db, QStringLiteral("delete from app.written")).isActive());
        // Gives the UPDATE rows something to change. For an INSERT the row is taken away again, so
        // that the one row read back at the end is the one the statement wrote.
        QVERIFY(run(db, QStringLiteral("insert into app.written (id) values (1)")).isActive());
        if (sql.startsWith(QLatin1String("insert")))
            QVERIFY(run(db, QStringLiteral("delete from app.written")).isActive());
        QSqlQuery q = run(db, sql, binds);
        if (expected.startsWith(QLatin1String("ORA-"))) {
            // Here the numeric code is padded, 1722 to ORA-01722, to compare with the expected
            // text; the message has to contain the same form.
            QCOMPARE(QStringLiteral("ORA-%1").arg(oraCode(q).toInt(), 5, 10, QLatin1Char('0')),
                     expected);
            QVERIFY2(q.lastError().text().contains(expected), qPrintable(q.lastError().text()));
            return;
        }
        QVERIFY2(!q.lastError().isValid(), qPrintable(q.lastError().text()));
        QSqlQuery back(db);
        back.setNumericalPrecisionPolicy(QSql::HighPrecision);
        QVERIFY(back.exec(QStringLiteral("select %1 from app.written").arg(column)));
        QVERIFY(back.next());
        const QVariant v = back.value(0);
        // A date is formatted explicitly because QVariant's own text for a QDateTime includes
        // milliseconds, which the expected values leave out.
        QCOMPARE(v.typeId() == QMetaType::QDateTime ? v.toDateTime().toString(Qt::ISODate)
                                                    : v.toString(),
                 expected);
    }

    // Oracle's example: two weights of 0.0005 kg, each stored as 0.001.
    void storedWeightsAddAsStored()
    {
        QSqlDatabase db = connect();
        QVERIFY(run(db, QStringLiteral("delete from app.written")).isActive());
        QVERIFY(run(db, QStringLiteral("insert into app.written (id, weight) values (1, :w)"),
                    {{"w", 0.0005}})
                    .isActive());
        QVERIFY(run(db, QStringLiteral("insert into app.written (id, weight) values (2, :w)"),
                    {{"w", 0.0005}})
                    .isActive());
        QSqlQuery q(db);
        q.setNumericalPrecisionPolicy(QSql::HighPrecision);
        QVERIFY(q.exec(QStringLiteral("select sum(weight) from app.written")));
        QVERIFY(q.next());
        // Rounding happens at each write, so the sum is 0.002. Were the weights stored as given
        // and rounded only in the sum, it would be 0.001.
        QCOMPARE(q.value(0).toString(), QStringLiteral("0.002"));
    }

    void decimalCommaAfterNlsSettings()
    {
        QSqlDatabase db = connect();
        // The settings change through a procedure call in a PL/SQL block, and must hold for the
        // later statements on this connection.
        QSqlQuery block = run(db, QStringLiteral("BEGIN APP.SET_NLS; END;"));
        QVERIFY2(!block.lastError().isValid(), qPrintable(block.lastError().text()));
        QCOMPARE(column(run(db, QStringLiteral("select '<= '||ph from app.item where id = 1"))),
                 QVariantList{QStringLiteral("<= 5,8")});
        QCOMPARE(column(run(db, QStringLiteral("select price||'' from app.item where id = 2"))),
                 QVariantList{QStringLiteral(",5")});
        // A date joined to a text by the session's date format.
        QCOMPARE(column(run(db, QStringLiteral("select 'dia ' || date '2026-12-14' from dual"))),
                 QVariantList{QStringLiteral("dia 14/12/2026")});
        // Texts read as numbers and dates by the same settings.
        QCOMPARE(column(run(db, QStringLiteral("select '7,25' * 2 from dual"))),
                 QVariantList{14.5});
        QVERIFY(run(db, QStringLiteral("delete from app.written")).isActive());
        // Three conversions in one statement, all by the new settings: '7,25' to a number, a
        // day/month/year text to a date, and the number 1.5 to the text '1,5'.
        QVERIFY(run(db, QStringLiteral("insert into app.written (id, weight, made, label) "
                                       "values (1, '7,25', '18/11/2026', 1.5)"))
                    .isActive());
        QSqlQuery back = run(db, QStringLiteral("select weight, made, label from app.written"));
        QVERIFY(back.next());
        QCOMPARE(back.value(0), QVariant(7.25));
        QCOMPARE(back.value(1).toDateTime(), QDateTime(QDate(2026, 11, 18), QTime(0, 0)));
        QCOMPARE(back.value(2), QVariant(QStringLiteral("1,5")));
        // With the comma as decimal character, '7.25' is no number any more: an error, not 14.5
        // and not a value that ignores the point.
        QCOMPARE(oraCode(run(db, QStringLiteral("select '7.25' * 2 from dual"))),
                 QStringLiteral("1722"));
    }

    void emptyBoundTextMatchesNothing()
    {
        QSqlDatabase db = connect();
        // An empty text is bound as NULL, and name = NULL is true for no row. The LIKE '%' query
        // after it shows that binding a text works as such and finds all three rows.
        QCOMPARE(column(run(db, QStringLiteral("select id from app.item where name = :v"),
                            {{QStringLiteral(":v"), QString()}})),
                 QVariantList{});
        QCOMPARE(column(run(db, QStringLiteral("select id from app.item where name like :v"),
                            {{QStringLiteral(":v"), QStringLiteral("%")}}))
                     .size(),
                 3);
    }

    void likeIsCaseSensitive()
    {
        QSqlDatabase db = connect();
        // SQLite's own LIKE ignores case for plain letters, so 'f%' would find Fígado unless the
        // driver changes it.
        QCOMPARE(column(run(db, QStringLiteral("select id from app.item where name like 'f%'"))),
                 QVariantList{});
        QCOMPARE(column(run(db, QStringLiteral("select id from app.item where name like 'F%'"))),
                 QVariantList{1});
    }

    void bindNamesIgnoreCaseAndRepeat()
    {
        QSqlDatabase db = connect();
        // One bound value serves both spellings. With 2, id = 2 finds the second item and kind = 2
        // * 6 the first, whose kind is 12; if either place were left unbound, one of the rows
        // would be missing.
        QSqlQuery q =
            run(db, QStringLiteral("select id from app.item where id = :Id or kind = :ID * 6"),
                {{QStringLiteral(":id"), 2}});
        QVERIFY2(!q.lastError().isValid(), qPrintable(q.lastError().text()));
        QCOMPARE(column(std::move(q)), (QVariantList{1, 2}));
        // A variable without a value is error 1008 and not a silent NULL, which would look like a
        // query that found nothing.
        QCOMPARE(oraCode(run(db, QStringLiteral("select id from app.item where id = :missing"))),
                 QStringLiteral("1008"));
    }

    void columnNamesAsOracleGivesThem()
    {
        QSqlDatabase db = connect();
        // Names without quotes come back in upper case, aliases included; quoted ones keep their
        // case and accents. Code that looks fields up by name depends on both.
        QSqlQuery q =
            run(db, QStringLiteral("select name, sum(kind) quantidade, id \"Destino\", "
                                   "name \"Descrição\" from app.item i group by name, id"));
        QVERIFY2(!q.lastError().isValid(), qPrintable(q.lastError().text()));
        const QSqlRecord r = q.record();
        QCOMPARE(r.fieldName(0), QStringLiteral("NAME"));
        QCOMPARE(r.fieldName(1), QStringLiteral("QUANTIDADE"));
        QCOMPARE(r.fieldName(2), QStringLiteral("Destino"));
        QCOMPARE(r.fieldName(3), QStringLiteral("Descrição"));
    }

    void fieldMetadata_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<int>("oracleType");
        QTest::addColumn<int>("precision");
        QTest::addColumn<int>("scale");
        QTest::addColumn<QVariant>("value");
        QTest::newRow("NUMBER(6)") << "kind" << 2 << 6 << 0 << QVariant(qlonglong(12));
        QTest::newRow("NUMBER(3)") << "small" << 2 << 3 << 0 << QVariant(qlonglong(7));
        QTest::newRow("NUMBER(9)") << "big" << 2 << 9 << 0 << QVariant(qlonglong(123456789));
        QTest::newRow("NUMBER(12,2)") << "price" << 2 << 12 << 2 << QVariant(10.5);
        QTest::newRow("NUMBER(20,2)") << "huge" << 2 << 20 << 2 << QVariant(123456789012345.25);
        QTest::newRow("VARCHAR2(40)")
            << "name" << 1 << 40 << 0 << QVariant(QStringLiteral("Fígado"));
        QTest::newRow("DATE") << "made" << 12 << 7 << 0
                              << QVariant(QDateTime(QDate(2026, 12, 14), QTime(0, 0)));
        // A computed number has no declared size: length 0 and scale -127, the pair that stands
        // for a NUMBER without precision.
        QTest::newRow("SUM has no precision")
            << "sum(kind)" << 2 << 0 << -127 << QVariant(qlonglong(12));
        // The value changes with the clock, so it is left invalid and the test compares the
        // metadata alone.
        QTest::newRow("SYSDATE is a DATE") << "sysdate" << 12 << 7 << 0 << QVariant();
    }
    void fieldMetadata()
    {
        QFETCH(QString, column);
        QFETCH(int, oracleType);
        QFETCH(int, precision);
        QFETCH(int, scale);
        QFETCH(QVariant, value);
        QSqlDatabase db = connect();
        QSqlQuery q = run(db, QStringLiteral("select %1 from app.item where id = 1").arg(column));
        QVERIFY2(!q.lastError().isValid(), qPrintable(q.lastError().text()));
        // Read before the first next(), because callers choose their field types from the record
        // before they fetch a row.
        const QSqlField f = q.record().field(0);
        QCOMPARE(f.typeID(), oracleType);
        QCOMPARE(f.length(), precision);
        QCOMPARE(f.precision(), scale);
        QVERIFY(q.next());
        if (value.isValid())
            QCOMPARE(q.value(0), value);
    }

    // The connection layer reads forward only, with numbers in full
    // precision: rows past the first blocks, texts and dates that repeat
    // down a column, whole numbers as they are, fractions as text with the
    // column's scale, nulls typed; a reader that may scroll sees the same.
    void readsManyRowsForwardOnly()
    {
        QSqlDatabase db = connect();
        // Six copies of a table of three rows give 3 to the 6th, 729 rows. The digits of n are the
        // ids of a, b and c, so each row tells what its other columns must hold: 213 means the
        // name of item 2, the price of item 1 and the date of item 3.
        const QString sql = QStringLiteral(
            "select a.id * 100 + b.id * 10 + c.id n, a.name, b.price, c.made, d.kind "
            "from app.item a, app.item b, app.item c, app.item d, app.item e, app.item f "
            "order by 1, d.id, e.id, f.id");
        // The scrolling query has the default settings and serves as the reference, read in step
        // with the forward one.
        QSqlQuery scrolling(db);
        QVERIFY(scrolling.exec(sql));
        QSqlQuery forward(db);
        forward.setForwardOnly(true);
        forward.setNumericalPrecisionPolicy(QSql::HighPrecision);
        QVERIFY(forward.exec(sql));
        QCOMPARE(forward.size(), -1); // made as they are read, so not known yet
        int rows = 0;
        while (forward.next()) {
            QVERIFY(scrolling.next());
            const qlonglong n = forward.value(0).toLongLong();
            QCOMPARE(forward.value(0).typeId(), QMetaType::LongLong);
            QCOMPARE(n, scrolling.value(0).toLongLong());
            const QStringList names = {"Fígado", "coração", "Língua"};
            // The first digit of n, less one, is the index: 213 gives names[1], coração. Price and
            // date take the second and third digit in the same way.
            QCOMPARE(forward.value(1), QVariant(names.at(int(n / 100) - 1)));
            // Fractions come as text with the two places of NUMBER(12,2), and a missing price as a
            // null that is still typed as a double.
            const QVariantList prices = {QStringLiteral("10.50"), QStringLiteral("0.50"),
                                         QVariant(QMetaType::fromType<double>())};
            QCOMPARE(forward.value(2), prices.at(int(n / 10 % 10) - 1));
            QCOMPARE(forward.isNull(2), n / 10 % 10 == 3);
            const QVariantList days = {QDateTime(QDate(2026, 12, 14), QTime(0, 0)),
                                       QDateTime(QDate(2026, 12, 15), QTime(0, 0)),
                                       QVariant(QMetaType::fromType<QDateTime>())};
            QCOMPARE(forward.value(3), days.at(int(n % 10) - 1));
            QCOMPARE(forward.value(4), scrolling.value(4));
            ++rows;
        }
        QVERIFY(!forward.lastError().isValid());
        QCOMPARE(rows, 729);
        QVERIFY(!scrolling.next());
        // d, e and f repeat each n 27 times, so the row at index 3 is still one of the first
        // group, with n = 111.
        QVERIFY(scrolling.seek(3)); // scrolling back still works
        QCOMPARE(scrolling.value(0).toLongLong(), 111);
    }

    // Rows made as a forward-only reader asks: an error past the first row
    // ends the reading with the error; a column null in its first rows is
    // typed by its first value; two readers of one session take turns; a
    // statement read halfway and dropped lets a writer in.
    void forwardOnlyReadersStep()
    {
        QSqlDatabase db = connect();
        const QString numbers = QStringLiteral(
            "select a.id * 100 + b.id * 10 + c.id n from app.item a, app.item b, app.item c");
        QSqlQuery failing(db);
        failing.setForwardOnly(true);
        // exec succeeds because the row that divides by zero has not been made yet; the error
        // waits until next() gets to n = 213.
        QVERIFY(failing.exec(QStringLiteral("select n, 1 / (n - 213) q from (%1)").arg(numbers)));
        int read = 0;
        while (failing.next())
            ++read;
        // Nine rows for a = 1, from 111 to 133, then 211 and 212, which makes 11 before the error.
        QCOMPARE(read, 11); // 111 to 212
        QVERIFY(failing.lastError().isValid());
        QCOMPARE(failing.lastError().nativeErrorCode(), QStringLiteral("1476"));

        QSqlQuery late(db);
        late.setForwardOnly(true);
        // A bind variable's type is unknown until a value comes.
        QVERIFY(late.prepare(
            QStringLiteral("select n, case when n > 300 then :two end d from (%1) order by n")
                .arg(numbers)));
        late.bindValue(QStringLiteral(":two"), 2);
        QVERIFY(late.exec());
        // d is null up to n = 233, so its type has to be reported before any value is known. It is
        // Double, and the integer 2 bound above then arrives as 2.0.
        QCOMPARE(late.record().field(1).metaType().id(), QMetaType::Double);
        QSqlQuery other(db);
        other.setForwardOnly(true);
        QVERIFY(other.exec(numbers + QStringLiteral(" order by n desc")));
        int rows = 0;
        while (late.next()) {
            QVERIFY(other.next());
            // One reader goes up while the other comes down: 111 with 333, 112 with 332, always
            // 444. A reader that disturbed the other's position would break the sum.
            QCOMPARE(late.value(0).toInt() + other.value(0).toInt(), 444);
            QCOMPARE(late.value(1), late.value(0).toInt() > 300
                                        ? QVariant(2.0)
                                        : QVariant(QMetaType::fromType<double>()));
            ++rows;
        }
        QCOMPARE(rows, 27);
        QVERIFY(!other.next());

        QSqlQuery half(db);
        half.setForwardOnly(true);
        QVERIFY(half.exec(numbers));
        QVERIFY(half.next());
        // finish() ends the statement while the query object lives on. An SQLite read left open
        // keeps a lock on the file, which can hold up a writer on another connection.
        half.finish();
        QSqlDatabase writer = connect();
        QSqlQuery write(writer);
        // Sets each value to itself, so the write needs its lock but leaves the shared rows as
        // they were.
        QVERIFY2(write.exec(QStringLiteral("update app.item set kind = kind")),
                 qPrintable(write.lastError().text()));
    }

    void outerJoins_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("rows");
        // Item 3 has no part, so p.id is null there, and || adds nothing after the colon: "3:".
        QTest::newRow("unmatched rows kept with NULLs")
            << "select i.id || ':' || p.id from app.item i, app.part p where i.id = p.item_id(+) "
               "order by i.id, p.id"
            << QStringList{"1:10", "1:11", "2:12", "3:"};
        // Part 11 names colour 999, which does not exist, part 12 has no colour, and item 3 no
        // part. All three rows stay, because the second join is an outer one too and builds on the
        // result of the first.
        QTest::newRow("chained through three tables")
            << "select i.id || ':' || p.id || ':' || c.name from app.item i, app.part p, app.color "
               "c "
               "where i.id = p.item_id(+) and p.color_id = c.id(+) order by i.id, p.id"
            << QStringList{"1:10:red", "1:11:", "2:12:", "3::"};
        // The condition on side is marked as well, so it limits which parts may join and does not
        // drop items: part 11, on side R, falls out, yet item 3 is still there. The constant on
        // the left checks that either order is understood.
        QTest::newRow("two conditions on one table")
            << "select i.id || ':' || p.id from app.item i, app.part p "
               "where i.id = p.item_id (+) and 'L' = p.side(+) order by i.id"
            << QStringList{"1:10", "2:12", "3:"};
        // Without the mark the condition applies after the join, where a null side does not equal
        // 'R', so items without a matching part are gone.
        QTest::newRow("a plain condition still filters")
            << "select i.id || ':' || p.id from app.item i, app.part p "
               "where i.id = p.item_id(+) and p.side = 'R'"
            << QStringList{"1:11"};
    }
    void outerJoins()
    {
        QFETCH(QString, sql);
        QFETCH(QStringList, rows);
        QSqlDatabase db = connect();
        QSqlQuery q = run(db, sql);
        QVERIFY2(!q.lastError().isValid(), qPrintable(q.lastError().text()));
        QStringList got;
        while (q.next())
            got.append(q.value(0).toString());
        QCOMPARE(got, rows);
    }

    void refusedOuterJoins_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("code");
        // Oracle forbids these forms, so the translation must refuse them with Oracle's number and
        // not run them with some meaning of its own.
        QTest::newRow("(+) inside OR") << "select 1 from app.item i, app.part p "
                                          "where i.id = p.item_id(+) or i.id = 1"
                                       << "1719";
        QTest::newRow("one condition, two outer tables")
            << "select 1 from app.item i, app.part p, app.color c where p.id(+) = c.id(+)"
            << "1468";
    }
    void refusedOuterJoins()
    {
        QFETCH(QString, sql);
        QFETCH(QString, code);
        QSqlDatabase db = connect();
        QCOMPARE(oraCode(run(db, sql)), code);
    }

    void routinesKeepSessionState()
    {
        QSqlDatabase db = connect();
        QSqlQuery set = run(db, QStringLiteral("BEGIN APP.PKG.SET_VALUE(:v); END;"),
                            {{QStringLiteral(":v"), 7.0}});
        QVERIFY2(!set.lastError().isValid(), qPrintable(set.lastError().text()));
        // A bare dotted name without parentheses is a call.
        QCOMPARE(column(run(db, QStringLiteral("select APP.PKG.Get_Value from dual"))),
                 QVariantList{7.0});
        QSqlQuery refused = run(db, QStringLiteral("BEGIN APP.PKG.SET_VALUE(-1); END;"));
        QCOMPARE(oraCode(refused), QStringLiteral("20001"));
        QVERIFY(refused.lastError().text().contains(QStringLiteral("Valor inválido")));
        // Still 7 after the refused call, since the procedure raised before it reached the
        // statement that stores.
        QCOMPARE(column(run(db, QStringLiteral("select APP.PKG.GET_VALUE from dual"))),
                 QVariantList{7.0});
        // An unknown procedure in a block is the block's compile error, 6550.
        QCOMPARE(oraCode(run(db, QStringLiteral("BEGIN APP.NOPE; END;"))), QStringLiteral("6550"));

        // Another session starts without the value, so GET_VALUE is null there and NVL gives 0.
        QSqlDatabase other = connect(appCatalog::OtherUser, appCatalog::OtherPassword);
        QCOMPARE(column(run(other, QStringLiteral("select nvl(APP.PKG.GET_VALUE, 0) from dual"))),
                 QVariantList{0});
    }

    // A function that depends on its arguments alone runs once per query
    // when they are binds and constants; with a column, once per value the
    // column brings, and again in the next run.
    void functionCallsPerQuery_data()
    {
        // runs is how often the body of APP.TWICE may execute for one run of the query, whatever
        // the number of rows.
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<int>("runs");
        QTest::newRow("bind") << "select APP.TWICE(:x) from app.item" << QStringList{"8", "8", "8"}
                              << 1;
        QTest::newRow("constant") << "select id from app.item where APP.TWICE(2) = 4 order by id"
                                  << QStringList{"1", "2", "3"} << 1;
        QTest::newRow("column") << "select APP.TWICE(id) from app.item order by id"
                                << QStringList{"2", "4", "6"} << 3;
        QTest::newRow("bind and column") << "select APP.TWICE(:x + id) from app.item order by id"
                                         << QStringList{"10", "12", "14"} << 3;
        // The kinds are 12, 0 and null, and NVL makes the null another 0: two different arguments,
        // two runs.
        QTest::newRow("column repeating a value")
            << "select APP.TWICE(nvl(kind, 0)) from app.item order by id"
            << QStringList{"24", "0", "0"} << 2;
        QTest::newRow("column with one value on every row")
            << "select APP.TWICE(id * 0 + :x) from app.item order by id"
            << QStringList{"8", "8", "8"} << 1;
        // No name has 20 characters, so substr gives null and the argument is the text '3' on
        // every row. It is read as a number for the product, 6.
        QTest::newRow("text column with one value on every row")
            << "select APP.TWICE('3' || substr(name, 20)) from app.item order by id"
            << QStringList{"6", "6", "6"} << 1;
        // A null argument counts as a value to remember like any other, so three rows of null cost
        // one run.
        QTest::newRow("null column on every row")
            << "select nvl(APP.TWICE(substr(name, 20)), -1) from app.item order by id"
            << QStringList{"-1", "-1", "-1"} << 1;
        // FOUR_TIMES calls another routine and is therefore not taken as fixed. It runs on all
        // three rows, and each time TWICE runs within it.
        QTest::newRow("through a function that calls it")
            << "select APP.FOUR_TIMES(:x) from app.item" << QStringList{"16", "16", "16"} << 3;
        // The call waits until a row needs it; made up front, it would count 1 here.
        QTest::newRow("no rows") << "select APP.TWICE(:x) from app.item where id < 0"
                                 << QStringList{} << 0;
    }
    void functionCallsPerQuery()
    {
        QFETCH(QString, sql);
        QFETCH(QStringList, values);
        QFETCH(int, runs);
        QSqlDatabase db = connect();
        // The text under which the driver runs the body of APP.TWICE: SELECT and then the
        // function's expression. If either changes, nothing matches and every count stays 0.
        BodyRuns twice{"SELECT :N * 2"};
        traceBody(db, &twice);
        QSqlQuery q = run(db, sql, {{QStringLiteral(":x"), 4}});
        QVERIFY2(!q.lastError().isValid(), qPrintable(q.lastError().text()));
        QStringList got;
        while (q.next())
            got << q.value(0).toString();
        QCOMPARE(got, values);
        QCOMPARE(twice.count, runs);
        // Run again with another value: nothing is kept from the last run.
        twice.count = 0;
        // Uses the prepared query again with a new bind value, so a result remembered from x = 4
        // would show up as 8 where 10 is expected.
        q.bindValue(QStringLiteral(":x"), 5);
        QVERIFY(q.exec());
        if (sql == QLatin1String("select APP.TWICE(:x) from app.item"))
            QCOMPARE(column(std::move(q)), (QVariantList{10, 10, 10}));
        // Most rows of this test only execute the second time and fetch nothing, yet the count
        // must be complete: a query that may scroll makes its rows in exec.
        QCOMPARE(twice.count, runs);
        // twice is about to go out of scope while the connection stays registered, so the callback
        // must not keep pointing at it.
        traceBody(db, nullptr);
    }

    // A function run once per query still fails only where Oracle would
    // call it: not for a query without rows, nor in a branch not taken.
    void functionCallErrorsWhereCalled_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("code");
        // The argument bound below is -1, for which APP.CHECKED raises, so code 20003 means that
        // the function was called and an empty code that it was not.
        QTest::newRow("rows") << "select APP.CHECKED(:x) from app.item"
                              << "20003";
        QTest::newRow("no rows") << "select APP.CHECKED(:x) from app.item where id < 0"
                                 << "";
        QTest::newRow("branch not taken")
            << "select case when id > 5 then APP.CHECKED(:x) end from app.item"
            << "";
        // The condition holds for item 3 alone, so the error comes on the last row, after two rows
        // that did not call the function.
        QTest::newRow("branch taken")
            << "select case when id > 2 then APP.CHECKED(:x) end from app.item"
            << "20003";
    }
    void functionCallErrorsWhereCalled()
    {
        QFETCH(QString, sql);
        QFETCH(QString, code);
        QSqlDatabase db = connect();
        QSqlQuery q = run(db, sql, {{QStringLiteral(":x"), -1}});
        // Reads to the end, since the error may come with a later row; isActive() skips the loop
        // when exec itself has failed.
        while (q.isActive() && q.next()) {
        }
        QCOMPARE(oraCode(q), code);
    }

    // Where any function of the catalog changes the session, a call in the
    // middle of a query could change what another reads: each runs per row.
    void noFixedCallsWhenAFunctionChangesTheSession()
    {
        // Needs a catalog of its own: a state-changing function in the shared one would end the
        // once-per-query calls that functionCallsPerQuery counts.
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("changing.db"));
        {
            // The block closes the catalog before the session logs on to the file.
            oradev::Catalog c(file);
            c.setPasswordCost(oradev::PasswordCost::Minimum); // a test file: fast log-ons
            c.createUser(QStringLiteral("SCOTT"), QStringLiteral("Tiger#1"));
            // The table lies in the user's own schema, so no role or grant is needed to read it.
            c.createTable(QStringLiteral("SCOTT.T"), QStringLiteral("ID NUMBER(10)"));
            c.execute(QStringLiteral("INSERT INTO \"SCOTT.T\" VALUES (1), (2), (3)"));
            c.createFunction(QStringLiteral("SCOTT.TWICE"), {QStringLiteral("N")},
                             QStringLiteral(":N * 2"));
            // The query below never calls this function. That it exists in the catalog, and stores
            // state, is enough to stop TWICE from being taken as fixed.
            c.createFunction(QStringLiteral("SCOTT.NEXT_VALUE"), {},
                             QStringLiteral("oradev_state_set('SCOTT.V', "
                                            "coalesce(oradev_state_get('SCOTT.V'), 0) + 1)"));
        }
        QSqlDatabase db = QSqlDatabase::addDatabase(QLatin1String(oradev::DriverName),
                                                    QStringLiteral("changing"));
        db.setDatabaseName(file);
        db.setUserName(QStringLiteral("scott"));
        db.setPassword(QStringLiteral("Tiger#1"));
        QVERIFY(db.open());
        BodyRuns twice{"SELECT :N * 2"};
        traceBody(db, &twice);
        QCOMPARE(column(run(db, QStringLiteral("select scott.twice(:x) from scott.t"),
                            {{QStringLiteral(":x"), 4}})),
                 (QVariantList{8, 8, 8}));
        // Three rows, three runs; the same kind of query in the shared catalog runs the body once.
        QCOMPARE(twice.count, 3);
        traceBody(db, nullptr);
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("changing"));
    }

    void sessionPrivateRows()
    {
        QSqlDatabase a = connect();
        QSqlDatabase b = connect(appCatalog::OtherUser, appCatalog::OtherPassword);
        // The line break and the spaces around names and commas are part of the test, as is a bind
        // name equal to the column's.
        QSqlQuery ins =
            run(a,
                QStringLiteral(
                    "INSERT INTO APP.KEYS ( CHAVE ,\nCARACTER )\nVALUES ( :CHAVE , :DADOS )"),
                {{QStringLiteral(":CHAVE"), 1}, {QStringLiteral(":DADOS"), QStringLiteral("PT")}});
        QVERIFY2(!ins.lastError().isValid(), qPrintable(ins.lastError().text()));
        // The same key as the first session's row, with another text, so each of the two reads
        // below can only be right if it sees its own row.
        run(b, QStringLiteral("INSERT INTO APP.KEYS (CHAVE, CARACTER) VALUES (1, 'CN')"));
        QCOMPARE(column(run(a, QStringLiteral("select caracter from app.keys where chave = 1"))),
                 QVariantList{QStringLiteral("PT")});
        QCOMPARE(column(run(b, QStringLiteral("select caracter from app.keys where chave = 1"))),
                 QVariantList{QStringLiteral("CN")});
        // Oracle lets DELETE go without FROM, which SQLite does not accept, so the translation has
        // to add it.
        QSqlQuery del = run(a, QStringLiteral("DELETE APP.KEYS WHERE CHAVE = :Chave"),
                            {{QStringLiteral(":Chave"), 1}});
        QVERIFY2(!del.lastError().isValid(), qPrintable(del.lastError().text()));
        QCOMPARE(del.numRowsAffected(), 1);
        // Counts from the other session, whose row the DELETE must not have touched.
        QCOMPARE(column(run(b, QStringLiteral("select count(*) from app.keys"))), QVariantList{1});
    }

    void settableClock()
    {
        QSqlDatabase db = connect();
        const QDateTime t(QDate(2026, 3, 1), QTime(10, 20, 30));
        oradev::setClock(db, t);
        QCOMPARE(column(run(db, QStringLiteral("SELECT SYSDATE \"Data\" FROM DUAL"))),
                 QVariantList{t});
        // An invalid date-time takes the fixed clock away, and SYSDATE follows the system's again,
        // within the five seconds allowed for the query.
        oradev::setClock(db, QDateTime());
        const QDateTime now =
            column(run(db, QStringLiteral("SELECT SYSDATE FROM DUAL"))).value(0).toDateTime();
        QVERIFY(qAbs(now.secsTo(QDateTime::currentDateTime())) < 5);

        // A server clock three hours ahead, for every session on the file.
        oradev::Catalog(m_file).setClockOffset(3 * 3600);
        const QDateTime ahead =
            column(run(db, QStringLiteral("SELECT SYSDATE FROM DUAL"))).value(0).toDateTime();
        // Put back before the check, so that a failure does not leave the clock of the shared file
        // three hours ahead.
        oradev::Catalog(m_file).setClockOffset(0);
        QVERIFY(qAbs(QDateTime::currentDateTime().secsTo(ahead) - 3 * 3600) < 5);
    }

    void lostLink()
    {
        QSqlDatabase db = connect();
        // The statement that loses the link reports 3113. After that the session is gone, and each
        // further statement gives 3114 until the connection is closed and opened again.
        oradev::failNextStatementAsLostLink(db);
        QCOMPARE(oraCode(run(db, QStringLiteral("select 1 from dual"))), QStringLiteral("3113"));
        QCOMPARE(oraCode(run(db, QStringLiteral("select 1 from dual"))), QStringLiteral("3114"));
        db.close();
        QVERIFY(db.open());
        QCOMPARE(column(run(db, QStringLiteral("select 1 from dual"))), QVariantList{1});
    }

    void badStatementsFailClearly_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("code");
        QTest::newRow("unknown column") << "select nope from app.item"
                                        << "904";
        // A construct the translator does not know must end in an error, not in a result that
        // differs from Oracle's.
        QTest::newRow("unsupported construct") << "select level from dual connect by level < 3"
                                               << "3001";
        QTest::newRow("division by zero") << "select 1/0 from dual"
                                          << "1476";
        QTest::newRow("text that is no number") << "select 'abc' + 1 from dual"
                                                << "1722";
        // The product is 1e127, while the largest NUMBER lies just below 1e126.
        QTest::newRow("past NUMBER's range") << "select 1e125 * 100 from dual"
                                             << "1426";
        // Blocks may call procedures; a query inside one is refused with the block error 6550.
        QTest::newRow("block with a statement") << "BEGIN select 1 from dual; END;"
                                                << "6550";
    }
    void badStatementsFailClearly()
    {
        QFETCH(QString, sql);
        QFETCH(QString, code);
        QSqlDatabase db = connect();
        QCOMPARE(oraCode(run(db, sql)), code);
    }
};

// Creates a QCoreApplication, which Qt SQL expects to exist, but no GUI application, so the tests
// run without a display.
QTEST_GUILESS_MAIN(tst_Driver)
#include "tst_driver.moc"
