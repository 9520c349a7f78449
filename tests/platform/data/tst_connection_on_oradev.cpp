// The connection layer over the development Oracle driver: the type map
// rules on real columns, the after-connect hook, and reconnection after a
// lost link.
#include "../oradev/AppCatalog.h"
#include "platform/data/Command.h"
#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/Decimal.h"
#include "platform/data/Query.h"
#include "platform/oradev/OraDev.h"
#include "session/SessionMapRules.h"

#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>
#include <ctime>
#include <memory>

using namespace data;

// The test functions share one database file, built once in initTestCase, and each opens its own
// Connection on it. The one UPDATE writes NAME back to itself, so the rows stay as inserted and
// the tests don't depend on their order.
class tst_ConnectionOnOraDev : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    // Empty until initTestCase fills it; connection() copies the path into its parameters, so it
    // can only be called after that.
    QString m_file;

    // A session as the module sets it up: role, then the company.
    std::unique_ptr<Connection> connection(int *connects = nullptr)
    {
        // The connection is returned closed, so a test can still change parameters or replace
        // hooks. Many tests never call open() on it: opening a Query connects on demand.
        auto c = std::make_unique<Connection>(QLatin1String(oradev::DriverName));
        c->setParam(QStringLiteral("Database"), m_file);
        c->setParam(QStringLiteral("User_Name"), appCatalog::User);
        c->setParam(QStringLiteral("Password"), appCatalog::Password);
        c->setParam(QStringLiteral("DEFAULT COMPANY"), QStringLiteral("12"));
        c->setMapRules(sessionMapRules());
        // The pointer is captured by value, so the caller's counter must outlive the connects made
        // here; null means no counting. The count rises after both commands succeed, so a set-up
        // that throws is not counted.
        c->setAfterConnect([connects](Connection &conn) {
            Command cmd(conn);
            cmd.setText(appCatalog::SetRole);
            cmd.execute();
            cmd.setText(QStringLiteral("BEGIN APP.PKG.SET_EMPRESA(:empresa); END;"));
            cmd.setFloat(QStringLiteral("empresa"),
                         conn.param(QStringLiteral("DEFAULT COMPANY")).toDouble());
            cmd.execute();
            if (connects)
                ++*connects;
        });
        return c;
    }

    // Asks the session itself through the database function, not the "DEFAULT COMPANY" parameter,
    // so it shows what the set-up or a later SET_EMPRESA call really left behind.
    static QVariant company(Connection &c)
    {
        Query q(c);
        q.setText(QStringLiteral("SELECT APP.PKG.GET_EMPRESA EMPRESA FROM DUAL"));
        q.open();
        return q.field(QStringLiteral("EMPRESA")).asInteger();
    }

private slots:
    // Qt Test runs this once before the first test. Tables, functions and users go through the
    // catalog into the same file the connections open later.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_file = m_dir.filePath(QStringLiteral("dev.db"));
        oradev::Catalog c(m_file);
        appCatalog::createUsers(c);
        c.createTable(QStringLiteral("APP.ITEM"),
                      QStringLiteral("ID NUMBER(10), KIND NUMBER(6,0), SMALL NUMBER(3,0), "
                                     "BIG NUMBER(9,0), TINY NUMBER(2), HUGE NUMBER(20,2), "
                                     "PRICE NUMBER(12,2), MADE DATE, NAME VARCHAR2(40)"));
        // The values press against the declared sizes: 99 and -99 fill NUMBER(2), -999 fills
        // NUMBER(3,0), 999999999 fills NUMBER(9,0). 0.1 has no exact binary form, so it would
        // betray a detour through double. The accented names check the text encoding.
        c.execute(
            QStringLiteral("INSERT INTO \"APP.ITEM\" VALUES (1, 123456, -999, 987654321, 99, "
                           "123456789012345.25, 10.5, '2026-12-14 00:00:00', 'Fígado');"
                           "INSERT INTO \"APP.ITEM\" VALUES (2, -7, 12, 999999999, -99, 0.5, 0.1, "
                           "'2026-12-15 13:45:10', 'Coração');"));
        // Days on both sides of a midnight that summer time skips.
        c.createTable(QStringLiteral("APP.LOT"), QStringLiteral("ID NUMBER(10), DAY DATE"));
        // Rows 2 and 5 are the days with no local midnight, the others their neighbours. Every row
        // is stored at 00:00:00 and the test compares with "=", so a bound value shifted by even
        // an hour would find nothing.
        c.execute(QStringLiteral("INSERT INTO \"APP.LOT\" VALUES (1, '2018-11-03 00:00:00'), "
                                 "(2, '2018-11-04 00:00:00'), (3, '2018-11-05 00:00:00'), "
                                 "(4, '2026-09-05 00:00:00'), (5, '2026-09-06 00:00:00')"));
        // The getter and the setter below must name the same state key, 'APP.EMPRESA'; otherwise
        // company() would not see what SET_EMPRESA stored.
        c.createFunction(QStringLiteral("APP.PKG.GET_EMPRESA"), {},
                         QStringLiteral("oradev_state_get('APP.EMPRESA')"));
        c.createProcedure(QStringLiteral("APP.PKG.SET_EMPRESA"), {QStringLiteral("EMPRESA")},
                          {QStringLiteral("SELECT oradev_state_set('APP.EMPRESA', :EMPRESA)")});
    }

    // Each row names a column, its expected field type and the values expected for ID 1 and ID 2,
    // in that order.
    void columnsArriveAsTheRulesSay_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<FieldType>("type");
        QTest::addColumn<QVariant>("first");
        QTest::addColumn<QVariant>("second");
        // Builds the expected decimal from text, so no double rounds it on the way.
        const auto dec = [](const char *t) {
            return QVariant::fromValue(Decimal::fromString(QLatin1String(t)));
        };
        QTest::newRow("NUMBER(6,0) as 32-bit")
            << "KIND" << FieldType::Int32 << QVariant::fromValue(qint32(123456))
            << QVariant::fromValue(qint32(-7));
        QTest::newRow("NUMBER(3,0) as 16-bit")
            << "SMALL" << FieldType::Int16 << QVariant::fromValue(qint16(-999))
            << QVariant::fromValue(qint16(12));
        QTest::newRow("NUMBER(2) as 8-bit")
            << "TINY" << FieldType::SByte << QVariant::fromValue(qint8(99))
            << QVariant::fromValue(qint8(-99));
        // Both values would fit in 32 bits (at most 2147483647), yet BCD is expected: the declared
        // precision picks the type, not the size of the value.
        QTest::newRow("NUMBER(9,0) stays exact")
            << "BIG" << FieldType::BCD << dec("987654321") << dec("999999999");
        // 123456789012345.25 needs 47 bits before the point and 2 after it, within a double's 53,
        // so an exact comparison is fair here.
        QTest::newRow("NUMBER(20,2) as double")
            << "HUGE" << FieldType::Double << QVariant(123456789012345.25) << QVariant(0.5);
        QTest::newRow("NUMBER(12,2) stays exact")
            << "PRICE" << FieldType::BCD << dec("10.5") << dec("0.1");
        QTest::newRow("DATE as date-time stamp")
            << "MADE" << FieldType::DateTimeStamp
            << QVariant(QDateTime(QDate(2026, 12, 14), QTime(0, 0)))
            << QVariant(QDateTime(QDate(2026, 12, 15), QTime(13, 45, 10)));
        QTest::newRow("VARCHAR2") << "NAME" << FieldType::String << QVariant("Fígado")
                                  << QVariant("Coração");
    }
    void columnsArriveAsTheRulesSay()
    {
        QFETCH(QString, column);
        QFETCH(QVariant, first);
        QFETCH(QVariant, second);
        auto c = connection();
        Query q(*c);
        q.setText(QStringLiteral("SELECT %1 FROM APP.ITEM ORDER BY ID").arg(column));
        q.open();
        // The reference is taken once and follows the cursor: after next() the same Field gives
        // the second row's value.
        const Field &f = q.field(column);
        QTEST(f.type(), "type");
        // The stored type is compared first, because QVariant's equality converts between numeric
        // types: a 32-bit 12 would equal a 16-bit 12 and hide a wrong mapping.
        QCOMPARE(f.value().metaType(), first.metaType());
        QCOMPARE(f.value(), first);
        q.rowSet().next();
        QCOMPARE(f.value().isNull(), second.isNull());
        QCOMPARE(f.value(), second);
    }

    // Expressions have no declared precision for the rules to go by. The totals are 987654321 +
    // 999999999 = 1987654320 and (10.5 + 0.1) / 4 = 2.65.
    void computedNumbersStayExact()
    {
        auto c = connection();
        Query q(*c);
        q.setText(
            QStringLiteral("SELECT SUM(BIG) TOTAL, 0 SEL, SUM(PRICE) / 4 PART FROM APP.ITEM"));
        q.open();
        QCOMPARE(q.field("TOTAL").type(), FieldType::FmtBCD);
        QCOMPARE(q.field("TOTAL").value().value<Decimal>(), Decimal::fromString("1987654320"));
        QCOMPARE(q.field("SEL").asInteger(), 0);
        QCOMPARE(q.field("PART").asFloat(), 2.65);

        // A quotient past a double's digits comes back whole.
        Query exact(*c);
        exact.setText(QStringLiteral("SELECT 20 / 12 QUOTIENT FROM DUAL"));
        exact.open();
        // A double holds about 17 significant digits, so a quotient that had passed through one
        // would differ long before the final rounded 7.
        QCOMPARE(exact.field("QUOTIENT").value().value<Decimal>(),
                 Decimal::fromString("1.6666666666666666666666666666666666667"));
    }

    void parametersReachTheDriverByName()
    {
        auto c = connection();
        Query q(*c);
        q.addLine(QStringLiteral("SELECT ID FROM APP.ITEM"));
        q.addLine(QStringLiteral(" WHERE MADE >= :Data_Abate AND MADE >= :DATA_ABATE"));
        q.addLine(QStringLiteral("   AND (:filtrar = 0 OR NAME = :nome)"));
        // One call fills both :Data_Abate and :DATA_ABATE, since names match without regard to
        // case. Midnight of the 15th leaves out row 1 (the 14th) and keeps row 2 (13:45:10 on the
        // 15th).
        q.setDate(QStringLiteral("data_abate"), QDate(2026, 12, 15));
        q.setInteger(QStringLiteral("FILTRAR"), 0);
        q.setString(QStringLiteral("nome"), QString());
        q.open();
        QCOMPARE(q.rowSet().recordCount(), 1);
        QCOMPARE(q.field("ID").asInteger(), 2);

        // An empty text is NULL on Oracle: "= :nome" matches no row.
        q.setInteger(QStringLiteral("FILTRAR"), 1);
        // Opening the query again runs it with the current values. The dates are still bound and
        // still match row 2, so the empty result comes from the name comparison alone.
        q.open();
        QVERIFY(q.rowSet().isEmpty());
    }

    void failedLogOnCarriesOraclesMessage()
    {
        auto c = connection();
        // Replaces the good password before the first open; the parameters are read when
        // connecting.
        c->setParam(QStringLiteral("Password"), QStringLiteral("wrong"));
        try {
            c->open();
            QFAIL("logged on");
        } catch (const DataError &e) {
            // The native code is the bare number, without the "ORA-" prefix or the leading zero
            // that the message keeps.
            QCOMPARE(e.nativeCode(), "1017");
            QVERIFY2(e.message().startsWith("ORA-01017"), qPrintable(e.message()));
        }
        QVERIFY(!c->isOpen());
    }

    void afterConnectRunsOnEveryConnect()
    {
        int connects = 0;
        auto c = connection(&connects);
        c->open();
        QCOMPARE(company(*c), QVariant(12));
        Command cmd(*c);
        cmd.setText(QStringLiteral("BEGIN APP.PKG.SET_EMPRESA(7); END;"));
        cmd.execute();
        // Proves that the company really changed; without this, the 12 read after reopening could
        // be the old session's value.
        QCOMPARE(company(*c), QVariant(7));
        c->close();
        c->open();
        QCOMPARE(connects, 2);
        QCOMPARE(company(*c), QVariant(12));
    }

    // For each zone one day lacks a midnight, because the clock jumps from 00:00 to 01:00, and a
    // neighbouring day with an ordinary midnight serves as a control.
    void aDayIsItsMidnightInEveryZone_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QDate>("day");
        QTest::addColumn<int>("id");
        QTest::newRow("São Paulo, summer time from midnight")
            << QByteArray("America/Sao_Paulo") << QDate(2018, 11, 4) << 2;
        QTest::newRow("São Paulo, the day after")
            << QByteArray("America/Sao_Paulo") << QDate(2018, 11, 5) << 3;
        QTest::newRow("Santiago, summer time from midnight")
            << QByteArray("America/Santiago") << QDate(2026, 9, 6) << 5;
        QTest::newRow("Santiago, the day before")
            << QByteArray("America/Santiago") << QDate(2026, 9, 5) << 4;
    }
    // A day bound for a DATE column finds that day's rows even where the
    // local clock has no midnight; read back and bound again (as the report's
    // summary does), it finds them again.
    void aDayIsItsMidnightInEveryZone()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QDate, day);
        QFETCH(int, id);
        const QByteArray oldZone = qgetenv("TZ");
        qputenv("TZ", zone);
        // Makes the C library reread TZ. It comes before the connection is made, so all date
        // conversions in the test use the new zone.
        tzset();
        // Also runs when a QCOMPARE fails and returns early, so the zone doesn't leak into later
        // tests. Declared before the connection and query, it runs after they are destroyed. A
        // null value means TZ was unset, which differs from set but empty.
        const auto restore = qScopeGuard([&] {
            if (oldZone.isNull())
                qunsetenv("TZ");
            else
                qputenv("TZ", oldZone);
            tzset();
        });
        auto c = connection();
        Query q(*c);
        q.setText(QStringLiteral("SELECT ID, DAY FROM APP.LOT WHERE DAY = :DIA"));
        q.setDate(QStringLiteral("DIA"), day);
        q.open();
        QCOMPARE(q.rowSet().recordCount(), 1);
        QCOMPARE(q.field("ID").asInteger(), id);
        const QDate read = q.field("DAY").asDateTime().date();
        QCOMPARE(read, day);
        q.setDate(QStringLiteral("DIA"), read);
        q.open();
        QCOMPARE(q.rowSet().recordCount(), 1);
        QCOMPARE(q.field("ID").asInteger(), id);
    }

    void lostLinkReconnectsAndRetriesOnce_data()
    {
        QTest::addColumn<bool>("command");
        QTest::newRow("query") << false;
        QTest::newRow("command") << true;
    }
    void lostLinkReconnectsAndRetriesOnce()
    {
        QFETCH(bool, command);
        int connects = 0;
        auto c = connection(&connects);
        QList<bool> reconnecting;
        c->setBeforeConnect([&](Connection &conn) { reconnecting << conn.isReconnecting(); });
        c->open();
        // Moves the session to company 7 so that the final check can tell sessions apart: 7 would
        // mean the old one survived, 12 that the hook ran again.
        Command change(*c);
        change.setText(QStringLiteral("BEGIN APP.PKG.SET_EMPRESA(7); END;"));
        change.execute();

        // Arms the failure for the next statement, so nothing else may run on this connection
        // between here and the statement under test.
        oradev::failNextStatementAsLostLink(c->database());
        if (command) {
            Command cmd(*c);
            cmd.setText(QStringLiteral("UPDATE APP.ITEM SET NAME = NAME WHERE ID = :id"));
            cmd.setInteger(QStringLiteral("id"), 1);
            cmd.execute();
            QCOMPARE(cmd.rowsAffected(), 1);
        } else {
            Query q(*c);
            q.setText(QStringLiteral("SELECT ID FROM APP.ITEM WHERE ID = :id"));
            q.setInteger(QStringLiteral("id"), 2);
            q.open();
            QCOMPARE(q.field("ID").asInteger(), 2);
        }
        // A new session: the hook set it up again, with the default company.
        QCOMPARE(connects, 2);
        // One entry per connect: the explicit open() is not a reconnection, the one caused by the
        // lost link is.
        QCOMPARE(reconnecting, (QList<bool>{false, true}));
        QVERIFY(!c->isReconnecting());
        QCOMPARE(company(*c), QVariant(12));
    }

    void secondFailureReachesTheCaller_data()
    {
        QTest::addColumn<bool>("duringSetUp");
        QTest::newRow("the retried statement loses the link again") << false;
        // No reconnect within the reconnect's own set-up: no loop, no recursion.
        QTest::newRow("the new session's set-up loses the link") << true;
    }
    void secondFailureReachesTheCaller()
    {
        QFETCH(bool, duringSetUp);
        int connects = 0;
        auto c = connection();
        // Replaces the hook from connection(). On the second connect it arms another failure: with
        // duringSetUp the role command meets it, otherwise the hook runs nothing and the retried
        // SELECT does.
        c->setAfterConnect([&](Connection &conn) {
            if (++connects == 2)
                oradev::failNextStatementAsLostLink(conn.database());
            Command cmd(conn);
            cmd.setText(appCatalog::SetRole);
            if (duringSetUp)
                cmd.execute();
        });
        c->open();
        Query q(*c);
        q.setText(QStringLiteral("SELECT ID FROM APP.ITEM"));
        oradev::failNextStatementAsLostLink(c->database());
        try {
            q.open();
            QFAIL("opened after two lost links");
        } catch (const DataError &e) {
            QCOMPARE(e.nativeCode(), "3113");
            QVERIFY2(e.message().startsWith("ORA-03113"), qPrintable(e.message()));
        }
        // The count rises before anything in the hook can fail, so a third attempt would show here
        // as 3.
        QCOMPARE(connects, 2);
        QVERIFY(!q.isOpen());
    }

    void failedReconnectionRetriesAtTheNextStatement_data()
    {
        QTest::addColumn<bool>("setUpFails");
        QTest::newRow("the server cannot be reached") << false;
        QTest::newRow("the new session's set-up fails") << true;
    }

    // The connection is not left closed for good, nor open without its
    // set-up: the next statement reconnects, still as a reconnection.
    void failedReconnectionRetriesAtTheNextStatement()
    {
        QFETCH(bool, setUpFails);
        auto c = connection();
        QList<bool> reconnecting;
        bool refuse = false;
        // Records the flag before running the command, so a set-up that then fails still leaves an
        // entry.
        c->setAfterConnect([&](Connection &conn) {
            reconnecting << conn.isReconnecting();
            Command cmd(conn);
            cmd.setText(refuse ? QStringLiteral("SET ROLE APP_USER IDENTIFIED BY wrong")
                               : appCatalog::SetRole);
            cmd.execute();
        });
        c->open();
        Query q(*c);
        q.setText(QStringLiteral("SELECT ID FROM APP.ITEM WHERE ID = 2"));
        if (setUpFails)
            refuse = true;
        else
            c->setParam(QStringLiteral("Database"), m_dir.filePath(QStringLiteral("gone.db")));
        oradev::failNextStatementAsLostLink(c->database());
        QVERIFY_THROWS_EXCEPTION(DataError, q.open());
        // Holds in both cases: a session that logged on but failed its set-up is closed too.
        QVERIFY(!c->isOpen());

        refuse = false;
        c->setParam(QStringLiteral("Database"), m_file);
        q.open();
        QCOMPARE(q.field("ID").asInteger(), 2);
        QVERIFY(c->isOpen());
        // An unreachable database fails before the after-connect hook, so that attempt leaves no
        // entry: false, true. A failing set-up logs its own true first: false, true, true.
        QCOMPARE(reconnecting,
                 setUpFails ? (QList<bool>{false, true, true}) : (QList<bool>{false, true}));
        // A connect of its own is no reconnection.
        c->close();
        c->open();
        QCOMPARE(reconnecting.last(), false);
    }
};

// Supplies a main() with a QCoreApplication, so no display is needed. The moc include below is
// required because the Q_OBJECT class lives in a .cpp file.
QTEST_GUILESS_MAIN(tst_ConnectionOnOraDev)
#include "tst_connection_on_oradev.moc"
