// The host's routines and the key-list table as a session of the module
// meets them: role, language settings, working company, permissions, the
// traceability code, the traced head count, and key lists private to each
// session.
#include "HandFixture.h"
#include "devdb/SqlConsole.h"
#include "reports/ModuleStatements.h"

#include <QElapsedTimer>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtTest>
#include <limits>

// Logs in to one hand-made database file and asks the host's routines for their answers in SQL.
// The first slot builds the file; after that the tests open sessions of their own under fresh
// connection names, so role, working company and key list start anew and no test builds on the
// session of another. Small helpers turn the outcome of a statement into text, a value or an
// Oracle error alike, which lets the tables of expected results hold both.
class tst_Session : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_file;
    int m_connections = 0;

    // The names run s1, s2 and so on without repeating, because Qt replaces a connection when its
    // name is added again and some tests keep several open at once.
    QString nextName() { return QStringLiteral("s%1").arg(++m_connections); }

    // Each call is a new session with the role taken and a working company set. The user name may
    // be in lower case: the errors below still speak of ANA.
    QSqlDatabase ana(double company = 1)
    {
        return handFixture::open(m_file, nextName(), QStringLiteral("ana"),
                                 handFixture::AnaPassword, handFixture::RolePassword, company);
    }

    // The first column of the first row, or the error's Oracle text.
    static QString value(const QSqlDatabase &db, const QString &sql, const QVariantMap &binds = {})
    {
        // Bind names are passed without the colon, which is added here. An error comes back in
        // place of the value, so a failed comparison prints the Oracle text, and "(no row)" keeps
        // an empty result apart from an empty value.
        QSqlQuery q(db);
        q.prepare(sql);
        for (auto it = binds.begin(); it != binds.end(); ++it)
            q.bindValue(QLatin1Char(':') + it.key(), it.value());
        if (!q.exec())
            return q.lastError().databaseText();
        return q.next() ? devdb::formatField(q.value(0)) : QStringLiteral("(no row)");
    }

    // For statements without a result: success is an empty string and anything else is the error.
    // Callers compare with QString() for success and check only how an error starts, where its ORA
    // number stands.
    static QString run(const QSqlDatabase &db, const QString &sql, const QVariantMap &binds = {})
    {
        QSqlQuery q(db);
        q.prepare(sql);
        for (auto it = binds.begin(); it != binds.end(); ++it)
            q.bindValue(QLatin1Char(':') + it.key(), it.value());
        return q.exec() ? QString() : q.lastError().databaseText();
    }

    // Asks the session through the host's own function, so it shows what a SET_EMPRESA before it
    // really changed. Oracle lets a function without arguments be called without parentheses.
    static QString workingCompany(const QSqlDatabase &db)
    {
        return value(db, QStringLiteral("SELECT VELKO.PKG_VELKO.GET_EMPRESA FROM DUAL"));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_file = m_dir.filePath(QStringLiteral("hand.db"));
        // One file can serve all tests because they leave nothing in it for each other: key lists
        // end with their session, and the other writes tried here are refused.
        handFixture::build(m_file);
    }

    // The session starts in company 1, so a 1 in the last column means that a refused change left
    // the working company alone. A forbidden company and one that does not exist give the same
    // error, which therefore does not tell which companies exist.
    void setCompany_data()
    {
        QTest::addColumn<double>("company");
        QTest::addColumn<QString>("error"); // start of the error, empty when accepted
        QTest::addColumn<QString>("afterwards");
        QTest::newRow("permitted company") << 2.0 << QString() << "2";
        QTest::newRow("0 means no company") << 0.0 << QString() << "0";
        QTest::newRow("company the user may not see")
            << 3.0 << "ORA-20002: Usuário ANA sem permissão"
            << "1";
        QTest::newRow("company that does not exist")
            << 99.0 << "ORA-20002: Usuário ANA sem permissão"
            << "1";
    }

    void setCompany()
    {
        QFETCH(double, company);
        QFETCH(QString, error);
        QFETCH(QString, afterwards);
        const QSqlDatabase db = ana(1);
        // Pins the starting point; otherwise a 1 after a refusal would say little.
        QCOMPARE(workingCompany(db), QStringLiteral("1"));
        const QString result =
            run(db, QStringLiteral("BEGIN VELKO.PKG_VELKO.SET_EMPRESA(:empresa); END;"),
                {{QStringLiteral("empresa"), company}});
        if (error.isEmpty())
            QCOMPARE(result, QString());
        else
            QVERIFY2(result.startsWith(error), qPrintable(result));
        QCOMPARE(workingCompany(db), afterwards);
    }

    void permissionFollowsTheUser_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        // The answers stand in the order of the companies, so 1,1,0 permits 1 and 2 and denies 3.
        QTest::addColumn<QString>("permitted"); // companies 1, 2, 3
        QTest::newRow("ANA") << "ANA" << handFixture::AnaPassword << "1,1,0";
        QTest::newRow("BETO") << "BETO" << handFixture::BetoPassword << "0,0,1";
    }

    void permissionFollowsTheUser()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, permitted);
        // Opened with company 0, meaning none, so the answers rest on the user and not on a
        // working company.
        const QSqlDatabase db =
            handFixture::open(m_file, nextName(), user, password, handFixture::RolePassword, 0);
        QStringList answers;
        for (int company = 1; company <= 3; ++company)
            answers.append(value(
                db, QStringLiteral("SELECT VELKO.PERMISSAO_EMPRESA(%1) FROM DUAL").arg(company)));
        QCOMPARE(answers.join(QLatin1Char(',')), permitted);
    }

    // One session goes from having no role to having it, so the order counts: the refusals must be
    // seen before the SET ROLE that succeeds.
    void roleGuardsTheSchemas()
    {
        // The empty role password leaves the role untaken. The login still succeeds, since it
        // needs only the user's own password.
        const QSqlDatabase bare = handFixture::open(m_file, nextName(), QStringLiteral("ana"),
                                                    handFixture::AnaPassword, QString());
        QVERIFY(bare.isOpen());
        const QString lines = QStringLiteral("SELECT count(*) FROM VELKO_PCP.LINHA_PRODUCAO");
        // Without the role the table appears not to exist. Oracle gives the same ORA-00942 to a
        // user who has no right on a table, instead of confirming that it is there.
        QVERIFY(value(bare, lines).startsWith(QLatin1String("ORA-00942")));
        QVERIFY(run(bare, QStringLiteral("SET ROLE VELKO_USER IDENTIFIED BY wrong"))
                    .startsWith(QLatin1String("ORA-01979")));
        // Comes after the attempt with the wrong password, so it also shows that a failed SET ROLE
        // grants nothing. For a procedure the refusal is a compile error of the calling block,
        // ORA-06550.
        QVERIFY(run(bare, QStringLiteral("BEGIN VELKO.SET_NLS_PARAMETERS; END;"))
                    .startsWith(QLatin1String("ORA-06550")));
        QCOMPARE(run(bare, QStringLiteral("SET ROLE VELKO_USER IDENTIFIED BY ") +
                               handFixture::RolePassword),
                 QString());
        QCOMPARE(value(bare, lines), QStringLiteral("6"));
    }

    // Each row runs in a session of its own, so the DELETE does not find the row of the INSERT
    // before it; it only has to be allowed. ORA-01031 answers for tables the role may read but not
    // change, ORA-00942 for one it may not see.
    void roleWritesOnlyTheKeyList_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("error");
        QTest::newRow("the key list") << "INSERT INTO VELKO.CLAUSULA_IN (CHAVE, CARACTER) "
                                         "VALUES (7, 'UE')"
                                      << "";
        QTest::newRow("the key list, emptied") << "DELETE VELKO.CLAUSULA_IN WHERE CHAVE = 7"
                                               << "";
        QTest::newRow("a company given to oneself")
            << "INSERT INTO VELKO.USUARIO_EMPRESA VALUES ('BETO', 1)"
            << "ORA-01031";
        QTest::newRow("lots changed") << "UPDATE VELKO_PCP.LOTE_ENTRADA SET PESO = 0"
                                      << "ORA-01031";
        QTest::newRow("destinations removed") << "DELETE FROM VELKO_PEC.DESTINO_ABATE"
                                              << "ORA-01031";
        QTest::newRow("a table one may not see") << "DELETE FROM VELKO.NADA"
                                                 << "ORA-00942";
    }
    // The module's role reads the host's tables and writes only its key
    // list, as a plant grants it: a user cannot widen its own rights.
    void roleWritesOnlyTheKeyList()
    {
        QFETCH(QString, statement);
        QFETCH(QString, error);
        const QSqlDatabase db = ana();
        const QString companies = QStringLiteral("SELECT count(*) FROM VELKO.USUARIO_EMPRESA");
        // Counted before and after, so that an INSERT which reports an error and still leaves its
        // row is caught.
        const QString before = value(db, companies);
        const QString result = run(db, statement);
        // An empty expected error has to be tested apart: every string starts with the empty one,
        // so startsWith alone would accept any failure.
        QVERIFY2(error.isEmpty() ? result.isEmpty() : result.startsWith(error), qPrintable(result));
        QCOMPARE(value(db, companies), before);
    }

    // Who exists must not show in how long a refusal takes: an unknown user
    // costs the password check a known one does. Loose on purpose (half).
    void unknownUserTakesAsLongAsAWrongPassword()
    {
        // A file of its own whose password has the cost devdb gives every
        // user (the hand fixture's are cheap, for speed).
        const QString file = m_dir.filePath(QStringLiteral("timing.db"));
        oradev::Catalog(file).createUser(QStringLiteral("ANA"), handFixture::AnaPassword);
        // Takes the fastest of three attempts, since other load on the machine can only make a
        // login slower. The password is wrong on purpose; a login that succeeds nevertheless
        // returns -1, which the check for positive times below turns into a failure.
        auto fastest = [&](const QString &user) {
            qint64 best = std::numeric_limits<qint64>::max();
            for (int i = 0; i < 3; ++i) {
                QElapsedTimer clock;
                clock.start();
                const QSqlDatabase db =
                    handFixture::open(file, nextName(), user, QStringLiteral("wrong"), QString());
                best = std::min(best, clock.nsecsElapsed());
                if (db.isOpen())
                    return qint64(-1);
            }
            return best;
        };
        const qint64 wrongPassword = fastest(QStringLiteral("ana"));
        const qint64 unknownUser = fastest(QStringLiteral("ninguem"));
        QVERIFY(wrongPassword > 0 && unknownUser > 0);
        // If a wrong password takes 80 ms, an unknown user must take more than 40 ms. The check is
        // one-sided: a slower refusal of the unknown user passes.
        QVERIFY2(unknownUser * 2 > wrongPassword,
                 qPrintable(QStringLiteral("unknown user %1 ms, wrong password %2 ms")
                                .arg(unknownUser / 1e6)
                                .arg(wrongPassword / 1e6)));
    }

    void languageSettingsOfTheHost()
    {
        // The role is taken by hand here, so the session can be seen before SET_NLS_PARAMETERS has
        // run in it.
        const QSqlDatabase db = handFixture::open(m_file, nextName(), QStringLiteral("ana"),
                                                  handFixture::AnaPassword, QString());
        QCOMPARE(run(db, QStringLiteral("SET ROLE VELKO_USER IDENTIFIED BY ") +
                             handFixture::RolePassword),
                 QString());
        // Joining a number to text converts it with the session's decimal character, so one
        // statement shows the setting before and after the call. The literal in the SQL keeps its
        // point in both cases.
        const QString number = QStringLiteral("SELECT 'pH ' || 5.8 FROM DUAL");
        QCOMPARE(value(db, number), QStringLiteral("pH 5.8"));
        QCOMPARE(run(db, QStringLiteral("BEGIN VELKO.SET_NLS_PARAMETERS; END;")), QString());
        QCOMPARE(value(db, number), QStringLiteral("pH 5,8"));
    }

    // The code is the inspection number, a hyphen, two digits of the year and three of the day in
    // the year. 14 December 2026 is day 334 + 14 = 348, which gives 26348; 5 January 2027 is
    // padded to 27005.
    void traceabilityCode_data()
    {
        QTest::addColumn<QVariant>("inspection");
        QTest::addColumn<QVariant>("day");
        QTest::addColumn<QString>("expected");
        QTest::newRow("day 348") << QVariant(2543) << QVariant(QDate(2026, 12, 14)) << "2543-26348";
        QTest::newRow("day of year has three digits")
            << QVariant(2543) << QVariant(QDate(2027, 1, 5)) << "2543-27005";
        // One minute before midnight still counts as the 10th, day 344, and does not round up to
        // 345.
        QTest::newRow("time of day ignored")
            << QVariant(111) << QVariant(QDateTime(QDate(2026, 12, 10), QTime(23, 59)))
            << "111-26344";
        // This is a null that carries the date type, not an invalid QVariant. When either part is
        // missing the whole code is empty, rather than half filled.
        QTest::newRow("no slaughter date")
            << QVariant(2543) << QVariant(QMetaType(QMetaType::QDate)) << "";
        QTest::newRow("no inspection number")
            << QVariant(QMetaType(QMetaType::Int)) << QVariant(QDate(2026, 12, 14)) << "";
    }

    void traceabilityCode()
    {
        QFETCH(QVariant, inspection);
        QFETCH(QVariant, day);
        QFETCH(QString, expected);
        const QSqlDatabase db = ana();
        QCOMPARE(
            value(db,
                  QStringLiteral(
                      "SELECT VELKO_PCP.PKG_PARAMETROS.FORMATA_COD_RASTREABILIDADE(1, :sif, :dia) "
                      "FROM DUAL"),
                  {{QStringLiteral("sif"), inspection}, {QStringLiteral("dia"), day}}),
            expected);
    }

    void tracedHeadCount_data()
    {
        QTest::addColumn<double>("line");
        QTest::addColumn<QVariant>("day");
        QTest::addColumn<QString>("expected");
        QTest::newRow("traced heads only") << 10.0 << QVariant(QDate(2026, 12, 10)) << "500";
        QTest::newRow("time of day ignored")
            << 10.0 << QVariant(QDateTime(QDate(2026, 12, 10), QTime(15, 30))) << "500";
        QTest::newRow("another line") << 11.0 << QVariant(QDate(2026, 12, 10)) << "999";
        QTest::newRow("a day without slaughter") << 10.0 << QVariant(QDate(2026, 12, 11)) << "0";
    }

    void tracedHeadCount()
    {
        QFETCH(double, line);
        QFETCH(QVariant, day);
        QFETCH(QString, expected);
        const QSqlDatabase db = ana();
        QCOMPARE(
            value(
                db,
                QStringLiteral(
                    "SELECT VELKO_PEC.PKG_ORDEM_COMPRA_GADO.TOTAL_ABATIDO_RASTREADO(:linha, :dia) "
                    "FROM DUAL"),
                {{QStringLiteral("linha"), line}, {QStringLiteral("dia"), day}}),
            expected);
    }

    // Two users running the report at the same moment on one database file
    // must never see each other's destination filter.
    void keyListIsPrivateToEachSession()
    {
        // Both sessions stay open together and write under the same key 1, so a shared list would
        // show both codes to each of them.
        const QSqlDatabase first = ana();
        const QSqlDatabase second = ana();
        const QString insert = QStringLiteral(
            "INSERT INTO VELKO.CLAUSULA_IN ( CHAVE ,\nCARACTER )\nVALUES ( :CHAVE , :DADOS )");
        QCOMPARE(
            run(first, insert,
                {{QStringLiteral("CHAVE"), 1}, {QStringLiteral("DADOS"), QStringLiteral("UE")}}),
            QString());
        QCOMPARE(
            run(second, insert,
                {{QStringLiteral("CHAVE"), 1}, {QStringLiteral("DADOS"), QStringLiteral("MI")}}),
            QString());

        // The filter flag must be 1: with 0 the statement ignores the key list and both sessions
        // would report every destination.
        const QVariantMap binds = {{QStringLiteral("ID_LINHA_PRODUCAO"), 10.0},
                                   {QStringLiteral("DATA_ABATE"), QDate(2026, 12, 10)},
                                   {QStringLiteral("filtrar_destinos"), 1}};
        // Duplicates are dropped because one destination can have several report rows, as UE does.
        // An error becomes the list's only element, so the comparison prints it.
        auto destinations = [&](const QSqlDatabase &db) {
            QSqlQuery q(db);
            q.prepare(QString::fromUtf8(moduleStatements::ReportRows));
            for (auto it = binds.begin(); it != binds.end(); ++it)
                q.bindValue(QLatin1Char(':') + it.key(), it.value());
            if (!q.exec())
                return QStringList{q.lastError().databaseText()};
            QStringList codes;
            while (q.next())
                codes.append(q.value(QStringLiteral("SIGLA_DESTINO")).toString());
            codes.removeDuplicates();
            return codes;
        };
        QCOMPARE(destinations(first), QStringList{"UE"});
        QCOMPARE(destinations(second), QStringList{"MI"});

        // Rows outlive the statement that wrote them, not the session.
        const QString count = QStringLiteral("SELECT count(*) FROM VELKO.CLAUSULA_IN");
        QCOMPARE(value(first, count), QStringLiteral("1"));
        // Opened while the first two sessions still hold their rows, so the 0 cannot come from
        // their having ended.
        const QSqlDatabase later = ana();
        QCOMPARE(value(later, count), QStringLiteral("0"));
    }
};

QTEST_GUILESS_MAIN(tst_Session)
#include "tst_session.moc"
