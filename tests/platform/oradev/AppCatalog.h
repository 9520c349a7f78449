#pragma once

// The users and the role that the development driver's tests and the
// connection layer's tests log on with; each test adds its own tables.
#include "platform/oradev/OraDev.h"

#include <QString>

namespace appCatalog {

inline const QString User = QStringLiteral("scott");
inline const QString Password = QStringLiteral("Tiger#1");
inline const QString OtherUser = QStringLiteral("adams");
inline const QString OtherPassword = QStringLiteral("pw2");
inline const QString SetRole = QStringLiteral("SET ROLE APP_USER IDENTIFIED BY r0le");

// SCOTT and ADAMS, both granted APP_USER, which may read and write schema
// APP. Test files get cheap password hashes: log-ons stay fast.
inline void createUsers(oradev::Catalog &c)
{
    c.setPasswordCost(oradev::PasswordCost::Minimum);
    c.createUser(User.toUpper(), Password);
    c.createUser(OtherUser.toUpper(), OtherPassword);
    c.createRole(QStringLiteral("APP_USER"), QStringLiteral("r0le"));
    c.grantRole(QStringLiteral("APP_USER"), User.toUpper());
    c.grantRole(QStringLiteral("APP_USER"), OtherUser.toUpper());
    c.grantSchema(QStringLiteral("APP"), QStringLiteral("APP_USER"));
}

} // namespace appCatalog
