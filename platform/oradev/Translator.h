#pragma once

#include "OraError.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace oradev {

// What the translator needs to know of the database: whether an upper-case
// dotted name ("APP.PKG_SESSION.GET_USER_ID") is a routine of the catalog. An
// identifier chain that names a routine is a call, with or without an argument
// list; any other chain is a column reference.
using RoutineLookup = std::function<bool(const QString &upperDottedName)>;

// Type class of a result column as far as the text of the statement shows it;
// Unknown where only the data can tell (a plain column of a table, NVL of one).
enum class TypeHint
{
    Unknown,
    Number,
    Text,
    Date
};

struct OutputColumn
{
    QString name; // as Oracle names it: unquoted aliases folded to upper case
    TypeHint hint = TypeHint::Unknown;
};

// One call of an anonymous block: the routine's upper dotted name and each
// argument as a SQLite expression (bind names as in Translation::sqlite).
struct BlockCall
{
    QString routine;
    QStringList argumentsSql;
};

struct Translation
{
    enum class Kind
    {
        Query,
        Dml,
        Block,
        SetRole
    };
    Kind kind = Kind::Query;

    // Query and Dml: the SQLite text. Bind variables appear as :NAME with the
    // name folded to upper case, so the driver binds without regard to case.
    QString sqlite;

    // Query: one entry per select item of the outermost select; a star item
    // ("*", "T.*") gives one entry with an empty name, and the driver takes
    // the names SQLite reports for the columns it stands for.
    QList<OutputColumn> columns;

    // Every table that the statement names, qualified and upper case
    // ("APP.KEY_LIST"), so the driver can check that the session sees it.
    QStringList tables;
    // Dml: the table whose rows change, as in tables.
    QString target;

    // Upper-case names of the bind variables, each once, in order of first use.
    QStringList binds;

    QList<BlockCall> calls; // Block
    QString role;           // SetRole, upper case unless quoted
    QString rolePassword;   // SetRole, as written
};

// Translates one statement of Oracle SQL to SQLite. Throws OraError on a syntax
// error (Oracle's code for it) or on a construct it does not cover
// (ORA-03001 naming the construct and its character offset); never returns a
// query that means something else.
//
// The SQLite text calls the driver's own functions (oradev_concat for ||,
// oradev_div for /, oradev_call for a routine of the catalog...), which it
// registers on each connection from one registry (SqlFunctions.h).
// DECODE becomes CASE with IS comparisons (NULL matches NULL); NVL becomes
// coalesce; the literal '' becomes NULL. Tables are written as quoted
// qualified names ("APP.KEY_LIST"); unquoted identifiers fold to upper
// case. (+) conditions become LEFT JOINs.
// isStable: the functions whose result, within one statement, depends on
// their arguments alone; none when not given.
Translation translate(const QString &oracleSql, const RoutineLookup &isRoutine,
                      const RoutineLookup &isStable = {});

} // namespace oradev
