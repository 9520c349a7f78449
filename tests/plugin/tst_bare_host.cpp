// A host without a Qt application object: the module makes its own at
// DBSyncXE, and the process still ends cleanly with a report window open.
#include "../devdb/HandFixture.h"
#include "../forms/PreviewWatch.h"
#include "ButtonPictures.h"
#include "ModuleExports.h"
#include "session/ModuleSettings.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLibrary>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <exception>

// Runs the module in a process that has no Qt application, so that dbSync has to make one. The
// single test writes a database and a settings file, loads the library, connects and opens a
// modeless report. It then checks the application's name, its translation and the button pictures.
// Last come libExit and the unload, with the report still open, so a fault in the teardown shows
// as a bad end of the process.
class tst_BareHost : public QObject
{
    Q_OBJECT

private slots:
    void modelessWindowWithoutAHostApplication()
    {
        // Holds because QTEST_APPLESS_MAIN creates no application object; with one present, the
        // later checks would say nothing about the module's own.
        QVERIFY(!QCoreApplication::instance());
        QTemporaryDir dir;
        const QString database = dir.filePath(QStringLiteral("host.db"));
        const QString settings = dir.filePath(QStringLiteral("MapeamentoMiudos.ini"));
        handFixture::build(database);
        // The temporary QSettings is destroyed at the end of this statement, which writes the
        // file, so the permissions below find it there.
        QSettings(settings, QSettings::IniFormat)
            .setValue(QLatin1String(ModuleSettings::RolePasswordKey), handFixture::RolePassword);
        QFile::setPermissions(settings, QFile::ReadOwner | QFile::WriteOwner);
        // Set before the library is loaded, so the path is in place for whatever the module reads
        // later.
        qputenv(ModuleSettings::EnvironmentVariable, settings.toLocal8Bit());

        QLibrary library(QStringLiteral(MODULE_LIBRARY));
        QVERIFY2(library.load(), qPrintable(library.errorString()));
        const ModuleExports module = ModuleExports::of(library);
        const QByteArray text =
            QStringLiteral("SERVER NAME=%1\nUSER NAME=ana\nPASSWORD=%2\nDEFAULT COMPANY=1")
                .arg(database, handFixture::AnaPassword)
                .toLocal8Bit();
        try {
            module.dbSync(0, 0, text.constData());
            module.open(0, 0);
        } catch (const std::exception &e) {
            QFAIL(e.what());
        }
        // The application the module made carries the module's name.
        QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("MapeamentoMiudos"));
        // Qt's own texts in Portuguese, and the pictures showing, also when
        // the module made the application.
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"),
                 QStringLiteral("Cancelar"));
        // Both stay null if no window of that name exists, and the check after the loop stops the
        // test before either is used.
        QWidget *report = nullptr;
        QWidget *picker = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w->objectName() == QLatin1String("F_RMapeamentoMiudos"))
                report = w;
            else if (w->objectName() == QLatin1String("F_PesquisaGlobal7Report"))
                picker = w;
        }
        QVERIFY(report && picker);
        QCOMPARE(buttonPictures::missing(report, buttonPictures::ReportWindow), QStringList());
        QCOMPARE(buttonPictures::missing(picker, buttonPictures::Picker), QStringList());
        // The placeholder makes the comparison fail if the preview never shows, since only the
        // watch's callback replaces it.
        QStringList previewMissing{QStringLiteral("no preview")};
        const PreviewWatch watch(PreviewWatch::Until::Shown, [&](QWidget *preview) {
            previewMissing = buttonPictures::missing(preview, buttonPictures::Preview);
        });
        QTest::mouseClick(report->findChild<QAbstractButton *>(QStringLiteral("B_Visualiza")),
                          Qt::LeftButton);
        QCOMPARE(previewMissing, QStringList());
        try {
            module.libExit();
        } catch (const std::exception &e) {
            QFAIL(e.what());
        }
        QVERIFY(QCoreApplication::instance()); // the module's own
        library.unload();
    }
};

QTEST_APPLESS_MAIN(tst_BareHost)
#include "tst_bare_host.moc"
