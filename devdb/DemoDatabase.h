#pragma once

#include "platform/oradev/OraDev.h"

#include "DemoData.h"

#include <QList>
#include <QString>

namespace devdb {

// The module's deployment settings that devdb writes: the role password and
// the Qt SQL driver, in an INI file.
inline constexpr char RolePasswordSetting[] = "database/role_password";
inline constexpr char DriverSetting[] = "database/driver";

struct DemoUser
{
    QString name;
    QString password;
    QList<int> companies;
};

struct DemoDatabaseOptions
{
    QString file;
    QString settingsFile; // where the role password goes
    bool force = false;   // replace an existing database or settings file
    DemoScale scale;
    QString rolePassword; // empty: a random one
    QString userPassword; // empty: a random one per user
    // Full strength unless a test's throwaway file asks for speed.
    oradev::PasswordCost passwordCost = oradev::PasswordCost::Interactive;
};

struct DemoDatabase
{
    DemoSummary summary;
    QList<DemoUser> users;
};

// Writes a new demo database: schema, routines, role, users and the
// generated plant. The file appears only when complete; an existing database
// or settings file is replaced only with force. The role password goes to the
// settings file only (created with mode 0600), never to the result.
// Throws DevdbError, oradev::OraError or std::invalid_argument.
DemoDatabase createDemoDatabase(const DemoDatabaseOptions &options);

// A password of letters and digits that begins with a letter, so that it
// needs no quoting after IDENTIFIED BY.
QString randomPassword(int length);

} // namespace devdb
