#pragma once

#include <span>
#include <sqlite3.h>
#include <vector>

// The functions of the driver's SQLite side: every one the translator's text
// and the routine bodies may call, as rows of one registry. Registering them
// on a connection, the translator's notes, the check of bodies' stability and
// the stand-ins of the fuzz target and the benchmarks all read these rows; a
// new function is one row beside its code.
namespace oradev {

// What a function's user data is on a session's connection.
enum class Needs
{
    TextRules, // the session's TextRules
    Session,   // the Session
    Nothing    // SQLite's own: named only for the stability of bodies
};

struct SqlFunction
{
    const char *name;
    int args; // -1: any number
    // A scalar function, or an aggregate's step (with final set).
    void (*fn)(sqlite3_context *, int, sqlite3_value **);
    Needs needs;
    // SQLite may call it once for arguments that are all constants.
    bool deterministic;
    // Same arguments, same result within a statement's run: a routine body
    // that calls only such functions is stable (SYSDATE is fixed for a
    // statement in Oracle; a routine call is not looked into).
    bool stableInBodies;
    bool changesSession = false;
    void (*final)(sqlite3_context *) = nullptr; // an aggregate's
};

// Every row: the text, session and catalog functions (Functions.cpp), NUMBER
// arithmetic and aggregates (NumberFunctions.cpp), the column writes
// (ColumnWrite.cpp) and the SQLite functions that bodies may call.
const std::vector<SqlFunction> &sqlFunctions();

// The rows of each file.
std::span<const SqlFunction> textAndSessionFunctions();
std::span<const SqlFunction> numberFunctions();
std::span<const SqlFunction> columnWriteFunctions();

// Every row's name and arity on a bare connection, each returning NULL: for
// preparing (checking, planning) a translation's SQLite text without a session.
void registerStandIns(sqlite3 *db);

} // namespace oradev
