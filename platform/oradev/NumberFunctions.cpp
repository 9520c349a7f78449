/*
 * Implements the SQLite callbacks behind the oradev_ number functions: scalar functions, and step
 * and final pairs for aggregates. Arguments are converted to Number under the registered
 * TextRules, with a 64-bit shortcut for integers in several operators and in sums. Callbacks that
 * convert arguments catch OraError themselves, since an exception must not run through SQLite's C
 * frames. Aggregates keep their state in memory that SQLite owns per group, filled by the step and
 * read by the final function. The table at the end ties SQL names to callbacks.
 */
#include "Number.h"
#include "Session.h"
#include "SqlFunctions.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <sqlite3.h>
#include <type_traits>

// Oracle's NUMBER arithmetic for the translator's SQLite text: operators,
// the aggregates that add, and the comparisons and sort keys that must see
// a decimal kept as a BLOB (Number) as the number it is.
namespace oradev {

namespace {

// The user data pointer is untyped and the cast unchecked, so a row using these callbacks must be
// registered with Needs::TextRules.
const TextRules &rulesOf(sqlite3_context *ctx)
{
    return *static_cast<const TextRules *>(sqlite3_user_data(ctx));
}

// Looks at the storage class, not the value: 5.0 or the text '5' is no integer here and takes the
// decimal path.
bool isInteger(sqlite3_value *v)
{
    return sqlite3_value_type(v) == SQLITE_INTEGER;
}

enum class Op
{
    Add,
    Subtract,
    Multiply,
    Divide
};

// The operator is fixed at compile time, so each table row gets its own callback. Division skips
// the integer path because 7 / 2 must give 3.5, where 64-bit division would give 3.
template <Op op> void arithmeticFn(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    // Whole numbers within 64 bits, the common case, need no decimal.
    if constexpr (op != Op::Divide) {
        if (isInteger(argv[0]) && isInteger(argv[1])) {
            const sqlite3_int64 a = sqlite3_value_int64(argv[0]);
            const sqlite3_int64 b = sqlite3_value_int64(argv[1]);
            sqlite3_int64 r;
            const bool overflow = op == Op::Add        ? __builtin_add_overflow(a, b, &r)
                                  : op == Op::Subtract ? __builtin_sub_overflow(a, b, &r)
                                                       : __builtin_mul_overflow(a, b, &r);
            // On overflow r holds a wrapped value and is dropped: 9223372036854775807 + 1 goes on
            // to the decimal path, which starts again from the arguments.
            if (!overflow) {
                sqlite3_result_int64(ctx, r);
                return;
            }
        }
    }
    try {
        const auto a = Number::fromValue(argv[0], rulesOf(ctx));
        const auto b = Number::fromValue(argv[1], rulesOf(ctx));
        // Tested before the operator runs, so NULL / 0 is NULL and never reaches the division.
        if (!a || !b) {
            sqlite3_result_null(ctx);
            return;
        }
        switch (op) {
        case Op::Add:
            (*a + *b).setResult(ctx);
            break;
        case Op::Subtract:
            (*a - *b).setResult(ctx);
            break;
        case Op::Multiply:
            (*a * *b).setResult(ctx);
            break;
        case Op::Divide:
            (*a / *b).setResult(ctx);
            break;
        }
    } catch (const OraError &e) {
        resultError(ctx, e);
    }
}

// A function of one NUMBER: NULL for NULL, Oracle's errors as errors.
template <Number (*op)(const Number &)>
void unaryFn(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    try {
        if (const auto a = Number::fromValue(argv[0], rulesOf(ctx)))
            op(*a).setResult(ctx);
        else
            sqlite3_result_null(ctx);
    } catch (const OraError &e) {
        resultError(ctx, e);
    }
}

Number negated(const Number &n)
{
    return -n;
}

Number absolute(const Number &n)
{
    return n.isNegative() ? -n : n;
}

void negateFn(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    // -9223372036854775808 has no positive counterpart in 64 bits, so this one integer goes
    // through Number.
    if (isInteger(argv[0]) && sqlite3_value_int64(argv[0]) != INT64_MIN) {
        sqlite3_result_int64(ctx, -sqlite3_value_int64(argv[0]));
        return;
    }
    unaryFn<negated>(ctx, argc, argv);
}

// ROUND(n [, places]); places are whole, as Oracle truncates them.
void roundFn(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    try {
        const auto a = Number::fromValue(argv[0], rulesOf(ctx));
        // A missing second argument becomes a default Number, while a NULL one leaves places empty
        // and makes the result NULL.
        const auto places =
            argc > 1 ? Number::fromValue(argv[1], rulesOf(ctx)) : std::optional<Number>(Number());
        if (!a || !places) {
            sqlite3_result_null(ctx);
            return;
        }
        const auto whole = places->rounded(0).toInt64();
        // The clamp comes before the narrowing to int, so a huge count cannot wrap: 5000000000
        // places become 200.
        a->rounded(int(std::clamp<std::int64_t>(whole.value_or(0), -200, 200))).setResult(ctx);
    } catch (const OraError &e) {
        resultError(ctx, e);
    }
}

// -1, 0 or 1, NULL when either side is: a comparison whose sides may be
// decimals kept as BLOBs, which SQLite would sort after every number.
void compareFn(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (isInteger(argv[0]) && isInteger(argv[1])) {
        const sqlite3_int64 a = sqlite3_value_int64(argv[0]), b = sqlite3_value_int64(argv[1]);
        sqlite3_result_int(ctx, a < b ? -1 : (a > b ? 1 : 0));
        return;
    }
    try {
        const auto a = Number::fromValue(argv[0], rulesOf(ctx));
        const auto b = Number::fromValue(argv[1], rulesOf(ctx));
        if (a && b)
            sqlite3_result_int(ctx, Number::compare(*a, *b));
        else
            sqlite3_result_null(ctx);
    } catch (const OraError &e) {
        resultError(ctx, e);
    }
}

// A key that sorts as the number does, for ORDER BY of a decimal result.
void sortKeyFn(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    try {
        if (const auto a = Number::fromValue(argv[0], rulesOf(ctx))) {
            // SQLite orders BLOBs byte by byte, which is what the key relies on. The array is
            // local, so SQLITE_TRANSIENT makes SQLite take its own copy.
            const QByteArray key = a->toBlob();
            sqlite3_result_blob(ctx, key.constData(), int(key.size()), SQLITE_TRANSIENT);
        } else {
            sqlite3_result_null(ctx);
        }
    } catch (const OraError &) {
        sqlite3_result_value(ctx, argv[0]); // no number: sorts as itself
    }
}

// GREATEST and LEAST: NULL as soon as one argument is.
template <int sign> void extremeFn(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    try {
        std::optional<Number> best;
        int at = 0;
        for (int i = 0; i < argc; ++i) {
            const auto n = Number::fromValue(argv[i], rulesOf(ctx));
            if (!n) {
                sqlite3_result_null(ctx);
                return;
            }
            // One comparison serves both functions: in LEAST(5, 3) the 3 compares below 5, times
            // -1 is above 0, and 3 takes over. Equal values give 0, so the first of them stays.
            if (!best || Number::compare(*n, *best) * sign > 0) {
                best = n;
                at = i;
            }
        }
        sqlite3_result_value(ctx, argv[at]);
    } catch (const OraError &e) {
        resultError(ctx, e);
    }
}

// SUM and AVG: whole numbers add in 64 bits until they would overflow, then
// as decimals.
struct Sum
{
    bool any = false;
    // Once set it stays set: the running sum is then in totalBytes and whole is no longer read.
    bool decimal = false;
    sqlite3_int64 whole = 0;
    sqlite3_int64 count = 0;
    // SQLite aligns the state to 8 bytes, a Number needs 16: it is copied
    // in and out.
    unsigned char totalBytes[sizeof(Number)];

    Number total() const
    {
        Number n;
        std::memcpy(static_cast<void *>(&n), totalBytes, sizeof n);
        return n;
    }
    void setTotal(const Number &n)
    {
        std::memcpy(totalBytes, static_cast<const void *>(&n), sizeof n);
    }
};
// The byte copies in total and setTotal are defined only for such a type; a Number that gained an
// owning member would stop the build here.
static_assert(std::is_trivially_copyable_v<Number>);

// SQLite hands the state over zeroed, which is an empty Sum.
Sum *sumOf(sqlite3_context *ctx, bool create)
{
    return static_cast<Sum *>(sqlite3_aggregate_context(ctx, create ? sizeof(Sum) : 0));
}

void sumStep(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    // NULL is skipped before the state is created, so a group of NULLs alone ends like an empty
    // one, with NULL and not 0.
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return;
    Sum *s = sumOf(ctx, true);
    if (!s) {
        sqlite3_result_error_nomem(ctx);
        return;
    }
    s->any = true;
    ++s->count;
    if (!s->decimal && isInteger(argv[0])) {
        sqlite3_int64 next;
        if (!__builtin_add_overflow(s->whole, sqlite3_value_int64(argv[0]), &next)) {
            s->whole = next;
            return;
        }
    }
    // Reached by the first non-integer or by an overflow, with the current value not yet added.
    // With whole at 9223372036854775807 and a 1 coming in, whole moves into the total unchanged
    // and the 1 is added below, so nothing is lost or counted twice.
    if (!s->decimal) {
        s->decimal = true;
        s->setTotal(Number::fromInt(s->whole));
    }
    try {
        s->setTotal(s->total() + *Number::fromValue(argv[0], rulesOf(ctx)));
    } catch (const OraError &e) {
        resultError(ctx, e);
    }
}

void sumFinal(sqlite3_context *ctx)
{
    const Sum *s = sumOf(ctx, false);
    if (!s || !s->any)
        sqlite3_result_null(ctx);
    else if (!s->decimal)
        sqlite3_result_int64(ctx, s->whole);
    else
        s->total().setResult(ctx);
}

void averageFinal(sqlite3_context *ctx)
{
    const Sum *s = sumOf(ctx, false);
    // Leaving here for an empty group also keeps the divisor above 0.
    if (!s || !s->any) {
        sqlite3_result_null(ctx);
        return;
    }
    // Both forms end in a Number, so the division keeps the fraction: 1 and 2 give 3 / 2 = 1.5.
    const Number total = s->decimal ? s->total() : Number::fromInt(s->whole);
    (total / Number::fromInt(s->count)).setResult(ctx);
}

// MIN and MAX of decimals: the value itself is kept, as SQLite's do.
struct Extreme
{
    // An owned copy from sqlite3_value_dup, since argv does not outlive the step; null, as in the
    // zeroed state, means no value yet.
    sqlite3_value *value;
};

template <int sign> void extremeStep(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return;
    auto *e = static_cast<Extreme *>(sqlite3_aggregate_context(ctx, sizeof(Extreme)));
    if (!e) {
        sqlite3_result_error_nomem(ctx);
        return;
    }
    try {
        if (e->value) {
            const auto n = Number::fromValue(argv[0], rulesOf(ctx));
            const auto best = Number::fromValue(e->value, rulesOf(ctx));
            if (Number::compare(*n, *best) * sign <= 0)
                return;
            // Freed only after both conversions succeeded: on an OraError the old value stays, and
            // extremeFinal still frees it.
            sqlite3_value_free(e->value);
        }
        e->value = sqlite3_value_dup(argv[0]);
        if (!e->value)
            sqlite3_result_error_nomem(ctx);
    } catch (const OraError &error) {
        resultError(ctx, error);
    }
}

void extremeFinal(sqlite3_context *ctx)
{
    auto *e = static_cast<Extreme *>(sqlite3_aggregate_context(ctx, 0));
    if (!e || !e->value) {
        sqlite3_result_null(ctx);
        return;
    }
    // sqlite3_result_value takes a copy, so the kept value can be freed right after it.
    sqlite3_result_value(ctx, e->value);
    sqlite3_value_free(e->value);
    e->value = nullptr;
}

// A function with two argument counts needs two rows, as oradev_round has; -1 takes any count. SUM
// and AVG share sumStep and differ in the final function, while MIN and MAX share extremeStep with
// the sign turned.
const SqlFunction rows[] = {
    {"oradev_add", 2, arithmeticFn<Op::Add>, Needs::TextRules, true, true},
    {"oradev_sub", 2, arithmeticFn<Op::Subtract>, Needs::TextRules, true, true},
    {"oradev_mul", 2, arithmeticFn<Op::Multiply>, Needs::TextRules, true, true},
    {"oradev_div", 2, arithmeticFn<Op::Divide>, Needs::TextRules, true, true},
    {"oradev_neg", 1, negateFn, Needs::TextRules, true, true},
    {"oradev_abs", 1, unaryFn<absolute>, Needs::TextRules, true, true},
    {"oradev_round", 1, roundFn, Needs::TextRules, true, true},
    {"oradev_round", 2, roundFn, Needs::TextRules, true, true},
    {"oradev_cmp", 2, compareFn, Needs::TextRules, true, true},
    {"oradev_key", 1, sortKeyFn, Needs::TextRules, true, true},
    {"oradev_greatest", -1, extremeFn<1>, Needs::TextRules, true, true},
    {"oradev_least", -1, extremeFn<-1>, Needs::TextRules, true, true},
    {"oradev_sum", 1, sumStep, Needs::TextRules, false, true, false, sumFinal},
    {"oradev_avg", 1, sumStep, Needs::TextRules, false, true, false, averageFinal},
    {"oradev_min", 1, extremeStep<-1>, Needs::TextRules, false, true, false, extremeFinal},
    {"oradev_max", 1, extremeStep<1>, Needs::TextRules, false, true, false, extremeFinal},
};

} // namespace

std::span<const SqlFunction> numberFunctions()
{
    return rows;
}

} // namespace oradev
