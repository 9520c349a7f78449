// Connection, Command and Query on Qt's SQLite driver: what does not depend
// on the Oracle driver (parameters, hooks, errors, fetching, release).
#include "platform/data/Command.h"
#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/Query.h"

#include <QTemporaryDir>
#include <QtTest>
#include <memory>

using namespace data;

// The tests share one database file, filled once by initTestCase(), and each opens connections of
// its own on it. Several rely on exactly three rows in item, so a test that adds a row has to take
// it out again.
class tst_Connection : public QObject
{
    Q_OBJECT

private:
    // Owns the folder of the database file and removes it when the test object is destroyed.
    QTemporaryDir m_dir;
    QString m_file;

    // Each call gives a new, separately opened connection on the same file, owned by the caller.
    // m_file must be set before the first call.
    std::unique_ptr<Connection> connect()
    {
        auto c = std::make_unique<Connection>(QStringLiteral("QSQLITE"));
        c->setParam(QStringLiteral("Database"), m_file);
        c->open();
        return c;
    }

private slots:
    // Runs once before the other slots. The file name is set before connect() reads it, and SQLite
    // creates the file on opening.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_file = m_dir.filePath(QStringLiteral("t.db"));
        auto c = connect();
        Command create(*c);
        create.setText(QStringLiteral("CREATE TABLE item (id INTEGER, name TEXT, weight DOUBLE)"));
        create.execute();
        // The NULL weight is for the null check in queryFetchesTheWholeResult(), and the accented
        // names show that text survives the round trip.
        create.setText(
            QStringLiteral("INSERT INTO item VALUES (1, 'Fígado', 12.5), (2, 'Coração', 0.5), "
                           "(3, 'Língua', NULL)"));
        create.execute();
        QCOMPARE(create.rowsAffected(), 3);
    }

    // Parameter names are matched without regard to case: setting "user_name" after "User_Name"
    // replaces the value and adds no second entry. Asking for a name that was never set gives an
    // empty text, so hasParam() is what tells absent from empty.
    void parametersByNameWithoutRegardToCase()
    {
        Connection c;
        QCOMPARE(c.driverName(), ""); // the application names its driver
        c.setParam(QStringLiteral("User_Name"), QStringLiteral("scott"));
        c.setParam(QStringLiteral("DEFAULT COMPANY"), QStringLiteral("12"));
        c.setParam(QStringLiteral("user_name"), QStringLiteral("adams"));
        QCOMPARE(c.param(QStringLiteral("USER_NAME")), "adams");
        QCOMPARE(c.params().first().first, "User_Name"); // keeps the first spelling
        QVERIFY(!c.hasParam(QStringLiteral("Password")));
        QCOMPARE(c.param(QStringLiteral("Password")), "");

        Connection copy;
        // setParams() replaces the whole set. Were it to merge, "stale" would survive and the two
        // lists would differ.
        copy.setParam(QStringLiteral("stale"), QStringLiteral("x"));
        copy.setParams(c.params());
        QCOMPARE(copy.params(), c.params());
        // The copy is independent: removing a parameter from it leaves the one in c.
        copy.removeParam(QStringLiteral("default company"));
        QVERIFY(!copy.hasParam(QStringLiteral("DEFAULT COMPANY")));
        QVERIFY(c.hasParam(QStringLiteral("DEFAULT COMPANY")));
    }

    void failedConnectStaysClosed_data()
    {
        QTest::addColumn<QString>("driver");
        QTest::addColumn<QString>("database");
        QTest::addColumn<QString>("message");
        QTest::newRow("unreachable file") << "QSQLITE"
                                          << "/nonexistent/dir/x.db"
                                          << "unable to open database file";
        QTest::newRow("unknown driver") << "QNOSUCH"
                                        << "x"
                                        << "Database driver 'QNOSUCH' is not available";
    }
    void failedConnectStaysClosed()
    {
        QFETCH(QString, driver);
        QFETCH(QString, database);
        Connection c(driver);
        c.setParam(QStringLiteral("Database"), database);
        // The after-connect hook must not run for a connection that never opened, since it would
        // send its set-up statements to a closed session.
        bool hookRan = false;
        c.setAfterConnect([&](Connection &) { hookRan = true; });
        try {
            // QFAIL leaves the test when open() returns normally, so the checks after the try
            // block are reached only by way of the exception.
            c.open();
            QFAIL("connected");
        } catch (const DataError &e) {
            QTEST(e.message(), "message");
        }
        QVERIFY(!c.isOpen());
        QVERIFY(!hookRan);
    }

    void hooksAroundEveryConnect()
    {
        Connection c(QStringLiteral("QSQLITE"));
        QStringList calls;
        // No Database parameter exists before this hook runs, so the test passes only if open()
        // reads the parameters after calling it.
        c.setBeforeConnect([&](Connection &conn) {
            calls << QStringLiteral("before");
            conn.setParam(QStringLiteral("Database"), m_file); // may still set parameters
        });
        // The connection must already count as open here. Otherwise the query in the hook would
        // try to open it again.
        c.setAfterConnect([&](Connection &conn) {
            QVERIFY(conn.isOpen());
            Query q(conn); // the session set-up runs statements from here
            q.setText(QStringLiteral("SELECT count(*) FROM item"));
            q.open();
            calls << QStringLiteral("after %1").arg(q.rowSet().fieldAt(0).asInteger());
        });
        // Of the three open() calls the second finds the connection open and runs no hook. The
        // first and third each add "before" and "after 3", where 3 is the row count of item.
        c.open();
        c.open(); // already open: no second connect
        c.close();
        c.open();
        QCOMPARE(calls, (QStringList{"before", "after 3", "before", "after 3"}));
    }

    // SQLite knows no SET ROLE, so the hook's command throws. The error passes through open() to
    // the caller, yet the link itself was made and stays open, unlike in
    // failedConnectStaysClosed().
    void failingAfterConnectLeavesTheConnectionOpen()
    {
        Connection c(QStringLiteral("QSQLITE"));
        c.setParam(QStringLiteral("Database"), m_file);
        c.setAfterConnect([](Connection &conn) {
            Command cmd(conn);
            cmd.setText(QStringLiteral("SET ROLE APP IDENTIFIED BY wrong"));
            cmd.execute();
        });
        QVERIFY_THROWS_EXCEPTION(DataError, c.open());
        QVERIFY(c.isOpen());
    }

    void queryFetchesTheWholeResult()
    {
        auto c = connect();
        Query q(*c);
        q.addLine(QStringLiteral("SELECT id, name, weight FROM item"));
        // Three placeholders but two parameters: :Id and :id are one, set below as "ID". With id 2
        // and "Fígado", rows 2 and 3 match by number and row 1 by name, so all three come back in
        // id order.
        q.addLine(QStringLiteral("WHERE id >= :Id OR name = :NAME OR id = :id ORDER BY id"));
        q.setInteger(QStringLiteral("ID"), 2);
        q.setString(QStringLiteral("name"), QStringLiteral("Fígado"));
        q.open();
        // The reference is kept across the second opening below, so the query must refill the same
        // RowSet and not replace it.
        RowSet &rs = q.rowSet();
        QCOMPARE(rs.recordCount(), 3);
        QCOMPARE(rs.fieldNames(), (QStringList{"id", "name", "weight"}));
        QCOMPARE(rs.field("ID").type(), FieldType::Int32);
        QCOMPARE(rs.field("WEIGHT").type(), FieldType::Double);
        QCOMPARE(q.field("name").asString(), "Fígado");
        // Fields read the current row: after last() that is id 3, whose weight is NULL.
        rs.last();
        QVERIFY(q.field("weight").isNull());

        // Opening again runs the statement again, with the values bound now.
        q.setInteger(QStringLiteral("id"), 3);
        // No item has this name, so only the number counts now: id >= 3 leaves the single row
        // "Língua".
        q.setString(QStringLiteral("name"), QStringLiteral("nada"));
        q.open();
        QCOMPARE(rs.recordCount(), 1);
        QCOMPARE(q.field("name").asString(), "Língua");
        q.close();
        QVERIFY(!q.isOpen());
    }

    // Opening a query on a closed connection opens the connection first, through the same path as
    // open(), so the after-connect hook runs, and runs once.
    void queryOpensItsConnection()
    {
        Connection c(QStringLiteral("QSQLITE"));
        c.setParam(QStringLiteral("Database"), m_file);
        int connects = 0;
        c.setAfterConnect([&](Connection &) { ++connects; });
        Query q(c);
        q.setText(QStringLiteral("SELECT 1 AS one"));
        q.open();
        QVERIFY(c.isOpen());
        QCOMPARE(connects, 1);
    }

    void errorsCarryTheDatabasesText()
    {
        auto c = connect();
        // This first opening has to succeed, so that the failing one below has earlier rows it
        // could wrongly leave in place.
        Query q(*c);
        q.setText(QStringLiteral("SELECT id FROM item"));
        q.open();
        q.setText(QStringLiteral("SELECT * FROM nada"));
        try {
            q.open();
            QFAIL("opened");
        } catch (const DataError &e) {
            QCOMPARE(e.message(), "no such table: nada");
            QVERIFY(!e.nativeCode().isEmpty());
        }
        QVERIFY(!q.isOpen()); // not the rows of the earlier opening

        // A valid statement that touches no row. It runs without a database error but yields no
        // result set, which open() must report as an error of its own.
        q.setText(QStringLiteral("UPDATE item SET name = name WHERE id = 0"));
        try {
            q.open();
            QFAIL("opened a statement without rows");
        } catch (const DataError &e) {
            QCOMPARE(e.message(), "The statement returns no rows to open");
        }

        Command cmd(*c);
        QVERIFY_THROWS_EXCEPTION(DataError, cmd.execute()); // empty text
        // A parameter without a value is refused by name and not sent as NULL, so a forgotten
        // setter cannot turn into a condition that quietly matches nothing.
        cmd.setText(QStringLiteral("DELETE FROM item WHERE id = :id"));
        try {
            cmd.execute();
            QFAIL("ran without a value");
        } catch (const DataError &e) {
            QCOMPARE(e.message(), "No value for parameter 'id'");
        }
    }

    void commandsCommitOnTheirOwnAndAreReleasedByScope()
    {
        // Set before any connection exists, so that Qt's warning about removing a connection with
        // live statements fails the test wherever it appears.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("still in use")));
        // Two connections are needed: the writer would see its own uncommitted row, whereas the
        // reader sees it only once it is committed.
        auto writer = connect();
        auto reader = connect();
        {
            Command cmd(*writer);
            cmd.setText(QStringLiteral("INSERT INTO item (id, name) VALUES (:id, :name)"));
            cmd.setInteger(QStringLiteral("id"), 9);
            cmd.setString(QStringLiteral("name"), QStringLiteral("Rim"));
            cmd.execute();
            QCOMPARE(cmd.rowsAffected(), 1);
        }
        Query q(*reader);
        q.setText(QStringLiteral("SELECT name FROM item WHERE id = 9"));
        q.open();
        QCOMPARE(q.field("NAME").asString(), "Rim");
        {
            // One Command is used for a failing and then a good statement, so an error must leave
            // it usable. The reader's query is still open meanwhile and must not hold a lock that
            // blocks the delete. Removing row 9 restores the three rows.
            Command cmd(*writer);
            cmd.setText(QStringLiteral("DELETE FROM nada"));
            QVERIFY_THROWS_EXCEPTION(DataError, cmd.execute());
            cmd.setText(QStringLiteral("DELETE FROM item WHERE id = 9"));
            cmd.execute();
        }
        // Removing the Qt connection warns when a statement of it is alive.
        writer.reset();
    }
};

QTEST_GUILESS_MAIN(tst_Connection)
#include "tst_connection.moc"
