// Built in one allocation: the writings join many small pieces.
#define QT_USE_QSTRINGBUILDER

#include "OracleFunctions.h"

#include "SqlErrors.h"

#include <QHash>
#include <limits>

namespace oradev::sql {

namespace {

constexpr int unbounded = std::numeric_limits<int>::max();

// An integer literal, with an optional minus sign, as a value.
bool integerLiteral(const Expr &e, qlonglong &value)
{
    const Expr *x = &e;
    bool negative = false;
    // A literal -3 arrives as a minus over the number 3, so one level is peeled off; a second
    // minus leaves a Unary here and is refused below.
    if (x->kind == Expr::Kind::Unary && x->text == QLatin1String("-")) {
        negative = true;
        x = x->args.front().get();
    }
    if (x->kind != Expr::Kind::Number)
        return false;
    bool ok = false;
    // toLongLong refuses 1.5 and anything beyond 64 bits, so these count as no integer literal.
    // value is overwritten even then: use it only when the function returns true.
    value = x->text.toLongLong(&ok);
    if (negative)
        value = -value;
    return ok;
}

// Writes each argument once, in call order, even one the pattern then leaves out, because writing
// also brings up its errors and the tables it reads.
QList<Written> writtenArguments(FunctionCall &call)
{
    QList<Written> args;
    for (int i = 0; i < call.count(); ++i)
        args.append(call.written(i));
    return args;
}

// A row's pattern with its arguments; one the call leaves out is NULL.
QString fill(const char *pattern, const QList<Written> &args)
{
    QString sql;
    // Only the pattern is scanned. Text from an argument is appended and not read again, so a '%1'
    // inside a string literal of the query stays as written. nullif(%1, %2) with A and 0 gives
    // nullif(A, 0).
    for (const char *p = pattern; *p; ++p) {
        // %* writes just the arguments present, for functions where a missing one must not turn
        // into NULL: LTRIM(X) becomes ltrim(X), while ltrim(X, NULL) would give NULL.
        if (p[0] == '%' && p[1] == '*') {
            for (qsizetype i = 0; i < args.size(); ++i)
                sql += (i > 0 ? QStringLiteral(", ") : QString()) + args.at(i).sql;
            ++p;
        } else if (p[0] == '%' && p[1] >= '1' && p[1] <= '9') {
            const qsizetype i = p[1] - '1';
            sql += i < args.size() ? args.at(i).sql : QStringLiteral("NULL");
            ++p;
        } else {
            sql += QLatin1Char(*p);
        }
    }
    return sql;
}

// Takes the result's type from the table, or from the arguments where the table says so.
// FirstArgument reads args.front(), so its rows need at least one argument.
TypeHint resultHint(const FunctionCall &call, const QList<Written> &args)
{
    switch (call.function().result) {
    case ResultType::Unknown:
        break;
    case ResultType::Number:
        return TypeHint::Number;
    case ResultType::Text:
        return TypeHint::Text;
    case ResultType::FirstArgument:
        return args.front().hint;
    case ResultType::CommonOfArguments:
    case ResultType::CommonAfterFirst: {
        std::vector<const Expr *> exprs;
        QList<TypeHint> hints;
        // exprs and hints must run in step, hint k belonging to expression k. CommonAfterFirst
        // starts at 1: NVL2(A, B, C) returns B or C, so the type of A has no say.
        for (int i = call.function().result == ResultType::CommonAfterFirst ? 1 : 0;
             i < call.count(); ++i) {
            exprs.push_back(&call.argument(i));
            hints.append(args.at(i).hint);
        }
        return commonHint(exprs, hints);
    }
    }
    return TypeHint::Unknown;
}

// Whether the result may be a decimal of the driver's arithmetic: as its
// arguments are, for a function that passes one of them on.
bool resultDecimal(const FunctionCall &call, const QList<Written> &args)
{
    switch (call.function().result) {
    case ResultType::FirstArgument:
        return !args.isEmpty() && args.front().decimal;
    case ResultType::CommonOfArguments:
    case ResultType::CommonAfterFirst:
        // One decimal among the candidates is enough, since which of them comes back is known only
        // at run time: NVL(A, 0) is decimal when A is.
        for (qsizetype i = call.function().result == ResultType::CommonAfterFirst ? 1 : 0;
             i < args.size(); ++i) {
            if (args.at(i).decimal)
                return true;
        }
        return false;
    default:
        return false;
    }
}

Written writePattern(FunctionCall &call)
{
    const QList<Written> args = writtenArguments(call);
    return {
        fill(call.function().sqlite, args), resultHint(call, args), {}, resultDecimal(call, args)};
}

// A function of the driver's decimal arithmetic.
Written writeDecimal(FunctionCall &call)
{
    const QList<Written> args = writtenArguments(call);
    // Marked decimal whatever the argument is, as the flag says only that the value may be one.
    return {fill(call.function().sqlite, args), TypeHint::Number, {}, true};
}

Written writeAggregate(FunctionCall &call)
{
    const QLatin1String function(call.function().sqlite);
    if (call.expr().star)
        return {function + QStringLiteral("(*)"), TypeHint::Number, {}};
    const QList<Written> args = writtenArguments(call);
    // SUM and AVG add as NUMBER does; MIN and MAX of a decimal that may be a
    // BLOB compare it as the number it is.
    const bool decimal = function == QLatin1String("sum") || function == QLatin1String("avg") ||
                         (function != QLatin1String("count") && args.front().decimal);
    // SUM(X) gives oradev_sum(X) and COUNT(DISTINCT X) gives count(DISTINCT X). MIN(X) stays
    // SQLite's min(X) unless X may be a decimal; then it is oradev_min(X).
    return {(decimal ? QStringLiteral("oradev_") : QString()) + function + u'(' +
                (call.expr().distinct ? QStringLiteral("DISTINCT ") : QString()) +
                args.front().sql + u')',
            resultHint(call, args),
            {},
            decimal};
}

// One argument stands for itself: SQLite's min() and max() of one argument
// are aggregates.
Written writeVariadic(FunctionCall &call)
{
    const QList<Written> args = writtenArguments(call);
    if (args.size() == 1)
        return {args.front().sql, args.front().hint, {}, args.front().decimal};
    const bool decimal = resultDecimal(call, args);
    // coalesce picks its first non-NULL argument without comparing, so it serves decimals as it
    // is. GREATEST(A, B) turns from max(A, B) into oradev_greatest(A, B) as soon as one of them is
    // decimal.
    const QLatin1String function(call.function().sqlite);
    // GREATEST and LEAST of decimals compare them as numbers.
    const QString name = decimal && function != QLatin1String("coalesce")
                             ? (function == QLatin1String("max") ? QStringLiteral("oradev_greatest")
                                                                 : QStringLiteral("oradev_least"))
                             : QString(function);
    return {name + u'(' + fill("%*", args) + u')', resultHint(call, args), {}, decimal};
}

// IS, not =: DECODE matches NULL with NULL.
Written writeDecode(FunctionCall &call)
{
    const int argc = call.count();
    // Repeated in each WHEN, since the short form CASE x WHEN y compares with = and would miss
    // NULL. DECODE(X, 1, 'a', NULL, 'b') becomes CASE WHEN X IS 1 THEN 'a' WHEN X IS NULL THEN 'b'
    // END.
    const QString subject = call.operand(0);
    QString sql = QStringLiteral("CASE");
    std::vector<const Expr *> results;
    QList<TypeHint> hints;
    bool decimal = false;
    int i = 1;
    // Takes search and result in pairs from argument 1. With six arguments i stops at 5, which is
    // left as the default; with five nothing is left, no ELSE is written, and CASE gives NULL as
    // DECODE does.
    for (; i + 1 < argc; i += 2) {
        const Written r = call.written(i + 1);
        decimal = decimal || r.decimal;
        // All three pieces go into one arg() call, which replaces them together, so a %2 inside an
        // operand's text is not taken for a place marker.
        sql += QStringLiteral(" WHEN %1 IS %2 THEN %3").arg(subject, call.operand(i), r.sql);
        results.push_back(&call.argument(i + 1));
        hints.append(r.hint);
    }
    if (i < argc) {
        const Written r = call.written(i);
        sql += QStringLiteral(" ELSE ") + r.sql;
        results.push_back(&call.argument(i));
        hints.append(r.hint);
        decimal = decimal || r.decimal;
    }
    return {sql + QStringLiteral(" END"), commonHint(results, hints), {}, decimal};
}

// Dates are text here: their ROUND would mean something else.
Written writeRound(FunctionCall &call)
{
    // Written before the check, which needs its hint. Only an argument known to be a date is
    // turned down; one with an Unknown hint passes.
    const Written x = call.written(0);
    if (x.hint == TypeHint::Date)
        call.unsupported(QStringLiteral("ROUND of a date"));
    return {QStringLiteral("oradev_round(%1%2)")
                .arg(x.sql, call.count() == 2 ? u", " + call.written(1).sql : QString()),
            TypeHint::Number,
            {},
            true};
}

// Oracle counts position 0 as 1 and gives NULL for a length below 1; SQLite
// does neither, so only literal positions and lengths are taken.
Written writeSubstr(FunctionCall &call)
{
    // length starts at 1 so that a call without a length passes the test for lengths below 1.
    qlonglong position = 0, length = 1;
    if (!integerLiteral(call.argument(1), position) ||
        (call.count() == 3 && !integerLiteral(call.argument(2), length)))
        call.unsupported(QStringLiteral("SUBSTR with a computed position or length"));
    // Written also when the result is NULL: its errors and the tables it
    // reads count all the same.
    const Written text = call.written(0);
    if (length < 1)
        return {QStringLiteral("NULL"), TypeHint::Text, {}};
    QString sql =
        QStringLiteral("nullif(substr(%1, %2").arg(text.sql).arg(position == 0 ? 1 : position);
    if (call.count() == 3)
        sql += QStringLiteral(", %1").arg(length);
    // substr gives '' where nothing is left, as in SUBSTR('abc', 9); nullif makes it the NULL that
    // Oracle has for empty text.
    return {sql + QStringLiteral("), '')"), TypeHint::Text, {}};
}

// Oracle: a NULL search string changes nothing and a NULL or missing
// replacement removes; SQLite's replace() would give NULL.
Written writeReplace(FunctionCall &call)
{
    QList<Written> args = writtenArguments(call);
    if (args.size() == 2)
        args.append(Written{QStringLiteral("''"), TypeHint::Text, {}});
    // REPLACE(X, 'a') gives nullif(replace(X, coalesce('a', ''), coalesce('', '')), ''). The
    // pattern's coalesce turns a NULL search into '', for which SQLite's replace() returns the
    // text unchanged.
    return {fill(call.function().sqlite, args), TypeHint::Text, {}};
}

Written writeInstr(FunctionCall &call)
{
    // The pattern uses only %1 and %2, so without this check a third or fourth argument, which the
    // table admits, would vanish from the SQL without a word.
    if (call.count() > 2)
        call.unsupported(QStringLiteral("INSTR with a position or occurrence"));
    return writePattern(call);
}

// What the SQLite column holds depends on the writer: writePattern and writeDecimal read a
// pattern, writeAggregate and writeVariadic a bare function name that they also compare with fixed
// strings. Rows with a name alone are still found by the lookup, so a caller can tell them from an
// unknown name. Names must be unique, since the lookup keeps one row for each.
const OracleFunction functions[] = {
    // name, argument counts, writing, SQLite, result, aggregate, takes *
    {"COUNT", 1, 1, writeAggregate, "count", ResultType::Number, true, true},
    {"SUM", 1, 1, writeAggregate, "sum", ResultType::Number, true},
    {"AVG", 1, 1, writeAggregate, "avg", ResultType::Number, true},
    {"MIN", 1, 1, writeAggregate, "min", ResultType::FirstArgument, true},
    {"MAX", 1, 1, writeAggregate, "max", ResultType::FirstArgument, true},
    {"NVL", 2, 2, writePattern, "coalesce(%1, %2)", ResultType::CommonOfArguments},
    {"NVL2", 3, 3, writePattern, "CASE WHEN %1 IS NOT NULL THEN %2 ELSE %3 END",
     ResultType::CommonAfterFirst},
    {"NULLIF", 2, 2, writePattern, "nullif(%1, %2)", ResultType::FirstArgument},
    {"COALESCE", 2, 1000, writeVariadic, "coalesce", ResultType::CommonOfArguments},
    {"GREATEST", 1, 1000, writeVariadic, "max", ResultType::CommonOfArguments},
    {"LEAST", 1, 1000, writeVariadic, "min", ResultType::CommonOfArguments},
    {"DECODE", 3, unbounded, writeDecode},
    {"UPPER", 1, 1, writePattern, "oradev_upper(%1)", ResultType::Text},
    {"LOWER", 1, 1, writePattern, "oradev_lower(%1)", ResultType::Text},
    {"TRIM", 1, 1, writePattern, "oradev_trim(%1)", ResultType::Text},
    // Oracle's empty text is NULL: what trims to nothing is NULL too.
    {"LTRIM", 1, 2, writePattern, "nullif(ltrim(%*), '')", ResultType::Text},
    {"RTRIM", 1, 2, writePattern, "nullif(rtrim(%*), '')", ResultType::Text},
    {"REPLACE", 2, 3, writeReplace, "nullif(replace(%1, coalesce(%2, ''), coalesce(%3, '')), '')",
     ResultType::Text},
    {"SUBSTR", 2, 3, writeSubstr, "substr", ResultType::Text},
    {"INSTR", 2, 4, writeInstr, "instr(%1, %2)", ResultType::Number},
    {"LENGTH", 1, 1, writePattern, "length(%1)", ResultType::Number},
    {"ABS", 1, 1, writeDecimal, "oradev_abs(%1)", ResultType::Number},
    {"ROUND", 1, 2, writeRound, "round", ResultType::Number},

    // Oracle's, not translated.
    {"ADD_MONTHS"},
    {"ASCII"},
    {"BITAND"},
    {"CEIL"},
    {"CHR"},
    {"CONCAT"},
    {"CUBE"},
    {"CUME_DIST"},
    {"DENSE_RANK"},
    {"EXP"},
    {"FIRST_VALUE"},
    {"FLOOR"},
    {"GROUPING"},
    {"INITCAP"},
    {"LAG"},
    {"LAST_DAY"},
    {"LAST_VALUE"},
    {"LEAD"},
    {"LISTAGG"},
    {"LN"},
    {"LOG"},
    {"LPAD"},
    {"MEDIAN"},
    {"MOD"},
    {"MONTHS_BETWEEN"},
    {"NEXT_DAY"},
    {"NTILE"},
    {"NUMTODSINTERVAL"},
    {"NUMTOYMINTERVAL"},
    {"POWER"},
    {"RANK"},
    {"RATIO_TO_REPORT"},
    {"REGEXP_COUNT"},
    {"REGEXP_INSTR"},
    {"REGEXP_LIKE"},
    {"REGEXP_REPLACE"},
    {"REGEXP_SUBSTR"},
    {"REMAINDER"},
    {"ROLLUP"},
    {"ROW_NUMBER"},
    {"RPAD"},
    {"SIGN"},
    {"SOUNDEX"},
    {"SQRT"},
    {"STDDEV"},
    {"SYS_CONTEXT"},
    {"SYS_GUID"},
    {"TO_CHAR"},
    {"TO_CLOB"},
    {"TO_DATE"},
    {"TO_NCHAR"},
    {"TO_NUMBER"},
    {"TO_TIMESTAMP"},
    {"TRANSLATE"},
    {"TRUNC"},
    {"USERENV"},
    {"VARIANCE"},
    {"VSIZE"},
    {"XMLAGG"},
    {"XMLELEMENT"},
    {"WM_CONCAT"},
    {"EMPTY_BLOB"},
    {"EMPTY_CLOB"},
    {"DUMP"},
    {"NLSSORT"},
    {"NLS_UPPER"},
    {"NLS_LOWER"},
    {"LNNVL"},
    {"NANVL"},
    {"ORA_HASH"},
    {"STANDARD_HASH"},
    {"COLLECT"},
    {"CORR"},
    {"COVAR_POP"},
    {"COVAR_SAMP"},
    {"PERCENTILE_CONT"},
    {"PERCENTILE_DISC"},
    {"SESSIONTIMEZONE"},
    {"SYS_EXTRACT_UTC"},
    {"TZ_OFFSET"},
    {"FROM_TZ"},
    {"ROUND_TIES_TO_EVEN"},
    {"ASCIISTR"},
    {"UNISTR"},
    {"COMPOSE"},
    {"DECOMPOSE"},
    {"CARDINALITY"},
};

} // namespace

// Adds the call's position to the error. The sql:: is needed: without it the name would find this
// member function again.
void FunctionCall::unsupported(const QString &construct) const
{
    sql::unsupported(construct, m_call.offset);
}

const OracleFunction *findOracleFunction(const QString &name)
{
    // Built on the first call and then shared; C++ makes this initialisation thread-safe. The
    // pointers lead into the static table, so they stay valid for the whole run.
    static const QHash<QString, const OracleFunction *> byName = [] {
        QHash<QString, const OracleFunction *> hash;
        for (const OracleFunction &f : functions)
            hash.insert(QLatin1String(f.name), &f);
        return hash;
    }();
    // The match is exact, so name has to come in the upper case of the table. An unknown name
    // gives a null pointer.
    return byName.value(name);
}

} // namespace oradev::sql
