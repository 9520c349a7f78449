#pragma once

#include "OraError.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <memory>

// The development database driver: a Qt SQL driver that runs Oracle SQL on a
// SQLite file. A connection is one Oracle session: the database name is the
// file, user name and password log on against the file's users. The driver
// itself is a Qt SQL driver plugin (sqldrivers/libqsqloradev.so) that Qt
// finds by DriverName on its plugin path; this header serves the programs
// that make and examine development databases.
//
// Field metadata follows Qt's Oracle driver: QSqlField::typeID() is Oracle's
// type code (1 VARCHAR2, 2 NUMBER, 12 DATE, 96 CHAR, 113 BLOB), length() the
// precision (0 for a NUMBER without one) and precision() the scale (-127 for
// a NUMBER without precision). Errors carry Oracle's number as the native
// error code ("3113") and "ORA-03113: ..." as the text.
namespace oradev {

// How a user's password is hashed (Argon2id). Minimum is for throwaway test
// files only: a log-on costs microseconds instead of about 15 ms, and so
// would guessing the password. Role passwords, generated secrets, take a
// fast hash whatever the cost.
enum class PasswordCost
{
    Interactive,
    Minimum
};

inline constexpr char DriverName[] = "QORADEV";

// Administration of a development database file, outside any session: what
// an Oracle DBA would do with DDL and grants. Throws OraError.
class Catalog
{
public:
    // Opens the file, creating it and the catalog's own tables if needed.
    explicit Catalog(const QString &databaseFile);
    ~Catalog();
    Catalog(const Catalog &) = delete;
    Catalog &operator=(const Catalog &) = delete;

    // How the passwords of users created from now on are hashed;
    // Interactive unless a test's throwaway file asks for Minimum.
    void setPasswordCost(PasswordCost cost);
    void createUser(const QString &name, const QString &password);
    void createRole(const QString &name, const QString &password);
    void grantRole(const QString &role, const QString &user);
    // The tables of the schema become visible to sessions that enabled the
    // role, to read and to write.
    void grantSchema(const QString &schema, const QString &role);
    // Read only, as a plant grants SELECT: the role writes only the tables
    // named by grantTableWrite (INSERT, UPDATE, DELETE); other writes fail
    // with ORA-01031.
    void grantSchemaRead(const QString &schema, const QString &role);
    void grantTableWrite(const QString &qualifiedName, const QString &role);

    // columns: Oracle column definitions ("ID NUMBER(10) PRIMARY KEY, NOME
    // VARCHAR2(40)"). A session-private table behaves like a global temporary
    // table whose rows survive commits: each session sees only its own rows.
    void createTable(const QString &qualifiedName, const QString &columns,
                     bool sessionPrivate = false);

    // A function is one SQLite expression; a procedure is a list of SQLite
    // statements run in order. Parameters are bound by name (":CODIGO").
    // Besides the translator's functions, bodies may use
    //   oradev_state_get(key), oradev_state_set(key, value)  package state
    //   oradev_nls_set(name, value)   NLS_NUMERIC_CHARACTERS, NLS_DATE_FORMAT
    //   oradev_raise(code, message)   raises ORA-code (20000..20999)
    void createFunction(const QString &name, const QStringList &parameters,
                        const QString &expression);
    void createProcedure(const QString &name, const QStringList &parameters,
                         const QStringList &statements);

    // Moves SYSDATE of every session on the file by this many seconds from
    // the computer's clock (0 puts it back), as a server whose clock differs.
    void setClockOffset(qint64 seconds);

    // Plain SQLite on the file, for schema details and fixture rows that the
    // Oracle dialect cannot express (indexes, bulk inserts).
    void execute(const QString &sqliteSql);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

// Test hooks on an open connection of this driver, reached through Qt's
// meta-object system because the driver lives in its plugin. Throw
// ORA-03114 when db has no session of this driver.
// The session's SYSDATE; an invalid value returns it to the computer's clock.
void setClock(const QSqlDatabase &db, const QDateTime &now);
// The next statement fails as if the link to the server was lost (ORA-03113)
// and the session is gone: the connection must be opened again. Also reaches
// the connections of a loaded library that carries its own driver.
void failNextStatementAsLostLink(const QSqlDatabase &db);

} // namespace oradev
