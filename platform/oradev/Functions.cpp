#include "Number.h"
#include "Session.h"
#include "SqlFunctions.h"

#include <QByteArray>
#include <QLocale>
#include <QRegularExpression>
#include <QVarLengthArray>
#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>
#include <sqlite3.h>
#include <vector>

namespace oradev {

namespace {

constexpr int MaxCallDepth = 50;
// Shared by all sessions. It is raised only around the step in call, so it counts catalog
// functions running inside one another: with 50 steps under way, the next call gets error 36
// instead of using more of the native stack.
int g_callDepth = 0;

// Valid only in functions whose row says Needs::Session. The user data is an untyped pointer, so a
// row with other needs would have its pointer read as the wrong type.
Session &sessionOf(sqlite3_context *ctx)
{
    return *static_cast<Session *>(sqlite3_user_data(ctx));
}

// The counterpart for rows with Needs::TextRules. Functions that also need the session take the
// rules from Session::textRules() instead.
const TextRules &rulesOf(sqlite3_context *ctx)
{
    return *static_cast<const TextRules *>(sqlite3_user_data(ctx));
}

void resultVariant(sqlite3_context *ctx, const QVariant &value)
{
    if (value.isNull()) {
        sqlite3_result_null(ctx);
    } else if (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int) {
        sqlite3_result_int64(ctx, value.toLongLong());
    } else if (value.typeId() == QMetaType::Double) {
        sqlite3_result_double(ctx, value.toDouble());
    } else if (value.typeId() == QMetaType::QByteArray) {
        const QByteArray b = value.toByteArray();
        sqlite3_result_blob(ctx, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    } else {
        // Types without a branch of their own go through QVariant's text form, so a bool arrives
        // as 'true' or 'false'.
        const QByteArray t = value.toString().toUtf8();
        if (t.isEmpty())
            sqlite3_result_null(ctx);
        else
            sqlite3_result_text(ctx, t.constData(), int(t.size()), SQLITE_TRANSIENT);
    }
}

void resultText(sqlite3_context *ctx, const QString &text)
{
    // Oracle has no empty text: it is NULL.
    if (text.isEmpty()) {
        sqlite3_result_null(ctx);
        return;
    }
    const QByteArray t = text.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes before returning; the QByteArray is gone once
    // this function ends.
    sqlite3_result_text(ctx, t.constData(), int(t.size()), SQLITE_TRANSIENT);
}

// A value as Oracle converts it to text implicitly.
QString implicitText(const TextRules &rules, sqlite3_value *v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        return QString::number(sqlite3_value_int64(v));
    case SQLITE_FLOAT:
        return numberToText(sqlite3_value_double(v), rules.decimal);
    case SQLITE_TEXT:
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(v)),
                                 sqlite3_value_bytes(v));
    case SQLITE_BLOB:
        // A blob may be an encoded Number, so that reading is tried first. Bytes that fromBlob
        // does not accept are written as upper-case hex, two digits a byte: a byte of value 10
        // becomes "0A".
        if (const auto n = Number::fromBlob(sqlite3_value_blob(v), sqlite3_value_bytes(v)))
            return n->text(rules.decimal);
        return QString::fromLatin1(
            QByteArray(static_cast<const char *>(sqlite3_value_blob(v)), sqlite3_value_bytes(v))
                .toHex()
                .toUpper());
    default:
        // SQL NULL ends here as a null QString, which resultText turns back into NULL. Callers
        // that must tell NULL from text check the type first.
        return QString();
    }
}

// Joined as UTF-8, as SQLite holds texts: the report joins a few texts
// on every row.
void concatFn(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    const TextRules &rules = rulesOf(ctx);
    QVarLengthArray<char, 256> text;
    for (int i = 0; i < argc; ++i) {
        switch (sqlite3_value_type(argv[i])) {
        // NULL adds nothing, so 'a', NULL, 'b' gives 'ab', and the result is NULL only when no
        // argument added a byte.
        case SQLITE_NULL:
            break;
        case SQLITE_TEXT: {
            const auto *utf8 = reinterpret_cast<const char *>(sqlite3_value_text(argv[i]));
            text.append(utf8, sqlite3_value_bytes(argv[i]));
            break;
        }
        case SQLITE_INTEGER: {
            // The longest 64-bit integer, -9223372036854775808, takes 20 characters, so to_chars
            // cannot run out of room and its error code needs no check.
            char digits[24];
            const auto end =
                std::to_chars(digits, digits + sizeof digits, qint64(sqlite3_value_int64(argv[i])))
                    .ptr;
            text.append(digits, end - digits);
            break;
        }
        // Floats and blobs: they need the session's decimal character or the Number decoding, so
        // they take the slower way through QString.
        default: {
            const QByteArray utf8 = implicitText(rules, argv[i]).toUtf8();
            text.append(utf8.constData(), utf8.size());
            break;
        }
        }
    }
    // Oracle has no empty text: it is NULL.
    if (text.isEmpty())
        sqlite3_result_null(ctx);
    else
        sqlite3_result_text(ctx, text.constData(), int(text.size()), SQLITE_TRANSIENT);
}

// Fold is the const & overload of QString::toUpper or toLower; the exact signature picks one
// overload, as both are overloaded on the reference qualifier. Numbers are folded as their text,
// and the result may be longer than the input: "ß" becomes "SS" in upper case.
template <QString (QString::*Fold)() const &>
void foldFn(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    resultText(ctx, (implicitText(rulesOf(ctx), argv[0]).*Fold)());
}

void trimFn(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    // TRIM without a character removes blanks only, not tabs or line breaks.
    QString t = implicitText(rulesOf(ctx), argv[0]);
    // For "  ab " the size is 5, from stops at 2 and to at 4, so mid(2, 2) gives "ab". For blanks
    // only, from reaches to, the second loop does not run, and the empty rest becomes NULL.
    qsizetype from = 0, to = t.size();
    while (from < to && t.at(from) == QLatin1Char(' '))
        ++from;
    while (to > from && t.at(to - 1) == QLatin1Char(' '))
        --to;
    resultText(ctx, t.mid(from, to - from));
}

void userFn(sqlite3_context *ctx, int, sqlite3_value **)
{
    resultText(ctx, sessionOf(ctx).user());
}

void sysdateFn(sqlite3_context *ctx, int, sqlite3_value **)
{
    // The fixed-width form matters: dateTextFn cuts the date from the first 10 characters and the
    // time from the 8 that start at position 11.
    resultText(ctx, sessionOf(ctx).now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

// A date joined to a text is written by the session's NLS_DATE_FORMAT, as
// Oracle converts it implicitly.
void dateTextFn(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const QString stored = QString::fromUtf8(
        reinterpret_cast<const char *>(sqlite3_value_text(argv[0])), sqlite3_value_bytes(argv[0]));
    // The wall clock as stored: no local zone may move it.
    const QDateTime moment(QDate::fromString(stored.left(10), Qt::ISODate),
                           QTime::fromString(stored.mid(11, 8), Qt::ISODate), Qt::UTC);
    // Only the date is checked. A stored '2024-03-05' has no time part, so the time parses as
    // invalid and QDateTime takes midnight.
    if (!moment.date().isValid()) {
        resultError(ctx, OraError(1858, QStringLiteral("a non-numeric character was found "
                                                       "where a numeric was expected")));
        return;
    }
    resultText(ctx, dateToText(moment, sessionOf(ctx).dateFormat()));
}

// Frees copies made by sqlite3_value_dup, which belong to the caller. It must not be used on
// values from argv or a statement's column, which SQLite owns.
struct ValueFree
{
    void operator()(sqlite3_value *v) const { sqlite3_value_free(v); }
};
using OwnedValue = std::unique_ptr<sqlite3_value, ValueFree>;

// One call site of a statement's run, kept by SQLite beside the routine's
// name until the run ends. A stable function gives the same result for the
// same arguments within a statement, so its site remembers the last few
// results: a function of the line or the day, passed columns that repeat on
// every row, then runs once instead of once per row.
struct CallSite
{
    // Borrowed from the session and not freed with the site, so the session must keep the object
    // in place as long as the site lives.
    FunctionCall *call = nullptr;
    struct Remembered
    {
        // Without the routine's name: entry 0 here is argv[1] of the SQL call.
        std::vector<OwnedValue> arguments;
        OwnedValue result;
    };
    std::vector<Remembered> remembered; // only for a stable function
    size_t next = 0;                    // the entry the next result replaces

    // Lookup is a linear scan, so this bounds its cost. The first eight results fill entries 0 to
    // 7, the ninth replaces entry 0 and moves next to 1, and after entry 7 next wraps to 0.
    static constexpr size_t Kept = 8;

    // Compares without conversion: integer 1 and float 1.0 differ, as the routine could tell them
    // apart. A mismatch costs one more run, while a false match would give a wrong result.
    static bool same(sqlite3_value *a, sqlite3_value *b)
    {
        const int type = sqlite3_value_type(a);
        if (type != sqlite3_value_type(b))
            return false;
        switch (type) {
        case SQLITE_INTEGER:
            return sqlite3_value_int64(a) == sqlite3_value_int64(b);
        case SQLITE_FLOAT: {
            const double x = sqlite3_value_double(a), y = sqlite3_value_double(b);
            // Comparing bits keeps 0.0 and -0.0 apart and lets a NaN match the same NaN, which ==
            // would not do.
            return std::memcmp(&x, &y, sizeof x) == 0;
        }
        case SQLITE_TEXT:
        case SQLITE_BLOB: {
            // A text's bytes read as a blob come unconverted.
            const void *x = sqlite3_value_blob(a);
            const void *y = sqlite3_value_blob(b);
            const int n = sqlite3_value_bytes(a);
            // The n == 0 test comes before memcmp because SQLite returns a null pointer for a
            // zero-length blob.
            return n == sqlite3_value_bytes(b) && (n == 0 || std::memcmp(x, y, size_t(n)) == 0);
        }
        default:
            // Only NULL is left, and two NULLs count as the same argument here, unlike with SQL's
            // = operator.
            return true;
        }
    }

    // Expects the same argc on each call from a site, which the count check in call ensures. The
    // returned value still belongs to its entry and must be used before remember replaces that
    // entry. A function without arguments matches the first entry.
    sqlite3_value *find(int argc, sqlite3_value **argv) const
    {
        for (const Remembered &r : remembered) {
            bool match = true;
            for (int i = 0; match && i < argc; ++i)
                match = same(r.arguments[size_t(i)].get(), argv[i]);
            if (match)
                return r.result.get();
        }
        return nullptr;
    }

    // Takes copies, because the arguments and the result column belong to SQLite and do not
    // outlive the current call. It does not look for duplicates; call reaches it only after find
    // has failed.
    void remember(int argc, sqlite3_value **argv, sqlite3_value *result)
    {
        Remembered entry;
        entry.result.reset(sqlite3_value_dup(result));
        if (!entry.result)
            return; // out of memory: simply not remembered
        for (int i = 0; i < argc; ++i) {
            entry.arguments.emplace_back(sqlite3_value_dup(argv[i]));
            // A half-copied entry must not be stored, since find would compare against a null
            // value. Returning here frees the copies made so far.
            if (!entry.arguments.back())
                return;
        }
        if (remembered.size() < Kept) {
            remembered.push_back(std::move(entry));
        } else {
            remembered[next] = std::move(entry);
            next = (next + 1) % Kept;
        }
    }
};

// Handed to sqlite3_set_auxdata, which runs it when SQLite drops the site.
void deleteCallSite(void *site)
{
    delete static_cast<CallSite *>(site);
}

// Runs a catalog function as a nested statement. Without stable nothing is remembered, so the
// function runs on every call, though its name is still resolved once per site.
void call(sqlite3_context *ctx, int argc, sqlite3_value **argv, bool stable)
{
    Session &s = sessionOf(ctx);
    if (argc < 1 || sqlite3_value_type(argv[0]) != SQLITE_TEXT) {
        sqlite3_result_error(ctx, "oradev_call: routine name expected", -1);
        return;
    }
    if (g_callDepth >= MaxCallDepth) {
        resultError(
            ctx, OraError(36, QStringLiteral("maximum number of recursive SQL levels (%1) exceeded")
                                  .arg(MaxCallDepth)));
        return;
    }
    try {
        // The name is a constant of the call's text: SQLite keeps what it
        // resolved to for the rest of the statement's run, so the lookup,
        // the rights and the argument count are checked once per call site.
        auto *site = static_cast<CallSite *>(sqlite3_get_auxdata(ctx, 0));
        std::unique_ptr<CallSite> unkept;
        if (!site) {
            const Routine &r = s.routine(implicitText(s.textRules(), argv[0]), true);
            // argv[0] is the name, so oradev_call('F', 1, 2) has argc 3 and needs a routine with
            // two parameters.
            if (argc - 1 != r.parameters.size())
                throw OraError(
                    6553,
                    QStringLiteral("PLS-306: wrong number or types of arguments in call to '%1'")
                        .arg(r.name.section(QLatin1Char('.'), -1)));
            auto made = std::make_unique<CallSite>();
            made->call = &s.functionCall(r);
            // SQLite owns the site from here; where it cannot keep one (no
            // memory, or a call made while planning), it has already
            // deleted it and this call goes without.
            sqlite3_set_auxdata(ctx, 0, made.release(), deleteCallSite);
            site = static_cast<CallSite *>(sqlite3_get_auxdata(ctx, 0));
            if (!site) {
                unkept = std::make_unique<CallSite>();
                unkept->call = &s.functionCall(r);
                site = unkept.get();
            }
        }
        if (stable) {
            // A hit returns before a statement is taken, so there is nothing to give back.
            if (sqlite3_value *known = site->find(argc - 1, argv + 1)) {
                sqlite3_result_value(ctx, known);
                return;
            }
        }
        FunctionCall &call = *site->call;
        StatementPtr stmt = s.takeStatement(call);
        // The index is SQLite's parameter number, which starts at 1, so entry 0 is skipped. The
        // value is the argument's position counted from 0, negative where no argument belongs; at
        // + 1 steps over the name. With argumentOf[2] == 0, parameter 2 gets argv[1].
        for (size_t i = 1; i < call.argumentOf.size(); ++i) {
            if (const int at = call.argumentOf[i]; at >= 0)
                sqlite3_bind_value(stmt.get(), int(i), argv[at + 1]);
        }
        ++g_callDepth;
        const int rc = sqlite3_step(stmt.get());
        --g_callDepth;
        if (rc == SQLITE_ROW) {
            // This value belongs to the statement, so it must be remembered and passed on before
            // giveBack.
            sqlite3_value *result = sqlite3_column_value(stmt.get(), 0);
            if (stable)
                site->remember(argc - 1, argv + 1, result);
            sqlite3_result_value(ctx, result);
        } else if (rc == SQLITE_DONE) {
            // A function whose statement yields no row returns NULL; that outcome is not
            // remembered.
            sqlite3_result_null(ctx);
        } else {
            // Read the error first: it is the connection's latest, and further work on the
            // statement in giveBack could replace it.
            const OraError e = s.lastError();
            s.giveBack(call, std::move(stmt));
            throw e;
        }
        s.giveBack(call, std::move(stmt));
    } catch (const OraError &e) {
        // SQLite calls this function from C code, which an exception must not cross, so the error
        // travels as the function's result.
        resultError(ctx, e);
    }
}

void callFn(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    call(ctx, argc, argv, false);
}

void callStableFn(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    call(ctx, argc, argv, true);
}

void stateGetFn(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    Session &s = sessionOf(ctx);
    resultVariant(ctx, s.state(implicitText(s.textRules(), argv[0])));
}

void stateSetFn(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    Session &s = sessionOf(ctx);
    s.setState(implicitText(s.textRules(), argv[0]), toVariant(argv[1]));
    sqlite3_result_null(ctx);
}

void nlsSetFn(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    Session &s = sessionOf(ctx);
    try {
        s.setNls(implicitText(s.textRules(), argv[0]), implicitText(s.textRules(), argv[1]));
        sqlite3_result_null(ctx);
    } catch (const OraError &e) {
        // setNls can refuse a setting with an OraError, which must be turned into an SQL error
        // here for the same reason as in call.
        resultError(ctx, e);
    }
}

void raiseFn(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    Session &s = sessionOf(ctx);
    // Callers pass the negative number, as in PL/SQL: -20001 gives code 20001 and is accepted. A
    // positive 20001 gives -20001 and is refused, and text that is not a number reads as 0 and is
    // refused too. The refusal message negates again to show the number as passed.
    const int code = -int(sqlite3_value_int(argv[0]));
    // Like RAISE_APPLICATION_ERROR: only the application range is allowed.
    if (code < 20000 || code > 20999) {
        resultError(
            ctx, OraError(21000, QStringLiteral("error number argument to raise_application_error "
                                                "of %1 is out of range")
                                     .arg(-code)));
        return;
    }
    resultError(ctx, OraError(code, implicitText(s.textRules(), argv[1])));
}

} // namespace

namespace {

// An argument count of -1 accepts any number. Rows with a null function name SQLite's own
// built-ins: they are never registered, which would replace the built-in, and are listed so that
// the name sets below can include them.
const SqlFunction functions[] = {
    // Oracle ||: NULL counts as '', numbers written with the session's
    // decimal character, a '' result is NULL.
    {"oradev_concat", -1, concatFn, Needs::TextRules, true, true},
    // Unicode-aware, '' -> NULL.
    {"oradev_upper", 1, foldFn<&QString::toUpper>, Needs::TextRules, true, true},
    {"oradev_lower", 1, foldFn<&QString::toLower>, Needs::TextRules, true, true},
    {"oradev_trim", 1, trimFn, Needs::TextRules, true, true},
    {"oradev_user", 0, userFn, Needs::Session, true, true},
    // The session clock, 'YYYY-MM-DD HH:MM:SS'.
    {"oradev_sysdate", 0, sysdateFn, Needs::Session, false, true},
    {"oradev_date_text", 1, dateTextFn, Needs::Session, false, true},
    // oradev_call('NAME', args...): a function of the catalog.
    {"oradev_call", -1, callFn, Needs::Session, false, false},
    // The same for functions the catalog marks stable: SQLite calls one
    // whose arguments are all binds and constants once per statement,
    // and each call site remembers its last results.
    {"oradev_call_stable", -1, callStableFn, Needs::Session, true, false},
    {"oradev_state_get", 1, stateGetFn, Needs::Session, false, true},
    {"oradev_state_set", 2, stateSetFn, Needs::Session, false, false, true},
    {"oradev_nls_set", 2, nlsSetFn, Needs::Session, false, false, true},
    {"oradev_raise", 2, raiseFn, Needs::Session, false, true},
    {"random", 0, nullptr, Needs::Nothing, false, false},
    {"randomblob", 1, nullptr, Needs::Nothing, false, false},
    {"changes", 0, nullptr, Needs::Nothing, false, false},
    {"total_changes", 0, nullptr, Needs::Nothing, false, false},
    {"last_insert_rowid", 0, nullptr, Needs::Nothing, false, false},
};

// SQLite keeps userData as a bare pointer, so the object must outlive the functions' use on this
// connection, and its type must be the one that needs stands for.
void registerRows(sqlite3 *db, Needs needs, void *userData)
{
    for (const SqlFunction &f : sqlFunctions()) {
        if (f.needs != needs || !f.fn)
            continue;
        // SQLITE_DETERMINISTIC lets SQLite compute a call with constant arguments once and reuse
        // it within a statement, so a function whose answer can change between rows must not carry
        // it.
        const int flags = SQLITE_UTF8 | (f.deterministic ? SQLITE_DETERMINISTIC : 0);
        // A row with a final callback is an aggregate: its fn is then the step callback, run once
        // per row, and final delivers the result.
        if (f.final)
            sqlite3_create_function_v2(db, f.name, f.args, flags, userData, nullptr, f.fn, f.final,
                                       nullptr);
        else
            sqlite3_create_function_v2(db, f.name, f.args, flags, userData, f.fn, nullptr, nullptr,
                                       nullptr);
    }
}

// Takes a plain function pointer, so the filters must be lambdas without captures. Names are kept
// as spelled in the table, and a name listed with several argument counts appears once.
QSet<QString> names(bool (*keep)(const SqlFunction &))
{
    QSet<QString> out;
    for (const SqlFunction &f : sqlFunctions()) {
        if (keep(f))
            out.insert(QString::fromLatin1(f.name));
    }
    return out;
}

void noResult(sqlite3_context *ctx, int, sqlite3_value **)
{
    sqlite3_result_null(ctx);
}

void noStep(sqlite3_context *, int, sqlite3_value **) {}

void noFinal(sqlite3_context *ctx)
{
    sqlite3_result_null(ctx);
}

} // namespace

void resultError(sqlite3_context *ctx, const OraError &e)
{
    const QByteArray m = e.message().toUtf8();
    // SQLite copies the message, so the local bytes may go away on return.
    sqlite3_result_error(ctx, m.constData(), int(m.size()));
}

std::span<const SqlFunction> textAndSessionFunctions()
{
    return functions;
}

const std::vector<SqlFunction> &sqlFunctions()
{
    // Built on first use and then kept for the life of the program, so references to the rows stay
    // valid. Asking the other tables through functions also avoids depending on the order in which
    // source files initialize their globals.
    static const std::vector<SqlFunction> all = [] {
        std::vector<SqlFunction> rows;
        for (const std::span<const SqlFunction> part :
             {textAndSessionFunctions(), numberFunctions(), columnWriteFunctions()})
            rows.insert(rows.end(), part.begin(), part.end());
        return rows;
    }();
    return all;
}

void registerFunctions(Session &session)
{
    // SQLite takes a non-const pointer, hence the cast; rulesOf makes it const again. The address
    // is kept, so textRules() must go on referring to this same object while the functions are in
    // use.
    registerRows(session.handle(), Needs::TextRules, const_cast<TextRules *>(&session.textRules()));
    registerRows(session.handle(), Needs::Session, &session);
}

void registerStandIns(sqlite3 *db)
{
    for (const SqlFunction &f : sqlFunctions()) {
        if (!f.fn)
            continue;
        if (f.final)
            sqlite3_create_function_v2(db, f.name, f.args, SQLITE_UTF8, nullptr, nullptr, noStep,
                                       noFinal, nullptr);
        else
            sqlite3_create_function_v2(db, f.name, f.args, SQLITE_UTF8, nullptr, noResult, nullptr,
                                       nullptr, nullptr);
    }
}

const QSet<QString> &functionsUnstableInBodies()
{
    // The built-ins with a null function count here as well: random and changes are in the set
    // although they are never registered.
    static const QSet<QString> set = names([](const SqlFunction &f) { return !f.stableInBodies; });
    return set;
}

const QSet<QString> &functionsChangingTheSession()
{
    // From this file's table these are oradev_state_set and oradev_nls_set, whose rows set the
    // last flag; the other rows leave it out, which means false.
    static const QSet<QString> set = names([](const SqlFunction &f) { return f.changesSession; });
    return set;
}

} // namespace oradev
