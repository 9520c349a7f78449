#pragma once

#include <QList>
#include <QString>

namespace oradev {
class Catalog;
}

// The host application's schema as the module sees it on a development
// database: tables of the five schemas, their indexes, the stored routines,
// the role VELKO_USER and the users with the companies they may see.
namespace devdb {

inline constexpr char RoleName[] = "VELKO_USER";

// The schemas whose tables and routines the role makes visible.
QStringList hostSchemas();

// Tables and primary keys only: bulk loads add the indexes afterwards.
void createTables(oradev::Catalog &catalog);
void createIndexes(oradev::Catalog &catalog);
void createRoutines(oradev::Catalog &catalog);
// The routines createRoutines makes, by the upper-case dotted names the
// translator looks them up by.
QStringList routineNames();
// The role with its password hash, and the schema grants to it.
void createRole(oradev::Catalog &catalog, const QString &rolePassword);

// Everything above, for a database that is filled row by row (fixtures).
void createSchema(oradev::Catalog &catalog, const QString &rolePassword);

// A database user granted the role, permitted to see the given companies.
void createUser(oradev::Catalog &catalog, const QString &name, const QString &password,
                const QList<int> &companies);

} // namespace devdb
