/*
 * Keeps users, roles, grants, table definitions, routines and a clock offset in ORADEV$ tables of
 * one SQLite file. The constructor opens the file and creates those tables, so the other methods
 * can count on them. Changes run through Private::exec, which turns a SQLite failure into an
 * OraError, and names given to the create and grant methods first pass checkedName, which puts
 * them in upper case.
 */
#include "OraDev.h"
#include "Session.h"

#include <QRegularExpression>
#include <QScopeGuard>
#include <sqlite3.h>

namespace oradev {

namespace {

// IF NOT EXISTS lets the script run at each open and leave stored rows alone. The two-column
// primary keys are what INSERT OR IGNORE in the grant methods relies on to drop a repeated grant.
const char *const CatalogSchema = R"(
CREATE TABLE IF NOT EXISTS "ORADEV$USERS" (NAME TEXT PRIMARY KEY, HASH TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS "ORADEV$ROLES" (NAME TEXT PRIMARY KEY, HASH TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS "ORADEV$ROLE_GRANTS" (ROLE TEXT NOT NULL, GRANTEE TEXT NOT NULL, PRIMARY KEY (ROLE, GRANTEE));
CREATE TABLE IF NOT EXISTS "ORADEV$SCHEMA_GRANTS" (SCHEMA TEXT NOT NULL, ROLE TEXT NOT NULL, PRIMARY KEY (SCHEMA, ROLE));
CREATE TABLE IF NOT EXISTS "ORADEV$READ_GRANTS" (SCHEMA TEXT NOT NULL, ROLE TEXT NOT NULL, PRIMARY KEY (SCHEMA, ROLE));
CREATE TABLE IF NOT EXISTS "ORADEV$WRITE_GRANTS" (NAME TEXT NOT NULL, ROLE TEXT NOT NULL, PRIMARY KEY (NAME, ROLE));
CREATE TABLE IF NOT EXISTS "ORADEV$TABLES" (NAME TEXT PRIMARY KEY, COLUMNS TEXT NOT NULL, SESSION_PRIVATE INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS "ORADEV$CLOCK" (OFFSET_SECONDS INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS "ORADEV$ROUTINES" (NAME TEXT PRIMARY KEY, KIND TEXT NOT NULL, PARAMS TEXT, BODY TEXT NOT NULL);
)";

// Oracle names: letters, digits, _, $ and #, starting with a letter, at most 128.
QString checkedName(const QString &name, bool qualified)
{
    static const QRegularExpression simple(QStringLiteral("^[A-Z][A-Z0-9_$#]{0,127}$"));
    const QString upper = name.trimmed().toUpper();
    const QStringList parts = upper.split(QLatin1Char('.'));
    // With qualified set, "app.orders" becomes "APP.ORDERS" and "orders" fails here with 903. An
    // empty part, as in "A..B", gets past the count and fails the pattern below with 904.
    if ((qualified && parts.size() < 2) || parts.size() > 3)
        throw OraError(903, QStringLiteral("invalid table name: %1").arg(name));
    for (const QString &p : parts) {
        if (!simple.match(p).hasMatch())
            throw OraError(904, QStringLiteral("\"%1\": invalid identifier").arg(p));
    }
    return upper;
}

} // namespace

struct Catalog::Private
{
    sqlite3 *db = nullptr;
    PasswordCost passwordCost = PasswordCost::Interactive;

    // Runs the statements of a script in turn and discards their rows. Each statement binds from
    // the first value on, up to its own parameter count, so setClockOffset's DELETE takes none and
    // its INSERT takes the offset.
    void exec(const QString &sql, const QVariantList &values = {})
    {
        const QByteArray text = sql.toUtf8();
        const char *tail = text.constData();
        const char *end = text.constData() + text.size();
        while (tail < end) {
            StatementPtr stmt;
            if (prepareStatement(db, tail, int(end - tail), stmt, &tail) != SQLITE_OK)
                throw error();
            // What follows the last semicolon, such as the schema's final newline, compiles to no
            // statement and ends the script.
            if (!stmt)
                break;
            for (int i = 0; i < values.size() && i < sqlite3_bind_parameter_count(stmt.get()); ++i)
                bindValue(stmt.get(), i + 1, values.at(i));
            int rc;
            while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
            }
            if (rc != SQLITE_DONE)
                throw error();
        }
    }

    // Reads the connection's latest error, so it has to be called right after the call that
    // failed. A repeated primary key is reported by SQLite as a UNIQUE failure and becomes 955.
    OraError error() const
    {
        const QString message = QString::fromUtf8(sqlite3_errmsg(db));
        if (message.startsWith(QLatin1String("UNIQUE constraint failed")))
            return OraError(955, QStringLiteral("name is already used by an existing object"));
        return OraError(600, QStringLiteral("internal error code, arguments: [%1]").arg(message));
    }
};

Catalog::Catalog(const QString &databaseFile) : d(std::make_unique<Private>())
{
    configureSqlite();
    const QByteArray path = databaseFile.toUtf8();
    if (databaseFile.isEmpty() ||
        sqlite3_open_v2(path.constData(), &d->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr) != SQLITE_OK) {
        // SQLite can hand out a connection even when opening fails, and the destructor does not
        // run after a throwing constructor, so it is closed here. For an empty file name db is
        // still null and closing does nothing.
        sqlite3_close(d->db);
        d->db = nullptr;
        throw OraError(12154,
                       QStringLiteral("TNS:could not resolve the connect identifier specified"));
    }
    // Comes before the schema script, which may itself have to wait for another connection's lock.
    sqlite3_busy_timeout(d->db, 10000);
    d->exec(QString::fromLatin1(CatalogSchema));
}

Catalog::~Catalog()
{
    sqlite3_close(d->db);
}

void Catalog::createUser(const QString &name, const QString &password)
{
    d->exec(QStringLiteral("INSERT INTO \"ORADEV$USERS\" VALUES (?, ?)"),
            {checkedName(name, false), hashPassword(password, d->passwordCost)});
}

void Catalog::setPasswordCost(PasswordCost cost)
{
    // Counts only for users created from now on; stored hashes stay as they are.
    d->passwordCost = cost;
}

void Catalog::createRole(const QString &name, const QString &password)
{
    // A role's password is a generated secret in the settings file, never
    // typed by a person: a fast hash serves it (hashSecret).
    d->exec(QStringLiteral("INSERT INTO \"ORADEV$ROLES\" VALUES (?, ?)"),
            {checkedName(name, false), hashSecret(password)});
}

void Catalog::grantRole(const QString &role, const QString &user)
{
    d->exec(QStringLiteral("INSERT OR IGNORE INTO \"ORADEV$ROLE_GRANTS\" VALUES (?, ?)"),
            {checkedName(role, false), checkedName(user, false)});
}

void Catalog::grantSchema(const QString &schema, const QString &role)
{
    d->exec(QStringLiteral("INSERT OR IGNORE INTO \"ORADEV$SCHEMA_GRANTS\" VALUES (?, ?)"),
            {checkedName(schema, false), checkedName(role, false)});
}

void Catalog::grantSchemaRead(const QString &schema, const QString &role)
{
    d->exec(QStringLiteral("INSERT OR IGNORE INTO \"ORADEV$READ_GRANTS\" VALUES (?, ?)"),
            {checkedName(schema, false), checkedName(role, false)});
}

void Catalog::grantTableWrite(const QString &qualifiedName, const QString &role)
{
    d->exec(QStringLiteral("INSERT OR IGNORE INTO \"ORADEV$WRITE_GRANTS\" VALUES (?, ?)"),
            {checkedName(qualifiedName, true), checkedName(role, false)});
}

void Catalog::createTable(const QString &qualifiedName, const QString &columns, bool sessionPrivate)
{
    const QString name = checkedName(qualifiedName, true);
    // The new table and its ORADEV$TABLES row must appear together or not at all, hence the
    // savepoint. The whole "SCHEMA.TABLE" is one quoted SQLite name, dot included.
    d->exec(QStringLiteral("SAVEPOINT create_table"));
    // ROLLBACK TO undoes the work but leaves the savepoint open, so RELEASE has to follow it.
    auto undo = qScopeGuard(
        [this] { d->exec(QStringLiteral("ROLLBACK TO create_table; RELEASE create_table")); });
    d->exec(QStringLiteral("CREATE TABLE \"%1\" (%2)").arg(name, columns));
    d->exec(QStringLiteral("INSERT INTO \"ORADEV$TABLES\" VALUES (?, ?, ?)"),
            {name, columns, sessionPrivate ? 1 : 0});
    d->exec(QStringLiteral("RELEASE create_table"));
    undo.dismiss();
}

void Catalog::createFunction(const QString &name, const QStringList &parameters,
                             const QString &expression)
{
    QStringList params;
    // A checked name cannot contain a comma, so the joined list can be split again without doubt.
    for (const QString &p : parameters)
        params.append(checkedName(p, false));
    // NAME alone is the key: a function replaces a procedure of the same name, and the other way
    // round.
    d->exec(QStringLiteral("INSERT OR REPLACE INTO \"ORADEV$ROUTINES\" VALUES (?, 'F', ?, ?)"),
            {checkedName(name, true), params.join(QLatin1Char(',')), expression});
}

void Catalog::createProcedure(const QString &name, const QStringList &parameters,
                              const QStringList &statements)
{
    QStringList params;
    for (const QString &p : parameters)
        params.append(checkedName(p, false));
    // The statements are joined by a control character because their own text may hold semicolons
    // and line breaks.
    d->exec(QStringLiteral("INSERT OR REPLACE INTO \"ORADEV$ROUTINES\" VALUES (?, 'P', ?, ?)"),
            {checkedName(name, true), params.join(QLatin1Char(',')), statements.join(QChar(0x1e))});
}

void Catalog::setClockOffset(qint64 seconds)
{
    // Deleting first keeps the table at one row.
    d->exec(QStringLiteral("DELETE FROM \"ORADEV$CLOCK\"; INSERT INTO \"ORADEV$CLOCK\" VALUES (?)"),
            {QVariant(seconds)});
}

void Catalog::execute(const QString &sqliteSql)
{
    d->exec(sqliteSql);
}

} // namespace oradev
