// A host without a Qt application object: the module makes its own at
// DBSyncXE, and the process still ends cleanly with a report window open.
#include "../devdb/HandFixture.h"
#include "session/ModuleSettings.h"

#include <QCoreApplication>
#include <QLibrary>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>
#include <cstdint>
#include <exception>

class tst_BareHost : public QObject
{
    Q_OBJECT

private slots:
    void modelessWindowWithoutAHostApplication()
    {
        QVERIFY(!QCoreApplication::instance());
        QTemporaryDir dir;
        const QString database = dir.filePath(QStringLiteral("host.db"));
        const QString settings = dir.filePath(QStringLiteral("MapeamentoMiudos.ini"));
        handFixture::build(database);
        QSettings(settings, QSettings::IniFormat)
            .setValue(QLatin1String(ModuleSettings::RolePasswordKey), handFixture::RolePassword);
        QFile::setPermissions(settings, QFile::ReadOwner | QFile::WriteOwner);
        qputenv(ModuleSettings::EnvironmentVariable, settings.toLocal8Bit());

        QLibrary library(QStringLiteral(MODULE_LIBRARY));
        QVERIFY2(library.load(), qPrintable(library.errorString()));
        auto dbSync =
            reinterpret_cast<void (*)(int32_t, int32_t, const char *)>(library.resolve("DBSyncXE"));
        auto open =
            reinterpret_cast<void (*)(int32_t, uint8_t)>(library.resolve("Ex_F_RMapeamentoMiudos"));
        auto libExit = reinterpret_cast<void (*)()>(library.resolve("LibExit"));
        const QByteArray text =
            QStringLiteral("SERVER NAME=%1\nUSER NAME=ana\nPASSWORD=%2\nDEFAULT COMPANY=1")
                .arg(database, handFixture::AnaPassword)
                .toLocal8Bit();
        try {
            dbSync(0, 0, text.constData());
            open(0, 0);
            libExit();
        } catch (const std::exception &e) {
            QFAIL(e.what());
        }
        QVERIFY(QCoreApplication::instance()); // the module's own
        library.unload();
    }
};

QTEST_APPLESS_MAIN(tst_BareHost)
#include "tst_bare_host.moc"
