#pragma once

#include "OraDev.h"

#include "OraError.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;
struct sqlite3_value;
struct sqlite3_context;

namespace oradev {

// A prepared statement, finalized by scope.
struct FinalizeStatement
{
    void operator()(sqlite3_stmt *stmt) const;
};
using StatementPtr = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

// Prepares the first statement of sql (size -1: up to its end) into stmt;
// SQLite's result code, with stmt empty on an error (whose message stays on
// db) and for a text without a statement. tail, when given, is where the
// next statement begins.
int prepareStatement(sqlite3 *db, const char *sql, int size, StatementPtr &stmt,
                     const char **tail = nullptr);

} // namespace oradev

namespace oradev {

// A table's column as the file declares it: "PESO", "NUMBER(12,3)".
struct ColumnDefinition
{
    QString name;
    QString type;
};

struct Routine
{
    QString name;
    bool isFunction = true;
    QStringList parameters; // upper case, bound as :NAME in the body
    QStringList body;       // one expression, or the procedure's statements
    // A function whose result, within one statement, depends on its
    // arguments alone: it changes nothing and reads nothing that a call in
    // the same statement could change. A query may call it once for all its
    // rows when the arguments are binds and constants.
    bool stable = false;
};

// What the functions that only convert values need of a session: Oracle's
// implicit number-to-text conversion writes the session's decimal character.
struct TextRules
{
    QChar decimal = QLatin1Char('.');
};

// A function of the catalog as its calls run it: the body prepared once and
// kept between calls (a report calls its functions once per row), and the
// argument each of the body's bind variables takes.
struct FunctionCall
{
    const Routine *routine = nullptr;
    QByteArray sql;
    std::vector<int> argumentOf; // by bind index from 1; -1 for none
    StatementPtr idle;
};

// One Oracle session: its own SQLite connection to the database file, the
// logged-on user, the enabled roles, the package state and the language
// settings. Session-private tables live in the connection's temp schema, so
// other sessions never see their rows.
class Session
{
public:
    // Logs on; throws ORA-01005 or ORA-01017 for the credentials, ORA-12154
    // naming the file and what is wrong with it, ORA-00054 when another
    // session's writing holds the file locked beyond the busy wait.
    Session(const QString &databaseFile, const QString &user, const QString &password,
            int busyWaitMilliseconds = BusyWaitMilliseconds);
    ~Session();
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    sqlite3 *handle() const { return m_db; }
    const QString &user() const { return m_user; }

    void setRole(const QString &role, const QString &password);
    // ORA-00942 unless the table exists and its schema is visible.
    void checkTableVisible(const QString &qualifiedName) const;
    // ORA-01031 unless an enabled role may write the table (or it is the
    // user's own).
    void checkTableWritable(const QString &qualifiedName) const;
    bool hasTable(const char *name) const;
    bool isSchemaVisible(const QString &schema) const;

    bool isRoutine(const QString &upperDottedName) const;
    bool isStableFunction(const QString &upperDottedName) const;
    // Throws ORA-00904 (function) or PLS-00201 in ORA-06550 (procedure) when
    // the routine is unknown or its schema is not visible.
    const Routine &routine(const QString &upperDottedName, bool wantFunction) const;
    void runProcedure(const Routine &routine, const QVariantList &arguments);

    QVariant state(const QString &key) const { return m_state.value(key.toUpper()); }
    void setState(const QString &key, const QVariant &value)
    {
        m_state.insert(key.toUpper(), value);
    }

    void setNls(const QString &name, const QString &value);
    QChar decimalCharacter() const { return m_textRules.decimal; }
    const TextRules &textRules() const { return m_textRules; }
    const QString &dateFormat() const { return m_dateFormat; }

    // The columns of a table, in order; read once per session (ORA-00942
    // for a table the file does not have).
    const QList<ColumnDefinition> &columnsOf(const QString &qualifiedName);

    QDateTime now() const;
    void setClock(const QDateTime &now) { m_clock = now; }

    // The next statement fails as a lost link; after it, every one does.
    void failNextAsLostLink() { m_failNext = true; }
    void checkLink();

    // Runs one SQLite statement to its end with the given named values;
    // errors come back as OraError. Used for routine bodies and set-up.
    void execute(const QString &sql, const QHash<QString, QVariant> &values = {});

    // How a function runs; the same object for the life of the session.
    FunctionCall &functionCall(const Routine &function);
    // A prepared statement for the function's body, its argument map filled
    // in. Give it back when done; a function that calls itself takes a
    // second statement while the first is busy.
    StatementPtr takeStatement(FunctionCall &call);
    void giveBack(FunctionCall &call, StatementPtr stmt);

    // Maps the error SQLite reported for the connection to Oracle's.
    OraError lastError() const;

    // How long a statement waits for another session's write lock, unless
    // the connect options say otherwise ("ORADEV_BUSY_WAIT_MS=500").
    static constexpr int BusyWaitMilliseconds = 10000;

private:
    // What the last failure of SQLite on the file means for a log-on.
    OraError openError() const;
    // The file's schema version: it changes with every table made or dropped.
    qint64 schemaVersion() const;
    // Steps a log-on statement: false at its end, openError() when it fails.
    bool nextRow(sqlite3_stmt *stmt) const;
    void loadCatalog();
    void markStableFunctions();
    void createPrivateTables();

    QString m_file;
    sqlite3 *m_db = nullptr;
    QString m_user;
    int m_busyWait = BusyWaitMilliseconds;
    QElapsedTimer m_opening;     // since the log-on began, for what a lock made it wait
    qint64 m_schemaAtLogon = -1; // the file's schema version once the catalog was read
    QSet<QString> m_grantedRoles;
    QSet<QString> m_enabledRoles;
    QHash<QString, QStringList> m_schemaRoles;   // schema -> roles that see it
    QHash<QString, QStringList> m_schemaWriters; // schema -> roles that write all its tables
    QHash<QString, QStringList> m_tableWriters;  // table -> roles that write it
    QHash<QString, QString> m_tables;            // qualified name -> schema
    QHash<QString, Routine> m_routines;
    QHash<QString, QList<ColumnDefinition>> m_columns;
    QHash<QString, QVariant> m_state;
    TextRules m_textRules; // NLS_NUMERIC_CHARACTERS as far as conversions read it
    QString m_dateFormat = QStringLiteral("DD-MON-RR");
    QDateTime m_clock;
    std::unordered_map<const Routine *, std::unique_ptr<FunctionCall>> m_calls;
    bool m_failNext = false;
    bool m_lost = false;
};

// Binds a Qt value to a SQLite statement parameter as Oracle would receive
// it: the empty text is NULL, dates as 'YYYY-MM-DD HH:MM:SS'.
void bindValue(sqlite3_stmt *stmt, int index, const QVariant &value);
QVariant columnValue(sqlite3_stmt *stmt, int column);
// A SQLite value as a Qt one: integers, doubles, texts, blobs, NULL.
QVariant toVariant(sqlite3_value *value);

// Registers the oradev_* functions (SqlFunctions.h) on a session's connection.
void registerFunctions(Session &session);
// A SQL function's error as Oracle's message.
void resultError(sqlite3_context *ctx, const OraError &e);
// A text read as a date by an NLS_DATE_FORMAT, as 'YYYY-MM-DD HH:MM:SS';
// OraError with Oracle's code when it does not fit.
QString textToStoredDate(const QString &text, const QString &format, int currentYear);
// Names (lower case) of the functions, SQLite's own among them, whose result
// may differ between two calls with the same arguments within a statement,
// and of those that change the session; a routine body calling one is not
// stable.
const QSet<QString> &functionsUnstableInBodies();
const QSet<QString> &functionsChangingTheSession();

// Settles SQLite's process-wide options before the first connection opens.
void configureSqlite();

// Text for a number or date as Oracle's implicit conversion writes it.
QString numberToText(double value, QChar decimalCharacter);
QString dateToText(const QDateTime &value, const QString &format);

// Argon2id (libsodium) password hashes; the hash string carries its own salt
// and limits, so checking works alike for every cost, the older 64 MiB one
// included.
inline constexpr unsigned long long UserPasswordPasses = 2;
inline constexpr size_t UserPasswordMemory = size_t(19) << 20;
QString hashPassword(const QString &password, PasswordCost cost = PasswordCost::Interactive);
// A generated secret (the role password: 24 random characters, about 139
// bits) needs no slow hash to be safe from guessing: salted BLAKE2b,
// "$oradev-blake2b$SALT$DIGEST" in hexadecimal.
inline constexpr char SecretHashPrefix[] = "$oradev-blake2b$";
QString hashSecret(const QString &secret);
// Checks a password against either kind of hash.
bool verifyPassword(const QString &password, const QString &hash);

} // namespace oradev
