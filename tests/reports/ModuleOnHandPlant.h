#pragma once

// The module as the report window's tests run it: the hand-made plant's
// database, the module's settings with its role password, and the module's
// globals (the session and the picker), made once per test program.
#include "../devdb/HandFixture.h"
#include "lookup/C_PesquisaGlobal7Report.h"
#include "session/ModuleSettings.h"
#include "session/U_Global_Library.h"

#include <QFile>
#include <QLocale>
#include <QSettings>
#include <QTemporaryDir>

namespace moduleOnHandPlant {

// Returns the database's path, inside dir.
inline QString setUp(const QTemporaryDir &dir)
{
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    const QString database = dir.filePath(QStringLiteral("host.db"));
    const QString settings = dir.filePath(QStringLiteral("MapeamentoMiudos.ini"));
    handFixture::build(database);
    QSettings(settings, QSettings::IniFormat)
        .setValue(QLatin1String(ModuleSettings::RolePasswordKey), handFixture::RolePassword);
    QFile::setPermissions(settings, QFile::ReadOwner | QFile::WriteOwner);
    qputenv(ModuleSettings::EnvironmentVariable, settings.toLocal8Bit());
    Global_Library = new TGlobal_Library;
    F_PesquisaGlobal7Report = new TF_PesquisaGlobal7Report(nullptr);
    return database;
}

inline void tearDown()
{
    delete F_PesquisaGlobal7Report;
    delete Global_Library;
    Global_Library = nullptr;
}

inline void logOn(const QString &database, const QString &user, const QString &password,
                  const QString &company = QStringLiteral("1"))
{
    data::Connection &c = Global_Library->DBXConnection;
    c.close();
    c.setParam(QStringLiteral("Database"), database);
    c.setParam(QStringLiteral("User_Name"), user);
    c.setParam(QStringLiteral("Password"), password);
    c.setParam(QStringLiteral("DEFAULT COMPANY"), company);
    c.open();
}

} // namespace moduleOnHandPlant
