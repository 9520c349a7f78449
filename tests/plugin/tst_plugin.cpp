// The library as a host meets it: loaded at run time, reached through its
// four exports, on a small development database.
#include "../devdb/HandFixture.h"
#include "../forms/PreviewWatch.h"
#include "ButtonPictures.h"
#include "ModuleExports.h"
#include "devdb/HostSchema.h"
#include "platform/oradev/OraDev.h"
#include "session/ModuleSettings.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLibrary>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QSettings>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <cstdint>
#include <exception>
#include <functional>

namespace {

// What a call of an export left: empty when it returned normally.
QString errorOf(const std::function<void()> &call)
{
    // Only std::exception is turned into text, read as UTF-8; anything else thrown passes through
    // to Qt Test.
    try {
        call();
        return QString();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
}

// The library's session on the database loses its link: its next statement
// finds the session gone.
void loseTheLibrarysSession(const QString &database)
{
    int lost = 0;
    for (const QString &name : QSqlDatabase::connectionNames()) {
        // The false keeps a closed connection closed: the default would try to open it just by
        // looking it up.
        const QSqlDatabase db = QSqlDatabase::database(name, false);
        if (db.isOpen() && db.databaseName() == database) {
            oradev::failNextStatementAsLostLink(db);
            ++lost;
        }
    }
    // A failing QVERIFY returns from this helper only; the caller goes on, with the failure
    // already recorded.
    QVERIFY(lost > 0);
}

// Counts visible windows only, since a closed window can remain a top-level widget until it is
// deleted.
QList<QWidget *> reportWindows()
{
    QList<QWidget *> windows;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QLatin1String("F_RMapeamentoMiudos") && w->isVisible())
            windows.append(w);
    }
    return windows;
}

} // namespace

// The slots share one library, one database and one session, and Qt Test runs them in the order
// declared, which matters: exportsBeforeTheConnection needs a module that has not connected yet,
// several later slots use the session an earlier one left, and libExitLeavesOpenReportsToTheUnload
// must be last because the exports refuse to work after it. A slot that changes the database or
// the settings file has to put it back, even when it fails.
class tst_Plugin : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_database;
    QString m_settings;
    QLibrary m_library{QStringLiteral(MODULE_LIBRARY)};
    // Addresses inside the loaded library: they are filled after load() and mean nothing once it
    // is unloaded.
    ModuleExports m_module;

    // Callers pass constData() of the temporary, which lives until the end of the full expression
    // and so through the export's call. The three values go into one arg() call, so a % inside a
    // path or password is not taken for a place marker.
    QByteArray textFor(const QString &user = QStringLiteral("ana"),
                       const QString &password = handFixture::AnaPassword) const
    {
        return QStringLiteral("SERVER NAME=%1\nUSER NAME=%2\nPASSWORD=%3\nDEFAULT COMPANY=1")
            .arg(m_database, user, password)
            .toLocal8Bit();
    }

    void writeRolePassword(const QString &password)
    {
        QFile::remove(m_settings);
        {
            // The inner scope matters: QSettings writes the file at the latest when it is
            // destroyed, and the permissions below can only be set on a file that exists.
            QSettings s(m_settings, QSettings::IniFormat);
            s.setValue(QLatin1String(ModuleSettings::RolePasswordKey), password);
        }
        QFile::setPermissions(m_settings, QFile::ReadOwner | QFile::WriteOwner);
    }

    // Opens the report modally and answers whatever comes up: the report
    // window is closed, a message box is read and confirmed.
    QString openModal(uint8_t flag)
    {
        // Tells the caller how the opening went: "relatório" for the window, "aviso: " and the
        // text for a message box, "erro: " and the text for an exception, which outranks the other
        // two.
        QString seen;
        std::function<void()> answer;
        answer = [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (auto *box = qobject_cast<QMessageBox *>(modal)) {
                seen = QStringLiteral("aviso: ") + box->text();
                box->button(QMessageBox::Ok)->click();
            } else if (modal && modal->objectName() == QLatin1String("F_RMapeamentoMiudos")) {
                seen = QStringLiteral("relatório");
                modal->close();
            } else {
                // Nothing modal is up yet, so look again in 20 ms. After a box or a window the
                // timer is not armed again: one opening gets one answer.
                QTimer::singleShot(20, answer);
            }
        };
        // Queued before the call, because a modal opening does not return until its window is
        // closed; the timer then fires in the nested event loop.
        QTimer::singleShot(20, answer);
        const QString error = errorOf([&] { m_module.open(0, flag); });
        return error.isEmpty() ? seen : QStringLiteral("erro: ") + error;
    }

private slots:
    void initTestCase()
    {
        m_database = m_dir.filePath(QStringLiteral("host.db"));
        m_settings = m_dir.filePath(QStringLiteral("MapeamentoMiudos.ini"));
        handFixture::build(m_database);
        {
            oradev::Catalog c(m_database);
            c.setPasswordCost(oradev::PasswordCost::Minimum); // a test file: fast log-ons
            // The password holds = signs and blanks on purpose, for the row of connectionText that
            // logs on as caio.
            devdb::createUser(c, QStringLiteral("CAIO"), QStringLiteral("a=b = c"), {1});
        }
        writeRolePassword(handFixture::RolePassword);
        // Set before the library is loaded, so the settings path is in place whenever the module
        // looks for it.
        qputenv(ModuleSettings::EnvironmentVariable, m_settings.toLocal8Bit());

        QVERIFY2(m_library.load(), qPrintable(m_library.errorString()));
        m_module = ModuleExports::of(m_library);
        QVERIFY(m_module.dbSync && m_module.setEmpresa && m_module.open && m_module.libExit);
        // Nothing else is visible from the library.
        QVERIFY(!m_library.resolve("_ZN15TGlobal_LibraryC1EP7QObject"));
        QVERIFY(!m_library.resolve("qInitResources_forms_pictures"));
    }

    void versionMarks()
    {
        QFile file(m_library.fileName());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // The length is given because the text has a zero byte inside, at which a plain
        // QByteArray(const char *) would stop: 19 bytes for the file version, 1 for the zero, 7
        // for the patch make 27.
        QVERIFY(bytes.contains(QByteArray("FileVersion=1.0.0.0\0Patch=1", 27)));
    }

    void exportsBeforeTheConnection()
    {
        // The message has to name the export the host should have called first. This holds only
        // while no earlier slot has connected.
        QVERIFY(errorOf([&] { m_module.setEmpresa(1); }).contains(QStringLiteral("DBSyncXE")));
        QVERIFY(errorOf([&] { m_module.open(0, 0); }).contains(QStringLiteral("DBSyncXE")));
        QVERIFY(reportWindows().isEmpty());
    }

    void connectionText_data()
    {
        QTest::addColumn<QByteArray>("text");
        // Empty means the connection must succeed; otherwise it is the start of the expected
        // message, as the rest of the text is not compared.
        QTest::addColumn<QString>("error");
        const QByteArray db = m_dir.filePath(QStringLiteral("host.db")).toLocal8Bit();
        QTest::newRow("names in small letters")
            << QByteArray("server name=" + db + "\nuser name=ana\npassword=ana-secreta") << "";
        QTest::newRow("CR LF and CR end lines")
            << QByteArray("SERVER NAME=" + db + "\r\nUSER NAME=ana\rPASSWORD=ana-secreta") << "";
        // Were the second name taken, ana's password would be tried for beto.
        QTest::newRow("the first of two user names counts")
            << QByteArray("SERVER NAME=" + db +
                          "\nUSER NAME=ana\nUSER NAME=beto\nPASSWORD=ana-secreta")
            << "";
        // Only the first = of a line divides name from value, so the password arrives as "a=b =
        // c".
        QTest::newRow("a password holding =")
            << QByteArray("SERVER NAME=" + db + "\nUSER NAME=caio\nPASSWORD=a=b = c") << "";
        // "SERVER NAME " with its trailing blank is not recognised, so the text names no server
        // and fails like the row for a missing database.
        QTest::newRow("a blank before = is another name")
            << QByteArray("SERVER NAME =" + db + "\nUSER NAME=ana\nPASSWORD=ana-secreta")
            << "ORA-12154";
        QTest::newRow("wrong password")
            << QByteArray("SERVER NAME=" + db + "\nUSER NAME=ana\nPASSWORD=x") << "ORA-01017";
        QTest::newRow("no such database")
            << QByteArray("SERVER NAME=" + db + ".nope\nUSER NAME=ana\nPASSWORD=ana-secreta")
            << "ORA-12154";
        QTest::newRow("empty text") << QByteArray() << "ORA-12154";
    }
    void connectionText()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, error);
        // The default QByteArray of the last row is null and is passed on as a null pointer, so
        // that row covers a host that gives no text at all.
        const QString got =
            errorOf([&] { m_module.dbSync(7, 9, text.isNull() ? nullptr : text.constData()); });
        QVERIFY2(error.isEmpty() ? got.isEmpty() : got.startsWith(error), qPrintable(got));
    }

    // The host loaded no translation of Qt's texts: the module's windows
    // still show Qt's own texts in Portuguese, from the connection on.
    void qtTextsInPortuguese()
    {
        // Without a translator, translate() would hand back the source text, "Cancel".
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"),
                 QStringLiteral("Cancelar"));
    }

    void wrongRolePasswordReachesTheHost()
    {
        // The library is already loaded, so this also shows that the role password is read from
        // the file when connecting, not once at load.
        writeRolePassword(QStringLiteral("errada"));
        const QString got = errorOf([&] { m_module.dbSync(0, 0, textFor().constData()); });
        // Written back before the check, because a failing QVERIFY2 leaves the slot at once and
        // the later connections need the right password.
        writeRolePassword(handFixture::RolePassword);
        QVERIFY2(got.startsWith(QStringLiteral("ORA-01979")), qPrintable(got));
    }

    void modalOpeningChecksTheServerClock_data()
    {
        // Seconds. The limit is 3 * 3600 = 10800 and still passes; 10801 warns, in either
        // direction.
        QTest::addColumn<qint64>("serverAhead");
        QTest::addColumn<QString>("seen");
        const QString warning =
            QStringLiteral("aviso: Data/hora do servidor é muito diferente do computador local.");
        QTest::newRow("same time") << qint64(0) << "relatório";
        QTest::newRow("server three hours ahead") << qint64(10800) << "relatório";
        QTest::newRow("server three hours behind") << qint64(-10800) << "relatório";
        QTest::newRow("server three hours and a second ahead") << qint64(10801) << warning;
        QTest::newRow("server three hours and a second behind") << qint64(-10801) << warning;
    }
    void modalOpeningChecksTheServerClock()
    {
        QFETCH(qint64, serverAhead);
        QFETCH(QString, seen);
        QCOMPARE(errorOf([&] { m_module.dbSync(0, 0, textFor().constData()); }), QString());
        oradev::Catalog(m_database).setClockOffset(serverAhead);
        // A guard, since a failing comparison returns early and the offset would otherwise stay in
        // the database for the slots that follow.
        auto reset = qScopeGuard([this] { oradev::Catalog(m_database).setClockOffset(0); });
        // Both clocks are read within one second: start right after a tick.
        while (QTime::currentTime().msec() > 200)
            QTest::qSleep(20);
        // A second's tick between the two clock readings could turn a difference of 10800 into
        // 10801, and the window into the warning; the wait above leaves most of a second for both.
        QCOMPARE(openModal(1), seen);
        QVERIFY(reportWindows().isEmpty());
    }

    // Esc does not end a modal opening, and what the user typed stays.
    void escKeepsAModalOpening()
    {
        QCOMPARE(errorOf([&] { m_module.dbSync(0, 0, textFor().constData()); }), QString());
        // Starts as the failing value: if the lambda never reaches the window, the check below
        // does not pass by accident.
        bool openAfterEsc = false;
        QString memoAfterEsc;
        std::function<void()> answer;
        answer = [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal || modal->objectName() != QLatin1String("F_RMapeamentoMiudos")) {
                QTimer::singleShot(20, answer);
                return;
            }
            modal->activateWindow();
            // The result is not verified here: a failing check would leave the lambda before
            // close(), and open() would stay blocked. For the same reason the findings are stored
            // and compared after the export returns.
            [[maybe_unused]] const bool active = QTest::qWaitForWindowActive(modal);
            auto *memo = modal->findChild<QPlainTextEdit *>(QStringLiteral("edtDestinos"));
            memo->setFocus();
            QTest::keyClicks(memo, QStringLiteral("UE"));
            QTest::keyClick(memo, Qt::Key_Escape);
            // Sent to the window as well, because the key pressed in the memo may be consumed
            // there and not reach it.
            QTest::keyClick(modal, Qt::Key_Escape);
            openAfterEsc = modal->isVisible();
            memoAfterEsc = memo->toPlainText();
            modal->close();
        };
        QTimer::singleShot(20, answer);
        QCOMPARE(errorOf([&] { m_module.open(0, 1); }), QString());
        QVERIFY(openAfterEsc);
        QCOMPARE(memoAfterEsc, QStringLiteral("UE"));
    }

    // Uses 2, where the other modal openings pass 1, so a comparison with 1 in the export would
    // show.
    void anyNonZeroFlagIsModal() { QCOMPARE(openModal(2), QStringLiteral("relatório")); }

    void reportWindowDrivenThroughTheLibrary()
    {
        // The window of an export, driven with real events: the line and day
        // of the hand-made plant, a typed destination, then Visualiza.
        QCOMPARE(errorOf([&] { m_module.open(0, 0); }), QString());
        QCOMPARE(reportWindows().size(), 1);
        QWidget *w = reportWindows().first();
        // Closes the window on each way out, including a failed check; later slots count the
        // windows that are open.
        auto closeWindow = qScopeGuard([w] { w->close(); });
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        auto *lines = w->findChild<QComboBox *>(QStringLiteral("DBLookupComboBoxLinha"));
        QVERIFY(lines);
        QCOMPARE(lines->currentText(), QStringLiteral("MIÚDOS A"));
        lines->setCurrentIndex(lines->findText(QStringLiteral("MIÚDOS B")));
        auto *day = w->findChild<QWidget *>(QStringLiteral("cxDateEditDataAbate"))
                        ->findChild<QLineEdit *>();
        day->setFocus();
        // The typed digits replace the date the editor already shows instead of being inserted
        // into it.
        day->selectAll();
        QTest::keyClicks(day, QStringLiteral("10122026"));
        auto *memo = w->findChild<QPlainTextEdit *>(QStringLiteral("edtDestinos"));
        memo->setFocus();
        QTest::keyClicks(memo, QStringLiteral("UE"));
        QString status;
        // Set up before the click, as the preview comes and goes while the click is being handled:
        // status is compared as soon as mouseClick returns.
        const PreviewWatch watch(PreviewWatch::Until::FirstPage, [&](QWidget *preview) {
            status = preview->findChild<QLabel *>(QStringLiteral("L_Status"))->text();
        });
        QTest::mouseClick(w->findChild<QAbstractButton *>(QStringLiteral("B_Visualiza")),
                          Qt::LeftButton);
        QCOMPARE(status, QStringLiteral("Página 1 de 1"));
        QCOMPARE(w->findChild<QLabel *>(QStringLiteral("lblDestinos"))->text(), QString());
    }

    // The lookup dialogs are built by the load hook when the host's
    // application came first, by DBSyncXE when the library did: their
    // pictures show all the same, and so do those of every window opened
    // later.
    void everyPictureShows()
    {
        QCOMPARE(errorOf([&] { m_module.dbSync(0, 0, textFor().constData()); }), QString());
        QCOMPARE(errorOf([&] { m_module.open(0, 0); }), QString());
        QWidget *w = reportWindows().last();
        auto closeWindow = qScopeGuard([w] { w->close(); });
        QCOMPARE(buttonPictures::missing(w, buttonPictures::ReportWindow), QStringList());

        QStringList seen;
        QTimer poll;
        poll.setInterval(20);
        // Both clicks below open modal dialogs and do not return until these close, so the
        // pictures are examined from a timer that runs in the dialogs' event loops. Closing each
        // dialog lets the next click happen.
        connect(&poll, &QTimer::timeout, this, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            if (modal->objectName() == QLatin1String("F_PesquisaGlobal7Report")) {
                seen.append(QStringLiteral("picker: ") +
                            buttonPictures::missing(modal, buttonPictures::Picker).join(' '));
                modal->close();
            } else if (modal->objectName() == QLatin1String("CF_Preview7")) {
                seen.append(QStringLiteral("preview: ") +
                            buttonPictures::missing(modal, buttonPictures::Preview).join(' '));
                modal->close();
            }
        });
        poll.start();
        QTest::mouseClick(w->findChild<QAbstractButton *>(QStringLiteral("b_pesquisaDestino")),
                          Qt::LeftButton);
        QTest::mouseClick(w->findChild<QAbstractButton *>(QStringLiteral("B_Visualiza")),
                          Qt::LeftButton);
        // Nothing after either colon means no button lacked its picture. The exact list also
        // proves that both dialogs came up, once each and in this order.
        QCOMPARE(seen, (QStringList{"picker: ", "preview: "}));
    }

    void modelessOpeningsStayAlive()
    {
        QCOMPARE(errorOf([&] { m_module.setEmpresa(2); }), QString());
        QCOMPARE(errorOf([&] { m_module.open(0, 0); }), QString());
        QCOMPARE(errorOf([&] { m_module.open(0, 0); }), QString());
        QCOMPARE(reportWindows().size(), 2);
        // Closing one does not end the host's event loop.
        QTimer::singleShot(0, [] { reportWindows().first()->close(); });
        bool stillRunning = false;
        // Set 100 ms later, well after the close queued at 0 ms, so it turns true only if timers
        // still run once a window has gone.
        QTimer::singleShot(100, [&] { stillRunning = true; });
        QTRY_VERIFY(stillRunning);
        // The remaining window is left open deliberately: libExitLeavesOpenReportsToTheUnload
        // expects to find exactly this one, and the slots between them compare with a count taken
        // beforehand.
        QCOMPARE(reportWindows().size(), 1);
    }

    // A reconnection that fails while the server is away does not leave the
    // module unusable until the next DBSyncXE, which a host never calls: the
    // exports reconnect, with the company the host chose.
    void exportsReconnectAfterAFailedReconnection()
    {
        const QString away = m_database + QStringLiteral(".away");
        QVERIFY(QFile::rename(m_database, away));
        // Covers an early return from a failed check. It is dismissed below so that the move back
        // can be verified, and is not tried twice.
        auto back = qScopeGuard([&] { QFile::rename(away, m_database); });
        // Comes after the rename: the next statement finds its session lost, and the reconnection
        // it causes then meets a database that is not there, hence ORA-12154 rather than a
        // lost-link error.
        loseTheLibrarysSession(m_database);
        const QString refused = errorOf([&] { m_module.setEmpresa(2); });
        QVERIFY2(refused.startsWith(QStringLiteral("ORA-12154")), qPrintable(refused));
        back.dismiss();
        QVERIFY(QFile::rename(away, m_database));

        const qsizetype before = reportWindows().size();
        // No DBSyncXE in between: the export itself has to connect again with what the module
        // remembers.
        QCOMPARE(errorOf([&] { m_module.open(0, 0); }), QString());
        QCOMPARE(reportWindows().size(), before + 1);
        QWidget *w = reportWindows().last();
        auto closeWindow = qScopeGuard([w] { w->close(); });
        // Company 2's line first: the reconnection kept it.
        QCOMPARE(w->findChild<QComboBox *>(QStringLiteral("DBLookupComboBoxLinha"))->currentText(),
                 QStringLiteral("ABC MIÚDOS"));
        QCOMPARE(errorOf([&] { m_module.setEmpresa(2); }), QString());
    }

    void openingErrorsReachTheHost_data()
    {
        QTest::addColumn<uint8_t>("modal");
        QTest::newRow("modeless") << uint8_t(0);
        QTest::newRow("modal") << uint8_t(1);
    }

    // A statement of the window's show handler that fails leaves the export
    // as the host's error, with no message box of the module's own and no
    // window left open with an empty line list.
    void openingErrorsReachTheHost()
    {
        QFETCH(uint8_t, modal);
        QCOMPARE(errorOf([&] { m_module.dbSync(0, 0, textFor().constData()); }), QString());
        // Schema and table are one quoted identifier here, dot included. With the table under
        // another name, the window's query for its lines fails as ORA-00942.
        const auto renameLines = [this](const char *from, const char *to) {
            oradev::Catalog(m_database)
                .execute(QStringLiteral("ALTER TABLE \"%1\" RENAME TO \"%2\"")
                             .arg(QLatin1String(from), QLatin1String(to)));
        };
        renameLines("VELKO_PCP.LINHA_PRODUCAO", "VELKO_PCP.LINHA_PRODUCAO_FORA");
        // Renames the table back on each way out, as the second row and the later slots need it.
        auto restore = qScopeGuard(
            [&] { renameLines("VELKO_PCP.LINHA_PRODUCAO_FORA", "VELKO_PCP.LINHA_PRODUCAO"); });
        const qsizetype before = reportWindows().size();
        QStringList seen;
        QTimer poll;
        poll.setInterval(20);
        // Expected to find nothing. It is there so that a box or window shown by mistake is
        // recorded and closed, where it would otherwise block open() and hang the test.
        connect(&poll, &QTimer::timeout, this, [&] {
            QWidget *w = QApplication::activeModalWidget();
            if (auto *box = qobject_cast<QMessageBox *>(w)) {
                seen << box->text();
                box->button(QMessageBox::Ok)->click();
            } else if (w && w->objectName() == QLatin1String("F_RMapeamentoMiudos")) {
                seen << QStringLiteral("relatório");
                w->close();
            }
        });
        poll.start();
        const QString error = errorOf([&] { m_module.open(0, modal); });
        poll.stop();
        QVERIFY2(error.startsWith(QStringLiteral("ORA-00942")), qPrintable(error));
        QCOMPARE(seen, QStringList());
        // Compared with the count before the call, not with zero, because an earlier slot left a
        // window open.
        QCOMPARE(reportWindows().size(), before);
    }

    void refusedCompanyReachesTheHost()
    {
        const QString got = errorOf([&] { m_module.setEmpresa(3); });
        // The prefix fits the numbers Oracle sets aside for errors raised by application code,
        // 20000 to 20999.
        QVERIFY2(got.startsWith(QStringLiteral("ORA-20")), qPrintable(got));
    }

    void libExitLeavesOpenReportsToTheUnload()
    {
        QCOMPARE(errorOf([&] { m_module.libExit(); }), QString());
        // LibExit does not close the report still open from modelessOpeningsStayAlive; the unload
        // below happens with that window on the screen.
        QCOMPARE(reportWindows().size(), 1);
        // The refusal names LibExit, which sets it apart from the one before any connection, which
        // names DBSyncXE.
        QVERIFY(errorOf([&] { m_module.open(0, 0); }).contains(QStringLiteral("LibExit")));
        QVERIFY(errorOf([&] { m_module.setEmpresa(1); }).contains(QStringLiteral("LibExit")));
        m_library.unload();
    }
};

// A host makes its application before it loads the library, or loads the
// library first (MODULE_LOAD_ORDER=library-first) and makes the application
// before it calls DBSyncXE.
int main(int argc, char *argv[])
{
    // Names the same file as m_library, so a library loaded here, before any application object
    // exists, is the one the tests later resolve from.
    QLibrary early(QStringLiteral(MODULE_LIBRARY));
    const QByteArray order = qgetenv("MODULE_LOAD_ORDER");
    if (order == "library-first") {
        if (!early.load()) {
            qCritical("Cannot load the module: %s", qPrintable(early.errorString()));
            return 1;
        }
    } else if (!order.isEmpty() && order != "application-first") {
        // A misspelt order stops the run, since it would otherwise pass silently as
        // application-first. An unset or empty variable does mean application-first.
        qCritical("MODULE_LOAD_ORDER is application-first or library-first, not %s",
                  order.constData());
        return 1;
    }
    QApplication app(argc, argv);
    // Fixes the font resolution at 96 dpi, so sizes in the windows do not depend on the screen of
    // the machine.
    app.setAttribute(Qt::AA_Use96Dpi, true);
    tst_Plugin test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_plugin.moc"
