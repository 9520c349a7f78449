#include "Session.h"

#include "OraDev.h"

#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sodium.h>
#include <sqlite3.h>
#include <sys/stat.h>

namespace oradev {

namespace {

// A statement on the session's connection, finalized by scope.
class Statement
{
public:
    Statement(sqlite3 *db, const QString &sql)
    {
        const QByteArray text = sql.toUtf8();
        m_rc = prepareStatement(db, text.constData(), int(text.size()), m_stmt);
    }

    bool ok() const { return m_rc == SQLITE_OK && m_stmt; }
    sqlite3_stmt *get() const { return m_stmt.get(); }
    QString text(int column) const
    {
        return QString::fromUtf8(
            reinterpret_cast<const char *>(sqlite3_column_text(m_stmt.get(), column)));
    }

private:
    StatementPtr m_stmt;
    int m_rc = SQLITE_ERROR;
};

QString schemaOf(const QString &qualifiedName)
{
    const int dot = qualifiedName.indexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : qualifiedName.left(dot);
}

OraError logonDenied()
{
    return OraError(1017, QStringLiteral("invalid username/password; logon denied"));
}

OraError unresolved(const QString &detail)
{
    return OraError(
        12154, QStringLiteral("TNS:could not resolve the connect identifier specified: ") + detail);
}

// The development driver reads a file where a real server's driver resolves a
// name: a server name that is no file most often means the wrong driver.
QString realServerHint()
{
    return QStringLiteral("The development driver %1 is selected, whose server name is a "
                          "database file; a real Oracle server takes Qt's driver QOCI (setting "
                          "database/driver=QOCI in the module's settings file).")
        .arg(QLatin1String(DriverName));
}

QString systemMessage(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

void FinalizeStatement::operator()(sqlite3_stmt *stmt) const
{
    sqlite3_finalize(stmt);
}

int prepareStatement(sqlite3 *db, const char *sql, int size, StatementPtr &stmt, const char **tail)
{
    sqlite3_stmt *prepared = nullptr;
    const int rc = sqlite3_prepare_v2(db, sql, size, &prepared, tail);
    stmt.reset(prepared);
    if (rc != SQLITE_OK)
        stmt.reset();
    return rc;
}

QString hashPassword(const QString &password, PasswordCost cost)
{
    if (sodium_init() < 0)
        throw OraError(600, QStringLiteral("internal error code, arguments: [libsodium]"));
    const QByteArray utf8 = password.toUtf8();
    char hash[crypto_pwhash_STRBYTES];
    // Argon2id as OWASP recommends it for interactive log-ons: 19 MiB, two
    // passes, one lane. Enough for a stand-in whose file anyone who can log
    // on to it can read whole: the hash only keeps a password reused
    // elsewhere from being read back cheaply.
    const bool minimum = cost == PasswordCost::Minimum;
    if (crypto_pwhash_str(hash, utf8.constData(), quint64(utf8.size()),
                          minimum ? crypto_pwhash_OPSLIMIT_MIN : UserPasswordPasses,
                          minimum ? crypto_pwhash_MEMLIMIT_MIN : UserPasswordMemory) != 0)
        throw OraError(
            4030, QStringLiteral("out of process memory when trying to allocate password hash"));
    return QString::fromLatin1(hash);
}

QString hashSecret(const QString &secret)
{
    if (sodium_init() < 0)
        throw OraError(600, QStringLiteral("internal error code, arguments: [libsodium]"));
    unsigned char salt[crypto_generichash_KEYBYTES];
    randombytes_buf(salt, sizeof salt);
    const QByteArray utf8 = secret.toUtf8();
    unsigned char digest[crypto_generichash_BYTES];
    crypto_generichash(digest, sizeof digest,
                       reinterpret_cast<const unsigned char *>(utf8.constData()),
                       quint64(utf8.size()), salt, sizeof salt);
    return QLatin1String(SecretHashPrefix) +
           QString::fromLatin1(
               QByteArray(reinterpret_cast<const char *>(salt), sizeof salt).toHex()) +
           QLatin1Char('$') +
           QString::fromLatin1(
               QByteArray(reinterpret_cast<const char *>(digest), sizeof digest).toHex());
}

namespace {

bool verifySecret(const QByteArray &secret, const QString &hash)
{
    const QStringList parts =
        hash.mid(qsizetype(std::strlen(SecretHashPrefix))).split(QLatin1Char('$'));
    if (parts.size() != 2)
        return false;
    const QByteArray salt = QByteArray::fromHex(parts[0].toLatin1());
    const QByteArray stored = QByteArray::fromHex(parts[1].toLatin1());
    if (salt.size() != crypto_generichash_KEYBYTES || stored.size() != crypto_generichash_BYTES)
        return false;
    unsigned char digest[crypto_generichash_BYTES];
    crypto_generichash(
        digest, sizeof digest, reinterpret_cast<const unsigned char *>(secret.constData()),
        quint64(secret.size()), reinterpret_cast<const unsigned char *>(salt.constData()),
        size_t(salt.size()));
    return sodium_memcmp(digest, stored.constData(), sizeof digest) == 0;
}

} // namespace

bool verifyPassword(const QString &password, const QString &hash)
{
    if (sodium_init() < 0)
        return false;
    const QByteArray utf8 = password.toUtf8();
    if (hash.startsWith(QLatin1String(SecretHashPrefix)))
        return verifySecret(utf8, hash);
    const QByteArray stored = hash.toLatin1();
    // The hash says its own cost: files made with other limits (64 MiB
    // before) still log on, at the cost they were made with.
    if (crypto_pwhash_str_verify(stored.constData(), utf8.constData(), quint64(utf8.size())) == 0)
        return true;
    // The check needs the memory the hash names ("m=65536", in KiB), and
    // libsodium says "no" alike when it could not have it: a process short
    // of memory must not be told its password is wrong.
    static const QRegularExpression memory(QStringLiteral("[$,]m=(\\d+)[,$]"));
    const qint64 kib = memory.match(hash).captured(1).toLongLong();
    if (kib > 0) {
        void *probe = std::malloc(size_t(kib) * 1024);
        if (!probe)
            throw OraError(4030, QStringLiteral("out of process memory when trying to allocate "
                                                "%1 KB for the password check")
                                     .arg(kib));
        std::free(probe);
    }
    return false;
}

// SQLite's default page cache, with a ceiling on the pages any one cache
// keeps (16 MB of 4 KB pages): the cache size a session sets is also the
// sorts' working memory (see Session), and the database's own pages need
// far less. A 1,000,000-row report peaked at 311 MB without the ceiling,
// its database's pages filling the sorts' 64 MB; 261 MB with it.
sqlite3_pcache_methods2 defaultPageCache;
constexpr int MaxCachedPages = 4096;

void capCacheSize(sqlite3_pcache *cache, int pages)
{
    defaultPageCache.xCachesize(cache, std::min(pages, MaxCachedPages));
}

void configureSqlite()
{
    // SQLite counts every allocation under a process-wide mutex by default,
    // for statistics no session reads: about a tenth of a large report's
    // statement. Only possible before SQLite starts; if another part of the
    // process started it already, it simply stays on.
    static const int done = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    Q_UNUSED(done);
    // A sort then keeps each row in an allocation of its own, as it does
    // when sorts stay in memory, instead of one buffer doubled and copied up
    // to the sort's limit (a tenth more processor time at 100,000 rows).
    static const int small = sqlite3_config(SQLITE_CONFIG_SMALL_MALLOC, 1);
    Q_UNUSED(small);
    static const int capped = [] {
        if (sqlite3_config(SQLITE_CONFIG_GETPCACHE2, &defaultPageCache) != SQLITE_OK ||
            !defaultPageCache.xCachesize)
            return SQLITE_MISUSE;
        sqlite3_pcache_methods2 methods = defaultPageCache;
        methods.xCachesize = capCacheSize;
        return sqlite3_config(SQLITE_CONFIG_PCACHE2, &methods);
    }();
    Q_UNUSED(capped);
}

Session::Session(const QString &databaseFile, const QString &user, const QString &password,
                 int busyWaitMilliseconds)
    : m_file(databaseFile), m_busyWait(busyWaitMilliseconds)
{
    m_opening.start();
    configureSqlite();
    // Each way a file can fail to be a database gets its own words: they all
    // used to read as an unknown connect identifier.
    if (databaseFile.isEmpty())
        throw unresolved(QStringLiteral("no database file was given. ") + realServerHint());
    const QByteArray path = QFile::encodeName(databaseFile);
    struct stat st
    {
    };
    if (::stat(path.constData(), &st) != 0) {
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR)
            throw unresolved(
                QStringLiteral("there is no database file \"%1\". ").arg(databaseFile) +
                realServerHint());
        throw unresolved(QStringLiteral("cannot open the database file \"%1\": %2")
                             .arg(databaseFile, systemMessage(error)));
    }
    if (S_ISDIR(st.st_mode))
        throw unresolved(
            QStringLiteral("\"%1\" is a directory, not a database file").arg(databaseFile));
    if (!S_ISREG(st.st_mode))
        throw unresolved(
            QStringLiteral("\"%1\" is not a regular file, so no database file").arg(databaseFile));
    if (st.st_size == 0)
        throw unresolved(QStringLiteral("the file \"%1\" is empty, not a development database")
                             .arg(databaseFile));
    if (sqlite3_open_v2(path.constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        const OraError error = openError();
        sqlite3_close(m_db);
        m_db = nullptr;
        throw error;
    }
    sqlite3_busy_timeout(m_db, m_busyWait);
    // A double-quoted name that is no column must fail as in Oracle, not
    // turn into a string literal.
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    sqlite3_exec(m_db, "PRAGMA case_sensitive_like = ON", nullptr, nullptr, nullptr);
    sqlite3_exec(m_db, "PRAGMA foreign_keys = ON", nullptr, nullptr, nullptr);
    // A failed log-on leaves no connection behind.
    auto closeOnFailure = qScopeGuard([this] {
        sqlite3_close(m_db);
        m_db = nullptr;
    });
    Statement users(m_db, QStringLiteral("SELECT HASH FROM \"ORADEV$USERS\" WHERE NAME = ?"));
    if (!users.ok())
        throw openError();
    if (user.isEmpty())
        throw logonDenied();
    if (password.isEmpty())
        throw OraError(1005, QStringLiteral("null password given; logon denied"));
    // Unquoted user names are case-insensitive in Oracle; passwords are not.
    m_user = user.startsWith(QLatin1Char('"')) && user.endsWith(QLatin1Char('"')) && user.size() > 1
                 ? user.mid(1, user.size() - 2)
                 : user.toUpper();
    const QByteArray name = m_user.toUtf8();
    sqlite3_bind_text(users.get(), 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
    const int rc = sqlite3_step(users.get());
    if (rc == SQLITE_DONE) {
        // As slow as a wrong password, so that the time taken does not
        // tell which users exist: a stored hash carries the same cost.
        Statement any(m_db, QStringLiteral("SELECT HASH FROM \"ORADEV$USERS\" LIMIT 1"));
        if (any.ok() && sqlite3_step(any.get()) == SQLITE_ROW)
            verifyPassword(password, any.text(0));
        throw logonDenied();
    }
    if (rc != SQLITE_ROW)
        throw openError();
    if (!verifyPassword(password, users.text(0)))
        throw logonDenied();
    // After the log-on's read: the cache size reads the schema, and with the
    // file locked would wait a second time before the log-on said so.
    // A sort works in memory up to the cache size and spills to temporary
    // files beyond it (the database's own pages are held to 16 MB whatever
    // the size, see configureSqlite). 64 MB keeps the sorts of a report of
    // a few hundred thousand rows (about 230 bytes a row each) in memory, as
    // fast as they were with no limit, and a report of millions of rows
    // within a few hundred megabytes.
    sqlite3_exec(m_db, "PRAGMA temp_store = FILE", nullptr, nullptr, nullptr);
    sqlite3_exec(m_db, "PRAGMA cache_size = -65536", nullptr, nullptr, nullptr);
    loadCatalog();
    m_schemaAtLogon = schemaVersion();
    createPrivateTables();
    registerFunctions(*this);
    closeOnFailure.dismiss();
}

OraError Session::openError() const
{
    const int code = m_db ? sqlite3_errcode(m_db) : SQLITE_NOMEM;
    const QString reason = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString();
    switch (code) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return OraError(
            54, QStringLiteral("resource busy and acquire with NOWAIT specified or "
                               "timeout expired: the database file \"%1\" stayed "
                               "locked by another session's writing for more than "
                               "%2 seconds")
                    .arg(m_file)
                    .arg(QString::number(std::max(qint64(m_busyWait), m_opening.elapsed()) / 1000.0,
                                         'f', 1)));
    case SQLITE_NOTADB:
        return unresolved(
            QStringLiteral("the file \"%1\" is not a database (%2)").arg(m_file, reason));
    case SQLITE_CORRUPT:
        return unresolved(QStringLiteral("the database file \"%1\" is damaged or cut short (%2)")
                              .arg(m_file, reason));
    case SQLITE_ERROR:
        if (reason.startsWith(QLatin1String("no such table")))
            return unresolved(
                QStringLiteral("the file \"%1\" is an SQLite database but no development "
                               "database (it has no users)")
                    .arg(m_file));
        break;
    default:
        break;
    }
    const int error = m_db ? sqlite3_system_errno(m_db) : 0;
    return unresolved(QStringLiteral("cannot read the database file \"%1\": %2")
                          .arg(m_file, error ? systemMessage(error) : reason));
}

Session::~Session()
{
    m_calls.clear();
    // A statement of a query object may outlive its session; v2 closes once it is finalized.
    sqlite3_close_v2(m_db);
}

bool Session::nextRow(sqlite3_stmt *stmt) const
{
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    throw openError();
}

qint64 Session::schemaVersion() const
{
    const Statement version(m_db, QStringLiteral("PRAGMA main.schema_version"));
    return version.ok() && sqlite3_step(version.get()) == SQLITE_ROW
               ? sqlite3_column_int64(version.get(), 0)
               : -1;
}

void Session::loadCatalog()
{
    {
        Statement s(m_db,
                    QStringLiteral("SELECT ROLE FROM \"ORADEV$ROLE_GRANTS\" WHERE GRANTEE = ?"));
        const QByteArray name = m_user.toUtf8();
        sqlite3_bind_text(s.get(), 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        while (nextRow(s.get()))
            m_grantedRoles.insert(s.text(0));
    }
    {
        Statement s(m_db, QStringLiteral("SELECT SCHEMA, ROLE FROM \"ORADEV$SCHEMA_GRANTS\""));
        while (nextRow(s.get())) {
            m_schemaRoles[s.text(0)].append(s.text(1));
            m_schemaWriters[s.text(0)].append(s.text(1));
        }
    }
    // Files made before read-only grants existed have neither table: their
    // schema grants stay read-write.
    if (hasTable("ORADEV$READ_GRANTS")) {
        Statement s(m_db, QStringLiteral("SELECT SCHEMA, ROLE FROM \"ORADEV$READ_GRANTS\""));
        while (nextRow(s.get()))
            m_schemaRoles[s.text(0)].append(s.text(1));
    }
    if (hasTable("ORADEV$WRITE_GRANTS")) {
        Statement s(m_db, QStringLiteral("SELECT NAME, ROLE FROM \"ORADEV$WRITE_GRANTS\""));
        while (nextRow(s.get()))
            m_tableWriters[s.text(0)].append(s.text(1));
    }
    {
        Statement s(m_db, QStringLiteral("SELECT NAME FROM \"ORADEV$TABLES\""));
        while (nextRow(s.get()))
            m_tables.insert(s.text(0), schemaOf(s.text(0)));
    }
    {
        Statement s(m_db,
                    QStringLiteral("SELECT NAME, KIND, PARAMS, BODY FROM \"ORADEV$ROUTINES\""));
        while (nextRow(s.get())) {
            Routine r;
            r.name = s.text(0);
            r.isFunction = s.text(1) == QLatin1String("F");
            r.parameters = s.text(2).split(QLatin1Char(','), Qt::SkipEmptyParts);
            r.body = s.text(3).split(QChar(0x1e));
            m_routines.insert(r.name, r);
        }
    }
    markStableFunctions();
}

namespace {

// The functions a body calls, lower case. A name inside a string counts as
// well: that only makes the body look less stable than it is.
QSet<QString> calledFunctions(const QString &body)
{
    static const QRegularExpression call(QStringLiteral("([A-Za-z_][A-Za-z0-9_$]*)\\s*\\("));
    QSet<QString> names;
    for (auto it = call.globalMatch(body); it.hasNext();)
        names.insert(it.next().captured(1).toLower());
    return names;
}

} // namespace

void Session::markStableFunctions()
{
    const QSet<QString> &unstable = functionsUnstableInBodies();
    const QSet<QString> &changesSession = functionsChangingTheSession();
    // A function that changes the session's state or language settings could
    // run in the middle of any query and change what the others read: then
    // none is stable.
    bool anyChangesSession = false;
    QHash<QString, QSet<QString>> calls;
    for (const Routine &r : std::as_const(m_routines)) {
        if (!r.isFunction)
            continue;
        const QSet<QString> called = calledFunctions(r.body.join(QLatin1Char(' ')));
        anyChangesSession = anyChangesSession || called.intersects(changesSession);
        calls.insert(r.name, called);
    }
    for (auto it = m_routines.begin(); it != m_routines.end(); ++it)
        it->stable =
            it->isFunction && !anyChangesSession && !calls.value(it.key()).intersects(unstable);
}

void Session::createPrivateTables()
{
    // The main-schema table of the same name only carries the definition;
    // unqualified names resolve to the temp schema first.
    Statement s(m_db, QStringLiteral(
                          "SELECT NAME, COLUMNS FROM \"ORADEV$TABLES\" WHERE SESSION_PRIVATE = 1"));
    QList<QPair<QString, QString>> tables;
    while (nextRow(s.get()))
        tables.append({s.text(0), s.text(1)});
    for (const auto &[name, columns] : tables)
        execute(QStringLiteral("CREATE TEMP TABLE \"%1\" (%2)").arg(name, columns));
}

void Session::setRole(const QString &role, const QString &password)
{
    Statement s(m_db, QStringLiteral("SELECT HASH FROM \"ORADEV$ROLES\" WHERE NAME = ?"));
    const QByteArray name = role.toUtf8();
    sqlite3_bind_text(s.get(), 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
    // A damaged catalog is said as such, not as a role that is not there.
    const int rc = s.ok() ? sqlite3_step(s.get()) : SQLITE_ERROR;
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        throw openError();
    if (rc != SQLITE_ROW || !m_grantedRoles.contains(role))
        throw OraError(1924, QStringLiteral("role '%1' not granted or does not exist").arg(role));
    if (!verifyPassword(password, s.text(0)))
        throw OraError(1979, QStringLiteral("missing or invalid password for role '%1'").arg(role));
    // SET ROLE replaces the enabled set.
    m_enabledRoles = {role};
}

bool Session::isSchemaVisible(const QString &schema) const
{
    if (schema == m_user)
        return true;
    const QStringList roles = m_schemaRoles.value(schema);
    for (const QString &role : roles) {
        if (m_enabledRoles.contains(role))
            return true;
    }
    return false;
}

void Session::checkTableVisible(const QString &qualifiedName) const
{
    const auto it = m_tables.constFind(qualifiedName);
    if (it == m_tables.constEnd() || !isSchemaVisible(it.value()))
        throw OraError(942, QStringLiteral("table or view does not exist"));
}

void Session::checkTableWritable(const QString &qualifiedName) const
{
    checkTableVisible(qualifiedName);
    const QString schema = m_tables.value(qualifiedName);
    if (schema == m_user)
        return;
    const auto enabled = [this](const QStringList &roles) {
        return std::any_of(roles.begin(), roles.end(),
                           [this](const QString &role) { return m_enabledRoles.contains(role); });
    };
    if (!enabled(m_schemaWriters.value(schema)) && !enabled(m_tableWriters.value(qualifiedName)))
        throw OraError(1031, QStringLiteral("insufficient privileges"));
}

bool Session::hasTable(const char *name) const
{
    Statement s(m_db,
                QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?"));
    sqlite3_bind_text(s.get(), 1, name, -1, SQLITE_STATIC);
    return nextRow(s.get());
}

bool Session::isRoutine(const QString &upperDottedName) const
{
    return m_routines.contains(upperDottedName);
}

bool Session::isStableFunction(const QString &upperDottedName) const
{
    const auto it = m_routines.constFind(upperDottedName);
    return it != m_routines.constEnd() && it->stable;
}

const Routine &Session::routine(const QString &upperDottedName, bool wantFunction) const
{
    const auto it = m_routines.constFind(upperDottedName);
    if (it == m_routines.constEnd() || it->isFunction != wantFunction ||
        !isSchemaVisible(schemaOf(upperDottedName))) {
        if (wantFunction)
            throw OraError(904, QStringLiteral("\"%1\": invalid identifier").arg(upperDottedName));
        throw OraError(
            6550, QStringLiteral("line 1, column 7:\nPLS-00201: identifier '%1' must be declared")
                      .arg(upperDottedName));
    }
    return it.value();
}

void Session::runProcedure(const Routine &routine, const QVariantList &arguments)
{
    if (arguments.size() != routine.parameters.size())
        throw OraError(6550,
                       QStringLiteral("line 1, column 7:\nPLS-00306: wrong number or types of "
                                      "arguments in call to '%1'")
                           .arg(routine.name.section(QLatin1Char('.'), -1)));
    QHash<QString, QVariant> values;
    for (int i = 0; i < arguments.size(); ++i)
        values.insert(routine.parameters.at(i), arguments.at(i));
    for (const QString &statement : routine.body)
        execute(statement, values);
}

void Session::setNls(const QString &name, const QString &value)
{
    const QString key = name.toUpper();
    if (key == QLatin1String("NLS_NUMERIC_CHARACTERS")) {
        if (value.size() != 2 || value.at(0) == value.at(1) || value.at(0).isDigit() ||
            value.at(1).isDigit())
            throw OraError(
                12705,
                QStringLiteral("Cannot access NLS data files or invalid environment specified"));
        // Only the decimal character is read: nothing writes group separators.
        m_textRules.decimal = value.at(0);
    } else if (key == QLatin1String("NLS_DATE_FORMAT")) {
        m_dateFormat = value;
    } else {
        throw OraError(922, QStringLiteral("missing or invalid option"));
    }
}

const QList<ColumnDefinition> &Session::columnsOf(const QString &qualifiedName)
{
    if (const auto it = m_columns.constFind(qualifiedName); it != m_columns.constEnd())
        return *it;
    QList<ColumnDefinition> columns;
    QString name = qualifiedName;
    Statement s(
        m_db,
        QStringLiteral("PRAGMA table_info(\"%1\")").arg(name.replace(u'"', QLatin1String("\"\""))));
    while (s.ok() && sqlite3_step(s.get()) == SQLITE_ROW)
        columns.append({s.text(1), s.text(2)});
    if (columns.isEmpty())
        throw OraError(942, QStringLiteral("table or view does not exist"));
    return *m_columns.insert(qualifiedName, columns);
}

QDateTime Session::now() const
{
    QDateTime t = m_clock;
    if (!t.isValid()) {
        t = QDateTime::currentDateTime();
        // A server clock set apart from the computer's, for tests of the difference.
        StatementPtr stmt;
        if (prepareStatement(m_db, "SELECT OFFSET_SECONDS FROM \"ORADEV$CLOCK\"", -1, stmt) ==
                SQLITE_OK &&
            stmt && sqlite3_step(stmt.get()) == SQLITE_ROW)
            t = t.addSecs(sqlite3_column_int64(stmt.get(), 0));
    }
    // The server's clock counts whole seconds.
    t.setTime(QTime(t.time().hour(), t.time().minute(), t.time().second()));
    return t;
}

void Session::checkLink()
{
    if (m_lost)
        throw OraError(3114, QStringLiteral("not connected to ORACLE"));
    if (m_failNext) {
        m_failNext = false;
        m_lost = true;
        throw OraError(3113, QStringLiteral("end-of-file on communication channel"));
    }
}

void Session::execute(const QString &sql, const QHash<QString, QVariant> &values)
{
    Statement s(m_db, sql);
    if (!s.ok())
        throw lastError();
    const int count = sqlite3_bind_parameter_count(s.get());
    for (int i = 1; i <= count; ++i) {
        const char *raw = sqlite3_bind_parameter_name(s.get(), i);
        const QString name = raw ? QString::fromUtf8(raw + 1).toUpper() : QString();
        bindValue(s.get(), i, values.value(name));
    }
    int rc;
    while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE)
        throw lastError();
}

FunctionCall &Session::functionCall(const Routine &function)
{
    std::unique_ptr<FunctionCall> &call = m_calls[&function];
    if (!call) {
        call = std::make_unique<FunctionCall>();
        call->routine = &function;
        call->sql = QByteArray("SELECT ") + function.body.value(0).toUtf8();
    }
    return *call;
}

StatementPtr Session::takeStatement(FunctionCall &call)
{
    if (call.idle)
        return std::move(call.idle);
    StatementPtr stmt;
    if (prepareStatement(m_db, call.sql.constData(), int(call.sql.size()), stmt) != SQLITE_OK ||
        !stmt)
        throw lastError();
    if (call.argumentOf.empty()) {
        const int count = sqlite3_bind_parameter_count(stmt.get());
        call.argumentOf.assign(size_t(count) + 1, -1);
        for (int i = 1; i <= count; ++i) {
            const char *raw = sqlite3_bind_parameter_name(stmt.get(), i);
            if (raw)
                call.argumentOf[size_t(i)] =
                    int(call.routine->parameters.indexOf(QString::fromUtf8(raw + 1).toUpper()));
        }
    }
    return stmt;
}

void Session::giveBack(FunctionCall &call, StatementPtr stmt)
{
    sqlite3_reset(stmt.get());
    sqlite3_clear_bindings(stmt.get());
    // One kept per function; a second, of a nested call, is finalized.
    if (!call.idle)
        call.idle = std::move(stmt);
}

OraError Session::lastError() const
{
    // Oracle's word for a lack of memory, which the module says in Portuguese.
    if (sqlite3_errcode(m_db) == SQLITE_NOMEM)
        return OraError(4030, QStringLiteral("out of process memory when trying to allocate memory "
                                             "for the statement"));
    // A full disk is most likely a large sort's temporary files: the place
    // they go is named, or the database's own file.
    if (sqlite3_errcode(m_db) == SQLITE_FULL) {
        const QByteArray folder =
            qgetenv("SQLITE_TMPDIR").isEmpty() ? qgetenv("TMPDIR") : qgetenv("SQLITE_TMPDIR");
        return OraError(1652, QStringLiteral("unable to extend temp segment: the disk is full "
                                             "(the sorts' temporary files in \"%1\", or the "
                                             "database file \"%2\")")
                                  .arg(folder.isEmpty() ? QStringLiteral("/var/tmp or /tmp")
                                                        : QFile::decodeName(folder),
                                       m_file));
    }
    const QString message = QString::fromUtf8(sqlite3_errmsg(m_db));
    static const QRegularExpression ora(QStringLiteral("^ORA-(\\d{5}): (.*)$"),
                                        QRegularExpression::DotMatchesEverythingOption);
    if (const auto m = ora.match(message); m.hasMatch())
        return OraError(m.captured(1).toInt(), m.captured(2));
    if (message.startsWith(QLatin1String("no such column: ")))
        return OraError(
            904, QStringLiteral("\"%1\": invalid identifier").arg(message.mid(16).toUpper()));
    if (message.startsWith(QLatin1String("no such table"))) {
        // Tables that were there at log-on and are gone: the file changed
        // under the session (emptied, its tables dropped), which the bare
        // ORA-00942 would leave the user to guess.
        if (schemaVersion() != m_schemaAtLogon)
            return OraError(942, QStringLiteral("table or view does not exist: the database file "
                                                "\"%1\" changed while this session had it open "
                                                "(its tables were dropped or the file emptied)")
                                     .arg(m_file));
        return OraError(942, QStringLiteral("table or view does not exist"));
    }
    if (message.startsWith(QLatin1String("UNIQUE constraint failed")))
        return OraError(1, QStringLiteral("unique constraint violated"));
    if (message.startsWith(QLatin1String("NOT NULL constraint failed: ")))
        return OraError(1400, QStringLiteral("cannot insert NULL into (%1)").arg(message.mid(28)));
    if (message.startsWith(QLatin1String("ambiguous column name: ")))
        return OraError(918, QStringLiteral("column ambiguously defined"));
    if (message.contains(QLatin1String("database is locked")))
        return OraError(
            54,
            QStringLiteral("resource busy and acquire with NOWAIT specified or timeout expired"));
    return OraError(600, QStringLiteral("internal error code, arguments: [%1]").arg(message));
}

} // namespace oradev
