// The demo database as a file: what the generator puts in it, that the same
// scale gives the same rows, and that creating one never damages an existing
// file nor lets the role password out. The file is read with Qt's own SQLite
// driver, below the development driver.
#include "devdb/DemoDatabase.h"
#include "devdb/DevdbError.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtTest>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

// Generates demo databases and inspects the files left on disk. The first slot builds one database
// in a temporary directory, and the tests on rows, logos, settings and repeatability read that
// file, so nothing else runs if this build fails. Tests that overwrite, refuse or break something
// use file names of their own in the same directory, and the refusals compare directory listings
// or look for the file to show that nothing was left. Rows are read over plain read-only SQLite
// connections, so they are seen as stored, without the development driver in between.
class tst_DemoDatabase : public QObject
{
    Q_OBJECT

private:
    // Holds the files of all tests; the directory and its contents are removed when the test
    // object is destroyed.
    QTemporaryDir m_dir;
    QString m_demo; // built once, read by several tests

    // The settings file is the database path plus .ini, and settingsHoldTheRolePasswordPrivately
    // derives it from m_demo in the same way. The scale fixes the numbers expected below: 3 days
    // of 400 lots are 1200 lots, and 3 days ending on 2026-12-14 begin on 2026-12-12. The fixed
    // last day keeps results independent of the day the tests run. force stays at its default, so
    // a test that wants to overwrite must set it.
    devdb::DemoDatabaseOptions options(const QString &name, quint64 seed = 7) const
    {
        devdb::DemoDatabaseOptions o;
        o.file = m_dir.filePath(name);
        o.settingsFile = o.file + QStringLiteral(".ini");
        o.scale.seed = seed;
        o.scale.days = 3;
        o.scale.lines = 3;
        o.scale.lotsPerDay = 400;
        // The tests build many databases, and at the minimum cost they do not spend their time on
        // password hashing.
        o.passwordCost = oradev::PasswordCost::Minimum;
        o.scale.lastDay = QDate(2026, 12, 14);
        o.userPassword = QStringLiteral("demo");
        return o;
    }

    // A plain SQLite connection to a file, closed with the returned guard.
    struct Raw
    {
        QString name;
        // The object's address goes into the connection name, so guards alive at the same time,
        // like the three in sameScaleGivesSameRows, do not share one. Qt replaces an earlier
        // connection when a name is added again.
        explicit Raw(const QString &file) : name(QStringLiteral("raw-%1").arg(quintptr(this)))
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(file);
            // Read-only also means that a missing file is not created: by default SQLite would
            // make an empty database in its place.
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
            db.open();
        }
        // Qt wants no QSqlDatabase copy or query to be using a connection when it is removed. db()
        // hands out copies, so a query must be declared after its guard, to be destroyed before
        // it.
        ~Raw() { QSqlDatabase::removeDatabase(name); }
        QSqlDatabase db() const { return QSqlDatabase::database(name); }
        // A failing statement and one without rows both give an invalid QVariant, which toInt()
        // turns into 0.
        QVariant value(const QString &sql) const
        {
            QSqlQuery q(db());
            if (!q.exec(sql) || !q.next())
                return QVariant();
            return q.value(0);
        }
        // One string for each row lets whole tables be compared by a single QCOMPARE. NULL becomes
        // empty text here, and a failing statement gives an empty list.
        QStringList rows(const QString &sql) const
        {
            QSqlQuery q(db());
            q.exec(sql);
            QStringList out;
            while (q.next()) {
                QStringList fields;
                for (int c = 0; c < q.record().count(); ++c)
                    fields.append(q.value(c).toString());
                out.append(fields.join(QLatin1Char('|')));
            }
            return out;
        }
    };

    // A file that cannot be opened gives a null string, which differs from the non-empty texts the
    // tests expect.
    static QString fileContents(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    // WriteOnly truncates, so what an earlier data row left under the same name is replaced whole.
    static void write(const QString &path, const QByteArray &bytes)
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        const devdb::DemoDatabaseOptions o = options(QStringLiteral("demo.db"));
        const devdb::DemoDatabase made = devdb::createDemoDatabase(o);
        m_demo = o.file;
        QCOMPARE(made.summary.lots, qint64(3 * 400));
        QCOMPARE(made.summary.firstDay, QDate(2026, 12, 12));
        // The offal lines get the numbers 1 to 3, one for each line of the scale. Two statements
        // below depend on it: ID_LINHA_PRODUCAO <= 3 picks lots on offal lines and > 3 the others,
        // so a change of scale.lines must be carried over to them.
        QCOMPARE(made.summary.offalLines, (QList<int>{1, 2, 3}));
    }

    // Each row the report, its window or the session relies on having at
    // least one example of in the demo plant.
    void demoPlantHasEveryKindOfRow_data()
    {
        QTest::addColumn<QString>("countSql");
        // The statements count examples of one kind, and the test asks only for more than none, so
        // the generator may vary how many it makes. Table names contain a dot and therefore stand
        // in double quotes; unquoted, SQLite would take VELKO_FIS for the name of an attached
        // database.
        auto row = [](const char *name, const char *sql) {
            QTest::newRow(name) << QString::fromUtf8(sql);
        };
        // 42 4D are the letters BM, with which a BMP file begins.
        row("company with a BMP logo",
            R"(SELECT count(*) FROM "VELKO_FIS.EMPRESA" WHERE hex(substr(LOGOTIPO, 1, 2)) = '424D')");
        row("company without a logo",
            R"(SELECT count(*) FROM "VELKO_FIS.EMPRESA" WHERE LOGOTIPO IS NULL)");
        row("company that prints the issue date",
            R"(SELECT count(*) FROM "VELKO_PEC.PARAMETROS" WHERE DATA_EMISSAO_RELATORIO = 1)");
        row("company whose parameter row does not",
            R"(SELECT count(*) FROM "VELKO_PEC.PARAMETROS" WHERE DATA_EMISSAO_RELATORIO = 0)");
        // No parameter row is a different case from a row holding 0, so it needs NOT EXISTS rather
        // than a test of the flag.
        row("company without a parameter row",
            R"(SELECT count(*) FROM "VELKO_FIS.EMPRESA" e WHERE NOT EXISTS
               (SELECT 1 FROM "VELKO_PEC.PARAMETROS" p WHERE p.CODIGO_EMPRESA = e.CODIGO_EMPRESA))");
        row("inactive offal line",
            R"(SELECT count(*) FROM "VELKO_PCP.LINHA_PRODUCAO" WHERE TIPO_PROCESSO = 'M' AND ATIVA = 0)");
        row("line of another process type",
            R"(SELECT count(*) FROM "VELKO_PCP.LINHA_PRODUCAO" WHERE TIPO_PROCESSO <> 'M')");
        row("offal line with its own inspection number and place",
            R"(SELECT count(*) FROM "VELKO_PCP.LINHA_PRODUCAO" WHERE TIPO_PROCESSO = 'M' AND ATIVA = 1
               AND SIF IS NOT NULL AND LOCAL_PRODUCAO IS NOT NULL)");
        row("offal line with neither",
            R"(SELECT count(*) FROM "VELKO_PCP.LINHA_PRODUCAO" WHERE TIPO_PROCESSO = 'M' AND ATIVA = 1
               AND SIF IS NULL AND LOCAL_PRODUCAO IS NULL)");
        // SQLite compares the text exactly, so a name whose accents were mangled on the way into
        // the file is not counted.
        row("product with an accented name",
            R"(SELECT count(*) FROM "VELKO_VEN.PRODUTO" WHERE DESCRICAO IN ('FÍGADO BOVINO', 'MOCOTÓ BOVINO'))");
        row("product without a conservation type",
            R"(SELECT count(*) FROM "VELKO_VEN.PRODUTO" WHERE ID_TIPO_CONSERVACAO IS NULL)");
        row("product without net weight",
            R"(SELECT count(*) FROM "VELKO_VEN.PRODUTO" WHERE PESO_LIQUIDO IS NULL)");
        row("active market destination",
            R"(SELECT count(*) FROM "VELKO_PEC.DESTINO_ABATE" WHERE TIPO_DESTINO = 'D' AND ATIVO = 1)");
        row("inactive market destination",
            R"(SELECT count(*) FROM "VELKO_PEC.DESTINO_ABATE" WHERE TIPO_DESTINO = 'D' AND ATIVO = 0)");
        row("classification with a pH limit",
            R"(SELECT count(*) FROM "VELKO_PEC.DESTINO_ABATE" WHERE TIPO_DESTINO = 'P'
               AND CLASSIFICACAO_RASTREABILIDADE IS NOT NULL AND LIMITE_PH IS NOT NULL)");
        row("sales order without a destination",
            R"(SELECT count(*) FROM "VELKO_VEN.ORDEM_VENDA" WHERE ID_DESTINO_ABATE IS NULL)");
        row("planning item without a sales order",
            R"(SELECT count(*) FROM "VELKO_PCP.ITEM_TABELA_PCP" WHERE ID_ORDEM_VENDA IS NULL)");
        row("lot on an offal line with a slaughter date",
            R"(SELECT count(*) FROM "VELKO_PCP.LOTE_ENTRADA" WHERE ID_LINHA_PRODUCAO <= 3 AND DATA_ABATE IS NOT NULL)");
        // In the year-first form that lotsReferToConsistentRows expects of DATA_PRODUCAO, text
        // order is time order. A NULL slaughter date makes the comparison NULL, so such a lot is
        // not counted here.
        row("lot slaughtered the day before it was made",
            R"(SELECT count(*) FROM "VELKO_PCP.LOTE_ENTRADA" WHERE DATA_ABATE < DATA_PRODUCAO)");
        row("lot without a slaughter date",
            R"(SELECT count(*) FROM "VELKO_PCP.LOTE_ENTRADA" WHERE DATA_ABATE IS NULL)");
        row("lot from a return",
            R"(SELECT count(*) FROM "VELKO_PCP.LOTE_ENTRADA" WHERE ID_ITEM_LOTE_DEVOLUCAO IS NOT NULL)");
        row("lot from a product reception",
            R"(SELECT count(*) FROM "VELKO_PCP.LOTE_ENTRADA" WHERE ID_ITEM_RECEPCAO_PRODUTO IS NOT NULL)");
        row("lot on a line the report never offers",
            R"(SELECT count(*) FROM "VELKO_PCP.LOTE_ENTRADA" WHERE ID_LINHA_PRODUCAO > 3)");
        row("condemnation without a weight",
            R"(SELECT count(*) FROM "VELKO_PCP.MOVIMENTO_CONDENACAO" WHERE PESO IS NULL)");
        row("condemnation with a weight",
            R"(SELECT count(*) FROM "VELKO_PCP.MOVIMENTO_CONDENACAO" WHERE PESO IS NOT NULL)");
        row("traced slaughter count",
            R"(SELECT count(*) FROM "VELKO_PEC.ABATE" WHERE RASTREADO = 1)");
    }

    void demoPlantHasEveryKindOfRow()
    {
        QFETCH(QString, countSql);
        Raw raw(m_demo);
        // A statement that fails, for instance after a table was renamed, counts as 0 and fails
        // its row too; the message then shows the SQL.
        QVERIFY2(raw.value(countSql).toInt() > 0, qPrintable(countSql));
    }

    void lotsReferToConsistentRows()
    {
        Raw raw(m_demo);
        // A lot's product is its planning item's, and its dates are midnight
        // of a day of the scale, so that the report's equality on dates holds.
        QCOMPARE(
            raw.value(
                   R"(SELECT count(*) FROM "VELKO_PCP.LOTE_ENTRADA" l JOIN "VELKO_PCP.ITEM_TABELA_PCP" i
                              ON i.ID_ITEM_TABELA_PCP = l.ID_ITEM_TABELA_PCP
                              WHERE i.SEQUENCIAL_PRODUTO <> l.SEQUENCIAL_PRODUTO)")
                .toInt(),
            0);
        // DISTINCT reduces the 1200 lots to the moments they carry. Exactly three may remain, one
        // for each day of the scale; a single lot with a time of day would add a fourth.
        QCOMPARE(
            raw.rows(R"(SELECT DISTINCT DATA_PRODUCAO FROM "VELKO_PCP.LOTE_ENTRADA" ORDER BY 1)"),
            (QStringList{"2026-12-12 00:00:00", "2026-12-13 00:00:00", "2026-12-14 00:00:00"}));
        // The empty text is never stored: the host's database has none.
        QCOMPARE(
            raw.value(
                   R"(SELECT count(*) FROM "VELKO_PCP.LINHA_PRODUCAO" WHERE LOCAL_PRODUCAO = '')")
                .toInt(),
            0);
    }

    void logosAreReadableBitmaps()
    {
        Raw raw(m_demo);
        QSqlQuery q(raw.db());
        QVERIFY(q.exec(R"(SELECT LOGOTIPO FROM "VELKO_FIS.EMPRESA" WHERE LOGOTIPO IS NOT NULL)"));
        int logos = 0;
        while (q.next()) {
            // Bytes that cannot be decoded give a null image of size 0 x 0, which fails the size
            // check.
            const QImage image = QImage::fromData(q.value(0).toByteArray(), "BMP");
            QCOMPARE(image.size(), QSize(160, 80));
            ++logos;
        }
        // Shows that the loop ran at all: with no logos stored, no size would have been compared.
        QCOMPARE(logos, 2);
    }

    // Two databases of seed 7 must agree row for row, while seed 8 must give other lots. The
    // second half shows that the seed reaches the generator and that the agreement is not that of
    // constant data.
    void sameScaleGivesSameRows()
    {
        const devdb::DemoDatabaseOptions again = options(QStringLiteral("again.db"));
        devdb::createDemoDatabase(again);
        const devdb::DemoDatabaseOptions other = options(QStringLiteral("other.db"), 8);
        devdb::createDemoDatabase(other);

        Raw first(m_demo), second(again.file), third(other.file);
        const QStringList tables = first.rows(
            R"(SELECT name FROM sqlite_master WHERE type = 'table' AND name LIKE 'VELKO%' ORDER BY name)");
        // An empty list of tables would let the loop below pass without comparing anything. Adding
        // a table to the demo plant means raising this number.
        QCOMPARE(tables.size(), 14);
        for (const QString &table : tables) {
            // SQL promises no row order without ORDER BY, so both dumps are ordered before they
            // are compared.
            const QString dump = QStringLiteral("SELECT * FROM \"%1\" ORDER BY 1, 2").arg(table);
            QCOMPARE(second.rows(dump), first.rows(dump));
        }
        const QString lots = QStringLiteral(R"(SELECT * FROM "VELKO_PCP.LOTE_ENTRADA" ORDER BY 1)");
        QVERIFY(third.rows(lots) != first.rows(lots));
    }

    void settingsHoldTheRolePasswordPrivately()
    {
        QFile settingsFile(m_demo + QStringLiteral(".ini"));
        // With the owner's read and write bits taken away nothing may remain, which rules out
        // group, others and execute bits. Qt reports the file's owner and the current user as
        // separate flags, hence both pairs.
        QCOMPARE(settingsFile.permissions() &
                     ~(QFile::ReadUser | QFile::WriteUser | QFile::ReadOwner | QFile::WriteOwner),
                 QFile::Permissions());
        QSettings settings(settingsFile.fileName(), QSettings::IniFormat);
        const QString rolePassword =
            settings.value(QLatin1String(devdb::RolePasswordSetting)).toString();
        // The length also gives the search below its weight: a text of 20 characters does not turn
        // up in a file by chance.
        QVERIFY(rolePassword.size() >= 20);
        QCOMPARE(settings.value(QLatin1String(devdb::DriverSetting)).toString(),
                 QStringLiteral("QORADEV"));
        // Only a hash of it reaches the database file.
        QFile database(m_demo);
        QVERIFY(database.open(QIODevice::ReadOnly));
        // Searching the raw bytes covers every table at once, and pages of the file that no query
        // would show.
        QVERIFY(!database.readAll().contains(rolePassword.toUtf8()));
    }

    void existingFilesAreKept_data()
    {
        QTest::addColumn<bool>("databaseExists");
        QTest::addColumn<bool>("settingsExist");
        QTest::newRow("database exists") << true << false;
        QTest::newRow("settings file exists") << false << true;
    }

    void existingFilesAreKept()
    {
        QFETCH(bool, databaseExists);
        QFETCH(bool, settingsExist);
        // The data row's name becomes part of the file name, with blanks made hyphens, as in
        // kept-database-exists.db, so neither row meets the other's files.
        const devdb::DemoDatabaseOptions o =
            options(QStringLiteral("kept-%1.db")
                        .arg(QTest::currentDataTag())
                        .replace(QLatin1Char(' '), QLatin1Char('-')));
        if (databaseExists)
            write(o.file, "precious");
        if (settingsExist)
            write(o.settingsFile, "[other]\nkey=precious\n");
        // Listed after the existing file was written, so the later list can differ only by what
        // createDemoDatabase leaves behind. Hidden files are included to catch temporary ones
        // whose names start with a dot.
        const QStringList before = QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden);

        // One existing file of the two is enough for the refusal, and the missing one must not
        // appear either.
        QVERIFY_THROWS_EXCEPTION(devdb::DevdbError, devdb::createDemoDatabase(o));

        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), before);
        if (databaseExists)
            QCOMPARE(fileContents(o.file), QStringLiteral("precious"));
        if (settingsExist)
            QCOMPARE(fileContents(o.settingsFile), QStringLiteral("[other]\nkey=precious\n"));
    }

    // With force an existing settings file keeps every line but the role
    // password, its owner, group and mode: a plant's system file shared with
    // its users' group stays readable by them. Others lose any way in.
    void forceReplacesTheDatabaseAndUpdatesTheSettings_data()
    {
        // In all four rows the mode afterwards is the old mode masked with 0640: 0604 becomes 0600
        // and 0660 becomes 0640, while 0600 and 0640 stay. The group thus keeps reading but loses
        // writing.
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("otherGroup");
        QTest::addColumn<int>("modeAfter");
        QTest::newRow("private file") << QByteArray("[other]\nkey=kept\n") << 0600 << false << 0600;
        QTest::newRow("shared with a group")
            << QByteArray("[database]\ndriver=QORADEV\n\n[other]\nkey=kept\n") << 0640 << true
            << 0640;
        QTest::newRow("readable by others")
            << QByteArray("[other]\nkey=kept\n") << 0604 << false << 0600;
        QTest::newRow("writable by the group")
            << QByteArray("[other]\nkey=kept\n") << 0660 << true << 0640;
    }
    void forceReplacesTheDatabaseAndUpdatesTheSettings()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, mode);
        QFETCH(bool, otherGroup);
        QFETCH(int, modeAfter);
        devdb::DemoDatabaseOptions o = options(QStringLiteral("forced.db"));
        // The rows share these file names, so each one first puts back an old database and its own
        // settings text over the result of the row before.
        write(o.file, "old database");
        write(o.settingsFile, text);
        // The POSIX calls below take the path as bytes in the file system's encoding.
        const QByteArray native = QFile::encodeName(o.settingsFile);
        const gid_t group = otherGroup ? 65534 : ::getegid();
        // An ordinary user cannot give a file to a group outside its own. QSKIP ends this data row
        // only, so the rows that keep the group still run without root.
        if (otherGroup && ::geteuid() != 0)
            QSKIP("giving a file another group needs root");
        QVERIFY(::chown(native.constData(), ::geteuid(), group) == 0);
        QVERIFY(::chmod(native.constData(), mode_t(mode)) == 0);
        o.force = true;

        devdb::createDemoDatabase(o);

        Raw raw(o.file);
        // The old content was no database at all, so a readable table with 3 x 400 lots shows that
        // the file was replaced.
        QCOMPARE(raw.value(R"(SELECT count(*) FROM "VELKO_PCP.LOTE_ENTRADA")").toInt(), 1200);
        QSettings settings(o.settingsFile, QSettings::IniFormat);
        QCOMPARE(settings.value(QStringLiteral("other/key")).toString(), QStringLiteral("kept"));
        QVERIFY(!settings.value(QLatin1String(devdb::RolePasswordSetting)).toString().isEmpty());
        // An existing driver entry is kept, but none is added to a file without one, which then
        // reads back as a null string. A settings file created from nothing does get the entry.
        QCOMPARE(settings.value(QLatin1String(devdb::DriverSetting)).toString(),
                 text.contains("driver") ? QStringLiteral("QORADEV") : QString());
        // The word struct is needed because the function stat hides the type of the same name.
        struct stat after
        {
        };
        QVERIFY(::stat(native.constData(), &after) == 0);
        // The mask drops the file type bits that st_mode also carries.
        QCOMPARE(int(after.st_mode & 07777), modeAfter);
        QCOMPARE(after.st_gid, group);
    }

    // A settings file of a real server (driver=QOCI) keeps its role password:
    // nothing is built or changed.
    void forceLeavesAnotherServersSettingsAlone()
    {
        devdb::DemoDatabaseOptions o = options(QStringLiteral("plant.db"));
        const QByteArray text = "[database]\ndriver=QOCI\nrole_password=do servidor\n";
        write(o.settingsFile, text);
        o.force = true;
        // Catching by hand gives access to the message, which must name both the driver found in
        // the file and the --settings option.
        try {
            devdb::createDemoDatabase(o);
            QFAIL("the settings of another server were taken");
        } catch (const devdb::DevdbError &e) {
            QVERIFY2(e.message().contains(QLatin1String("QOCI")) &&
                         e.message().contains(QLatin1String("--settings")),
                     qPrintable(e.message()));
        }
        QCOMPARE(fileContents(o.settingsFile), QString::fromUtf8(text));
        // The refusal has to come before the database is made, not only before the settings are
        // written.
        QVERIFY(!QFileInfo::exists(o.file));
    }

    // A link at the settings path is not written through, even with force:
    // the file it points to keeps its text and its permissions.
    void forceDoesNotWriteThroughALinkAtTheSettingsPath()
    {
        devdb::DemoDatabaseOptions o = options(QStringLiteral("linked.db"));
        const QString target = m_dir.filePath(QStringLiteral("elsewhere.ini"));
        write(target, "[other]\nkey=precious\n");
        // Others may read the target, so a tightening of permissions applied through the link
        // would show in the last checks.
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
        QVERIFY(QFile::link(target, o.settingsFile));
        o.force = true;

        try {
            devdb::createDemoDatabase(o);
            QFAIL("devdb wrote through the link");
        } catch (const devdb::DevdbError &e) {
            // The text has an accented letter; QLatin1String would read its two UTF-8 bytes as two
            // characters.
            QVERIFY2(e.message().contains(QStringLiteral("link simbólico")),
                     qPrintable(e.message()));
        }
        // Putting a regular file in place of the link would also spare the target, so the link
        // itself is checked.
        QVERIFY(QFileInfo(o.settingsFile).isSymLink());
        QCOMPARE(fileContents(target), QStringLiteral("[other]\nkey=precious\n"));
        QVERIFY(QFile::permissions(target) & QFile::ReadOther);
        QVERIFY(!QFileInfo::exists(o.file));
    }

    void badScaleLeavesNothingBehind_data()
    {
        QTest::addColumn<int>("days");
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("lotsPerDay");
        // Each row breaks one value and leaves the other two ordinary, so one check cannot hide
        // the lack of another. MaxDays + 1 is the first value past the limit.
        QTest::newRow("no days") << 0 << 3 << 10;
        QTest::newRow("no lines") << 3 << 0 << 10;
        QTest::newRow("negative lots") << 3 << 3 << -1;
        QTest::newRow("too many days") << devdb::MaxDays + 1 << 3 << 10;
    }

    void badScaleLeavesNothingBehind()
    {
        QFETCH(int, days);
        QFETCH(int, lines);
        QFETCH(int, lotsPerDay);
        devdb::DemoDatabaseOptions o = options(QStringLiteral("bad.db"));
        o.scale.days = days;
        o.scale.lines = lines;
        o.scale.lotsPerDay = lotsPerDay;
        const QStringList before = QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden);
        // A bad scale is reported as std::invalid_argument, whereas the refusals over existing
        // files are DevdbError. As nothing may be left behind, all rows can share the name bad.db.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, devdb::createDemoDatabase(o));
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), before);
    }
};

// QImage decodes bitmaps without a GUI application, so the guiless main is enough. The Q_OBJECT
// class stands in a .cpp file, which is why its moc output is included after it.
QTEST_GUILESS_MAIN(tst_DemoDatabase)
#include "tst_demodatabase.moc"
