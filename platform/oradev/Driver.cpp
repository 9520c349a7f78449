/*
 * Implements a Qt SQL driver that takes Oracle SQL and runs it on SQLite. Driver holds the session
 * and a cache of translated statements; Result::prepare translates, checks access and compiles,
 * and exec binds and runs by the kind of statement. Query rows are collected in m_rows, or stepped
 * one at a time for a forward-only reader, and value() converts cells as they are read. OraError
 * is the error path throughout: open, prepare and exec catch it and set the Qt error. A generation
 * number tells a Result that the driver was reopened, so that it compiles its statement again.
 */
#include "Driver.h"
#include "Number.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlField>
#include <algorithm>
#include <cmath>
#include <sqlite3.h>

// sqlite3 is an incomplete type here; these declarations let its pointer travel in a QVariant, as
// handle() needs.
Q_DECLARE_OPAQUE_POINTER(sqlite3 *)
Q_DECLARE_METATYPE(sqlite3 *)

namespace oradev {

// The type codes below take the name Number.
using Decimal = Number;

namespace {

// Oracle's type codes, as Qt's Oracle driver reports them in QSqlField::typeID().
enum OracleType
{
    Varchar2 = 1,
    Number = 2,
    Date = 12,
    Clob = 112,
    Blob = 113,
    Char = 96,
    Timestamp = 180
};

struct ColumnType
{
    // The defaults describe a VARCHAR2(4000), which is what a declaration that cannot be parsed
    // and a column without any type clue become.
    int code = Varchar2;
    int precision = 4000; // length for texts
    int scale = 0;
};

// "NUMBER(10,2)" gives precision 10 and scale 2, "NUMBER(5)" precision 5 and scale 0, and "CHAR"
// length 1. Types not listed are reported as VARCHAR2.
ColumnType parseDeclaredType(const char *declared)
{
    static const QRegularExpression re(
        QStringLiteral(
            "^\\s*([A-Z0-9_ "
            "]+?)\\s*(?:\\(\\s*(\\d+)\\s*(?:[A-Z]*\\s*)?(?:,\\s*(-?\\d+)\\s*)?\\))?\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    ColumnType t;
    const auto m = re.match(QString::fromUtf8(declared));
    if (!m.hasMatch())
        return t;
    const QString base = m.captured(1).toUpper();
    const bool hasPrecision = m.capturedLength(2) > 0;
    if (base == QLatin1String("NUMBER") || base == QLatin1String("NUMERIC") ||
        base == QLatin1String("DECIMAL")) {
        t.code = Number;
        t.precision = hasPrecision ? m.captured(2).toInt() : 0;
        // NUMBER(5) leaves the third group empty, which toInt reads as 0. Without a size the scale
        // is -127; numberOf takes a negative scale as no scale at all.
        t.scale = hasPrecision ? m.captured(3).toInt() : -127;
    } else if (base == QLatin1String("INTEGER") || base == QLatin1String("INT") ||
               base == QLatin1String("SMALLINT")) {
        t.code = Number;
        t.precision = 38;
        t.scale = 0;
    } else if (base == QLatin1String("FLOAT") || base == QLatin1String("REAL") ||
               base == QLatin1String("DOUBLE PRECISION")) {
        t.code = Number;
        t.precision = 0;
        t.scale = -127;
    } else if (base == QLatin1String("DATE")) {
        t.code = Date;
    } else if (base.startsWith(QLatin1String("TIMESTAMP"))) {
        // A prefix test, so that "TIMESTAMP WITH TIME ZONE" counts as well.
        t.code = Timestamp;
    } else if (base == QLatin1String("BLOB") || base == QLatin1String("RAW") ||
               base == QLatin1String("LONG RAW")) {
        t.code = Blob;
    } else if (base == QLatin1String("CLOB") || base == QLatin1String("NCLOB")) {
        t.code = Clob;
    } else if (base == QLatin1String("CHAR") || base == QLatin1String("NCHAR")) {
        t.code = Char;
        t.precision = hasPrecision ? m.captured(2).toInt() : 1;
    } else {
        t.precision = hasPrecision ? m.captured(2).toInt() : 4000;
    }
    return t;
}

// A hinted number has no known size, so it is described like a plain NUMBER. Hints other than
// number and date keep the text default.
ColumnType typeFromHint(TypeHint hint)
{
    ColumnType t;
    switch (hint) {
    case TypeHint::Number:
        t.code = Number;
        t.precision = 0;
        t.scale = -127;
        break;
    case TypeHint::Date:
        t.code = Date;
        break;
    default:
        break;
    }
    return t;
}

// 18 digits always fit a qlonglong, whose largest value has 19. NUMBER(10) is therefore LongLong,
// while NUMBER(10,2) and a plain NUMBER are Double. This is the column's described type; numberOf
// may still return a qlonglong for a whole value in a Double column.
QMetaType metaTypeFor(const ColumnType &t)
{
    switch (t.code) {
    case Number:
        return QMetaType(t.scale == 0 && t.precision > 0 && t.precision <= 18 ? QMetaType::LongLong
                                                                              : QMetaType::Double);
    case Date:
    case Timestamp:
        return QMetaType(QMetaType::QDateTime);
    case Blob:
        return QMetaType(QMetaType::QByteArray);
    default:
        return QMetaType(QMetaType::QString);
    }
}

// Decimal text of a stored REAL: rounded to the scale when the column has
// one, else the decimal it stands for (the double's shortest text, as the
// driver's arithmetic keeps numbers), never in exponent form.
QString decimalText(double value, int scale)
{
    // Infinity and NaN have no decimal digits, so they must leave before the conversion to
    // Decimal.
    if (!std::isfinite(value))
        return QString::number(value);
    if (scale >= 0)
        return QString::number(value, 'f', scale);
    return QString::fromStdString(Decimal::fromDouble(value)->plainText());
}

// 'YYYY-MM-DD HH:MM:SS' or 'YYYY-MM-DD' as stored. A report reads the same
// few days over and over, and a local date-time costs a time-zone lookup, so
// recent ones are remembered.
QDateTime dateTimeFromText(const QString &text)
{
    static QHash<QString, QDateTime> recent;
    if (const auto it = recent.constFind(text); it != recent.constEnd())
        return it.value();
    // Stays invalid when the text is no date. That outcome is remembered too, and callers then
    // fall back to the text itself.
    QDateTime dt;
    if (text.size() == 19 || text.size() == 10) {
        // Reads digits by position: in "2024-03-07 14:05:09" the hour is the two characters from
        // 11. The separators are not part of what it reads, which is why the dashes are tested
        // below.
        const auto number = [&](int from, int length) {
            return QStringView(text).mid(from, length).toInt();
        };
        const QDate date(number(0, 4), number(5, 2), number(8, 2));
        const QTime time =
            text.size() == 19 ? QTime(number(11, 2), number(14, 2), number(17, 2)) : QTime(0, 0);
        if (date.isValid() && time.isValid() && text.at(4) == QLatin1Char('-') &&
            text.at(7) == QLatin1Char('-'))
            dt = QDateTime(date, time);
    }
    // Dropping everything at once keeps the cache bounded without tracking which entries are old.
    if (recent.size() > 4096)
        recent.clear();
    recent.insert(text, dt);
    return dt;
}

// A REAL is the decimal its shortest text writes (or rounded to the
// column's scale), as the server would have it.
QVariant numberOf(double d, const QSqlField &field, QSql::NumericalPrecisionPolicy policy)
{
    // The field's precision() carries the column's scale, as describe() sets it. With scale 2,
    // 12.5 becomes "12.50"; with scale 0 or below, the shortest decimal text is used.
    const QString text = decimalText(d, field.precision() > 0 ? field.precision() : -1);
    if (policy == QSql::HighPrecision)
        return text;
    const double rounded = text.toDouble();
    // A whole value in a column without a scale is returned as an integer, so 3.0 reads as 3. The
    // limit lies just below 2^53, up to which a double holds every integer exactly.
    if (field.precision() <= 0 && rounded == std::trunc(rounded) && std::fabs(rounded) < 9e15)
        return QVariant(qlonglong(rounded));
    return QVariant(rounded);
}

// A decimal of the driver's arithmetic kept as a BLOB.
bool isNumber(const QVariant &raw)
{
    const QByteArray bytes = raw.toByteArray();
    return Decimal::fromBlob(bytes.constData(), int(bytes.size())).has_value();
}

// The general path for a raw cell, used by value() for what it does not handle itself. A value
// that does not suit the column's type, such as the text "abc" in a NUMBER column, is returned as
// it is instead of being lost.
QVariant convert(const QVariant &raw, const QSqlField &field, QSql::NumericalPrecisionPolicy policy)
{
    if (raw.isNull())
        return QVariant(field.metaType());
    switch (field.typeID()) {
    case Number: {
        if (raw.typeId() == QMetaType::QString) {
            bool ok = false;
            const double d = raw.toString().toDouble(&ok);
            if (!ok)
                return raw;
            // The call repeats only once: the value is a double now and goes to numberOf.
            return convert(QVariant(d), field, policy);
        }
        if (raw.typeId() == QMetaType::Double)
            return numberOf(raw.toDouble(), field, policy);
        if (raw.typeId() == QMetaType::QByteArray) {
            const QByteArray bytes = raw.toByteArray();
            // A BLOB that is no number of the driver's arithmetic falls through to the lines
            // below.
            if (const auto n = Decimal::fromBlob(bytes.constData(), int(bytes.size()))) {
                if (policy == QSql::HighPrecision)
                    return QString::fromStdString(n->plainText());
                return QVariant(n->toDouble());
            }
        }
        // Whole numbers are exact as they are, whatever the policy.
        if (policy == QSql::HighPrecision && raw.typeId() != QMetaType::LongLong)
            return raw.toString();
        return raw;
    }
    case Date:
    case Timestamp: {
        const QDateTime dt = dateTimeFromText(raw.toString());
        return dt.isValid() ? QVariant(dt) : raw;
    }
    case Blob:
        return raw.toByteArray();
    default:
        return raw.typeId() == QMetaType::QString ? raw : QVariant(raw.toString());
    }
}

} // namespace

Driver::Driver(QObject *parent) : QSqlDriver(parent) {}

Driver::~Driver() = default;

// Transactions is not among the features, so QSqlDatabase::transaction() returns false with this
// driver.
bool Driver::hasFeature(DriverFeature feature) const
{
    switch (feature) {
    case QuerySize:
    case BLOB:
    case Unicode:
    case PreparedQueries:
    case NamedPlaceholders:
    case PositionalPlaceholders:
    case LowPrecisionNumbers:
        return true;
    default:
        return false;
    }
}

bool Driver::open(const QString &db, const QString &user, const QString &password, const QString &,
                  int, const QString &options)
{
    if (isOpen())
        close();
    // The wait can be set in the connect options, as in "ORADEV_BUSY_WAIT_MS=500". Options with
    // another name, text that is no number and negative values are skipped and leave the value set
    // so far.
    int busyWait = Session::BusyWaitMilliseconds;
    for (const QString &option : options.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString name = option.section(QLatin1Char('='), 0, 0).trimmed();
        bool ok = false;
        const int value = option.section(QLatin1Char('='), 1).trimmed().toInt(&ok);
        if (name == QLatin1String("ORADEV_BUSY_WAIT_MS") && ok && value >= 0)
            busyWait = value;
    }
    try {
        // The Session constructor throws when it cannot connect; m_session is then still empty,
        // since an earlier session was closed above.
        m_session = std::make_unique<Session>(db, user, password, busyWait);
        // A Result prepared on an earlier session holds an older number and compiles its statement
        // again in exec. The translations go as well, because they were made with the earlier
        // session's routines.
        ++m_generation;
        m_translations.clear();
        setOpen(true);
        setOpenError(false);
        return true;
    } catch (const OraError &e) {
        setLastError(QSqlError(QString(), e.message(), QSqlError::ConnectionError,
                               QString::number(e.code())));
        setOpenError(true);
        return false;
    }
}

// From here on session() throws 3114, so a Result that outlives the connection fails in exec with
// that error.
void Driver::close()
{
    m_session.reset();
    m_translations.clear();
    setOpen(false);
    setOpenError(false);
}

QSqlResult *Driver::createResult() const
{
    return new Result(this);
}

// Doubles each quote inside the name: A"B becomes "A""B". Letter case is left alone.
QString Driver::escapeIdentifier(const QString &identifier, IdentifierType) const
{
    QString escaped = identifier;
    escaped.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

QVariant Driver::handle() const
{
    // The session keeps ownership of the connection, so the pointer is good only until close().
    return m_session ? QVariant::fromValue(m_session->handle()) : QVariant();
}

Session &Driver::session() const
{
    if (!m_session)
        throw OraError(3114, QStringLiteral("not connected to ORACLE"));
    return *m_session;
}

bool Driver::setSessionClock(const QDateTime &now)
{
    if (!m_session)
        return false;
    m_session->setClock(now);
    return true;
}

bool Driver::failNextStatementAsLostLink()
{
    if (!m_session)
        return false;
    m_session->failNextAsLostLink();
    return true;
}

// The returned reference points into the cache, and a later call may move or clear it. A caller
// that needs the translation for longer has to copy it, as Result::prepare does.
const Translation &Driver::translate(const QString &sql) const
{
    auto it = m_translations.constFind(sql);
    if (it != m_translations.constEnd())
        return it.value();
    Session &s = session();
    // The callbacks ask the session which names are routines, so the outcome depends on the
    // session as well as on the text.
    Translation t = oradev::translate(
        sql, [&s](const QString &name) { return s.isRoutine(name); },
        [&s](const QString &name) { return s.isStableFunction(name); });
    if (m_translations.size() >= 512)
        m_translations.clear();
    return m_translations.insert(sql, std::move(t)).value();
}

Result::Result(const Driver *driver) : QSqlResult(driver) {}

Result::~Result()
{
    finalize();
}

// Clears m_stepping along with the statement, since endRows() takes that flag to mean there is a
// statement to reset.
void Result::finalize()
{
    m_stmt.reset();
    m_stepping = false;
}

// Returns false so that callers can report an error and leave in one line.
bool Result::fail(const OraError &e)
{
    setLastError(
        QSqlError(QString(), e.message(), QSqlError::StatementError, QString::number(e.code())));
    setActive(false);
    return false;
}

// Qt's own placeholder parsing knows neither Oracle's comments nor
// case-insensitive names: the translation finds the bind variables instead.
bool Result::savePrepare(const QString &sql)
{
    return prepare(sql);
}

// Starts over: rows, columns and bound values of the previous statement go, so values must be
// bound after this call.
bool Result::prepare(const QString &sql)
{
    finalize();
    m_rows.clear();
    m_record.clear();
    m_named.clear();
    m_positional.clear();
    setActive(false);
    setAt(QSql::BeforeFirstRow);
    setQuery(sql);
    // A failure is kept, and exec() then reports the same error instead of running the previous
    // statement's translation.
    m_prepareError.reset();
    try {
        Session &session = driver()->session();
        session.checkLink();
        m_translation = driver()->translate(sql);
        // Access is checked before SQLite compiles the statement, so a refused table gives the
        // session's error and not one from SQLite's parser.
        for (const QString &table : std::as_const(m_translation.tables))
            session.checkTableVisible(table);
        if (m_translation.kind == Translation::Kind::Dml)
            session.checkTableWritable(m_translation.target);
        prepareStatement();
        return true;
    } catch (const OraError &e) {
        m_prepareError = e;
        return fail(e);
    }
}

// Compiles the saved translation. exec() calls it too after the driver was reopened, because the
// old statement belonged to the closed connection.
void Result::prepareStatement()
{
    finalize();
    Session &session = driver()->session();
    m_generation = driver()->generation();
    // A block compiles its calls one by one in runBlock, and SET ROLE needs no SQL, so m_stmt
    // stays empty for both.
    if (m_translation.kind != Translation::Kind::Query &&
        m_translation.kind != Translation::Kind::Dml)
        return;
    const QByteArray text = m_translation.sqlite.toUtf8();
    // The namespace is needed: inside this class the plain name finds the member function.
    if (oradev::prepareStatement(session.handle(), text.constData(), int(text.size()), m_stmt) !=
        SQLITE_OK)
        throw session.lastError();
}

void Result::bindValue(int pos, const QVariant &value, QSql::ParamType)
{
    // Positions count from 0 and may arrive in any order; a gap holds an invalid QVariant until it
    // is filled.
    if (pos >= m_positional.size())
        m_positional.resize(pos + 1);
    m_positional[pos] = value;
}

void Result::bindValue(const QString &placeholder, const QVariant &value, QSql::ParamType)
{
    // ":id" and "id" are both stored as "ID", the form in which bindAll looks names up.
    QString name = placeholder.startsWith(QLatin1Char(':')) ? placeholder.mid(1) : placeholder;
    m_named.insert(name.toUpper(), value);
}

// Fills each parameter of a statement by name first, then by position. With translated binds A and
// B and two positional values, :B takes the second. Bound names the statement does not use are
// ignored, which lets runBlock use this for calls that each mention only some of the binds.
void Result::bindAll(sqlite3_stmt *stmt)
{
    const int count = sqlite3_bind_parameter_count(stmt);
    for (int i = 1; i <= count; ++i) {
        const char *raw = sqlite3_bind_parameter_name(stmt, i);
        // SQLite returns the name with its prefix character, which is skipped. A name used several
        // times is one parameter to SQLite and is bound once.
        const QString name = raw ? QString::fromUtf8(raw + 1) : QString();
        auto it = m_named.constFind(name);
        if (it != m_named.constEnd()) {
            oradev::bindValue(stmt, i, it.value());
            continue;
        }
        const qsizetype position = m_translation.binds.indexOf(name);
        if (position >= 0 && position < m_positional.size()) {
            oradev::bindValue(stmt, i, m_positional.at(position));
            continue;
        }
        throw OraError(1008, QStringLiteral("not all variables bound"));
    }
}

bool Result::reset(const QString &sql)
{
    return prepare(sql) && exec();
}

bool Result::exec()
{
    if (m_prepareError)
        return fail(*m_prepareError);
    // An earlier run may still be stepping; its statement is released before its rows are cleared.
    endRows();
    m_rows.clear();
    m_affected = 0;
    setAt(QSql::BeforeFirstRow);
    try {
        Session &session = driver()->session();
        session.checkLink();
        if (m_generation != driver()->generation())
            prepareStatement();
        switch (m_translation.kind) {
        case Translation::Kind::Query:
            runQuery();
            break;
        case Translation::Kind::Dml:
            runDml();
            break;
        case Translation::Kind::Block:
            runBlock();
            break;
        case Translation::Kind::SetRole:
            session.setRole(m_translation.role, m_translation.rolePassword);
            setSelect(false);
            break;
        }
        setLastError(QSqlError());
        setActive(true);
        return true;
    } catch (const OraError &e) {
        return fail(e);
    }
}

void Result::runQuery()
{
    Session &session = driver()->session();
    // SQLite refuses to bind to a statement that is in the middle of a run, so the reset comes
    // first. A reset keeps the old values, hence the separate clearing.
    sqlite3_reset(m_stmt.get());
    sqlite3_clear_bindings(m_stmt.get());
    bindAll(m_stmt.get());
    const int columns = sqlite3_column_count(m_stmt.get());
    m_rows.start(columns);
    // A forward-only reader gets the rows as SQLite makes them, so the result
    // is never held whole. The first row is made now, since that is where a
    // sorting statement does its work and meets its errors; so are the rows
    // up to the first value of each column whose type only the data tells.
    std::vector<int> untyped;
    const bool hints = hintsUsable();
    for (int c = 0; c < columns; ++c) {
        if (!typedWithoutData(c, hints))
            untyped.push_back(c);
    }
    const bool forwardOnly = isForwardOnly();
    m_stepping = false;
    int rc;
    while ((rc = sqlite3_step(m_stmt.get())) == SQLITE_ROW) {
        m_rows.append(m_stmt.get());
        const int row = m_rows.rowCount() - 1;
        // A column leaves the list at its first value that is not null. One that holds only nulls
        // never leaves, and then even a forward-only query reads all its rows here.
        std::erase_if(untyped, [&](int c) { return m_rows.cell(row, c).type != SQLITE_NULL; });
        if (forwardOnly && untyped.empty()) {
            m_stepping = true;
            break;
        }
    }
    if (!m_stepping && rc != SQLITE_DONE) {
        // The error is copied before the reset, which may change what the connection reports.
        const OraError e = session.lastError();
        m_rows.clear();
        sqlite3_reset(m_stmt.get());
        throw e;
    }
    // Has to follow the loop, because it looks through the collected rows for the type of columns
    // that have no other clue.
    describe();
    // Values are converted as they are read, once each.
    m_policy = numericalPrecisionPolicy();
    m_fields.clear();
    for (int c = 0; c < m_record.count(); ++c)
        m_fields.push_back(m_record.field(c));
    // One list of converted dates per column, filled by value().
    m_dates.assign(m_fields.size(), {});
    m_datesGeneration = m_rows.textGeneration();
    // A query that has run to its end gives up its read lock now; a stepping one keeps it until
    // endRows().
    if (!m_stepping)
        sqlite3_reset(m_stmt.get());
    setSelect(true);
}

// The next row of a forward-only reader that has passed all before it.
bool Result::stepPassing()
{
    const int rc = sqlite3_step(m_stmt.get());
    if (rc == SQLITE_ROW) {
        m_rows.appendPassing(m_stmt.get());
        return true;
    }
    // An error in mid-read looks to the reader like the end of the rows; only lastError() tells
    // the two apart.
    if (rc != SQLITE_DONE) {
        const OraError e = driver()->session().lastError();
        setLastError(QSqlError(QString(), e.message(), QSqlError::StatementError,
                               QString::number(e.code())));
    }
    endRows();
    return false;
}

// Lets SQLite go of the statement's sorts and read lock.
void Result::endRows()
{
    // Does nothing unless rows are being stepped, so it can be called at any time, even without a
    // statement.
    if (m_stepping) {
        m_stepping = false;
        sqlite3_reset(m_stmt.get());
    }
}

// A column's type comes from its declaration or the translation's hint;
// only for the others must the data tell.
bool Result::typedWithoutData(int column, bool hints) const
{
    // SQLite knows a declared type only for plain column references and gives null for
    // expressions. The hint list may be indexed only when hints is true, since its length can
    // differ otherwise.
    return sqlite3_column_decltype(m_stmt.get(), column) ||
           (hints && m_translation.columns.at(column).hint != TypeHint::Unknown);
}

bool Result::hintsUsable() const
{
    // Hints line up with the columns only when no star stands for several.
    bool usable = m_translation.columns.size() == sqlite3_column_count(m_stmt.get());
    for (const OutputColumn &c : std::as_const(m_translation.columns))
        usable = usable && !c.name.isEmpty();
    return usable;
}

// Answers the common cells directly and leaves the rest to convert(). Integers in NUMBER columns
// come back exactly, whatever the precision policy.
QVariant Result::value(int row, int column)
{
    const FetchedRows::Cell &cell = m_rows.cell(row, column);
    const QSqlField &field = m_fields[size_t(column)];
    if (cell.type == SQLITE_NULL)
        return QVariant(field.metaType());
    switch (field.typeID()) {
    // Written with its enum because the plain name would be ambiguous here with the class Number.
    case OracleType::Number:
        if (cell.type == SQLITE_INTEGER)
            return QVariant(qlonglong(cell.integer));
        if (cell.type == SQLITE_FLOAT)
            return numberOf(cell.real, field, m_policy);
        break;
    case Date:
    case Timestamp:
        if (cell.type == SQLITE_TEXT) {
            // Dates are remembered by the index of their text. A new text generation means an
            // index may stand for another text, so the converted dates must go first.
            if (m_datesGeneration != m_rows.textGeneration()) {
                for (std::vector<QVariant> &dates : m_dates)
                    dates.clear();
                m_datesGeneration = m_rows.textGeneration();
            }
            std::vector<QVariant> &dates = m_dates[size_t(column)];
            if (size_t(cell.index) >= dates.size())
                dates.resize(size_t(cell.index) + 1);
            QVariant &date = dates[size_t(cell.index)];
            // An invalid QVariant marks a text not converted yet. A text that is no date is stored
            // as a text, so it is not parsed again either.
            if (!date.isValid()) {
                const QString &text = m_rows.text(column, cell.index);
                const QDateTime dt = dateTimeFromText(text);
                date = dt.isValid() ? QVariant(dt) : QVariant(text);
            }
            return date;
        }
        break;
    case Blob:
    case Clob:
        break;
    default:
        if (cell.type == SQLITE_TEXT)
            return QVariant(m_rows.text(column, cell.index));
        break;
    }
    return convert(m_rows.raw(row, column), field, m_policy);
}

// Looks for a column's type in its declaration, then in the translation's hint, then in the first
// value that is not null. A column of nulls only, or a query without rows and clues, ends up as
// VARCHAR2(4000).
void Result::describe()
{
    m_record.clear();
    const int columns = sqlite3_column_count(m_stmt.get());
    const bool hints = hintsUsable();
    for (int c = 0; c < columns; ++c) {
        ColumnType type;
        if (const char *declared = sqlite3_column_decltype(m_stmt.get(), c)) {
            type = parseDeclaredType(declared);
        } else if (hints && m_translation.columns.at(c).hint != TypeHint::Unknown) {
            type = typeFromHint(m_translation.columns.at(c).hint);
        } else {
            // Only the data can tell: the first value that is not null decides.
            for (int row = 0; row < m_rows.rowCount(); ++row) {
                const int sqliteType = m_rows.cell(row, c).type;
                if (sqliteType == SQLITE_NULL)
                    continue;
                if (sqliteType == SQLITE_INTEGER || sqliteType == SQLITE_FLOAT)
                    type = typeFromHint(TypeHint::Number);
                else if (sqliteType == SQLITE_BLOB && isNumber(m_rows.raw(row, c)))
                    type = typeFromHint(TypeHint::Number);
                else if (sqliteType == SQLITE_BLOB)
                    type.code = Blob;
                break;
            }
        }
        QSqlField field(QString::fromUtf8(sqlite3_column_name(m_stmt.get(), c)), metaTypeFor(type));
        // The field follows the layout that sourceTypeOf describes for Oracle metadata: type code
        // in typeID(), precision in length() and scale in precision(). numberOf and convert read
        // it the same way.
        field.setSqlType(type.code);
        field.setLength(type.code == Date ? 7 : type.precision);
        field.setPrecision(type.code == OracleType::Number ? type.scale : 0);
        field.setReadOnly(true);
        m_record.append(field);
    }
}

void Result::runDml()
{
    Session &session = driver()->session();
    sqlite3_reset(m_stmt.get());
    sqlite3_clear_bindings(m_stmt.get());
    bindAll(m_stmt.get());
    const int rc = sqlite3_step(m_stmt.get());
    // One step carries out the whole change, and a statement that also returns a row has succeeded
    // as well.
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
        const OraError e = session.lastError();
        sqlite3_reset(m_stmt.get());
        throw e;
    }
    // The count belongs to the connection, so it is read before another statement can change it.
    m_affected = sqlite3_changes(session.handle());
    sqlite3_reset(m_stmt.get());
    setSelect(false);
}

// Runs the calls in the order written; an error stops those after it. SQLite works out the
// arguments as a SELECT list, so they may be expressions: (:A, 1+2) is run as SELECT :A, 1+2 and
// its single row holds the arguments.
void Result::runBlock()
{
    Session &session = driver()->session();
    for (const BlockCall &call : std::as_const(m_translation.calls)) {
        const Routine &routine = session.routine(call.routine, false);
        QVariantList arguments;
        if (!call.argumentsSql.isEmpty()) {
            const QByteArray text =
                ("SELECT " + call.argumentsSql.join(QStringLiteral(", "))).toUtf8();
            StatementPtr stmt;
            if (oradev::prepareStatement(session.handle(), text.constData(), int(text.size()),
                                         stmt) != SQLITE_OK)
                throw session.lastError();
            bindAll(stmt.get());
            if (sqlite3_step(stmt.get()) != SQLITE_ROW)
                throw session.lastError();
            for (int c = 0; c < sqlite3_column_count(stmt.get()); ++c)
                arguments.append(columnValue(stmt.get(), c));
        }
        session.runProcedure(routine, arguments);
    }
    setSelect(false);
}

QVariant Result::data(int column)
{
    // A position outside the rows gives an invalid QVariant, while a null in the data gives a null
    // of the column's type.
    if (at() < 0 || at() >= m_rows.rowCount() || column < 0 || column >= m_rows.columnCount())
        return QVariant();
    return value(at(), column);
}

bool Result::isNull(int column)
{
    if (at() < 0 || at() >= m_rows.rowCount() || column < 0 || column >= m_rows.columnCount())
        return true;
    return m_rows.cell(at(), column).type == SQLITE_NULL;
}

bool Result::fetch(int row)
{
    if (row < 0)
        return false;
    // Only a forward-only reader steps; a skip forward passes the rows between.
    while (m_stepping && row >= m_rows.rowCount() && stepPassing()) {
    }
    // Reached past the last row, and also when a step failed, in which case the error has been
    // set.
    if (row >= m_rows.rowCount())
        return false;
    // A forward-only reader never comes back: the rows it has passed go.
    if (isForwardOnly())
        m_rows.releaseBefore(row);
    setAt(row);
    return true;
}

bool Result::fetchFirst()
{
    return fetch(0);
}

bool Result::fetchLast()
{
    // A forward-only reader has to make all remaining rows first. An empty result then asks for
    // row -1, which fetch turns down.
    while (m_stepping && stepPassing()) {
    }
    return fetch(m_rows.rowCount() - 1);
}

int Result::size()
{
    // Not known until a stepping reader has made every row.
    if (!isSelect() || m_stepping)
        return -1;
    return m_rows.rowCount();
}

// exec() sets this to 0 first, so it is also 0 after a query.
int Result::numRowsAffected()
{
    return m_affected;
}

QSqlRecord Result::record() const
{
    return m_record;
}

// Frees the rows and the read lock but keeps the compiled statement, so the query can be executed
// again without a new prepare.
void Result::detachFromResultSet()
{
    endRows();
    m_rows.clear();
}

} // namespace oradev
