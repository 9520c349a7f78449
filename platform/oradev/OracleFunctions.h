#pragma once

#include "SqlAst.h"
#include "SqlWriter.h"

namespace oradev::sql {

struct OracleFunction;

// A call of a built-in as the writing of its row sees it: the arguments as
// parsed, and written on demand through the writer.
class FunctionCall
{
public:
    FunctionCall(const Expr &call, const OracleFunction &function, Writer &writer)
        : m_call(call), m_function(function), m_writer(writer)
    {
    }

    const Expr &expr() const { return m_call; }
    const OracleFunction &function() const { return m_function; }
    int count() const { return int(m_call.args.size()); }
    const Expr &argument(int i) const { return *m_call.args[size_t(i)]; }
    Written written(int i) { return m_writer.expr(argument(i)); }
    QString operand(int i) { return m_writer.operand(argument(i)); }
    // ORA-03001 at the call for a use of the function that is not translated.
    [[noreturn]] void unsupported(const QString &construct) const;

private:
    const Expr &m_call;
    const OracleFunction &m_function;
    Writer &m_writer;
};

// The type class of a function's result, as far as the text shows it.
enum class ResultType
{
    Unknown,
    Number,
    Text,
    FirstArgument,
    CommonOfArguments, // the one all arguments share (NULL literals aside)
    CommonAfterFirst,  // the one all but the first argument share
};

// One of Oracle's built-in functions: the argument counts Oracle takes, and
// how the translator writes a call for SQLite, or that it refuses it.
struct OracleFunction
{
    const char *name; // upper case, as Oracle names it
    int minArguments = 0;
    int maxArguments = 0; // a count outside these is ORA-00909
    // Writes a call whose argument count fits; none: Oracle has the function
    // and the translator refuses it with ORA-03001 (not ORA-00904, which
    // would claim Oracle does not know it).
    Written (*write)(FunctionCall &call) = nullptr;
    // What the writing writes: a pattern of SQLite text with %1 ... %9 for
    // the written arguments and %* for all of them, or the SQLite function's
    // name. A %N past the arguments given is written NULL, so a left-out
    // argument reads as a NULL one; where Oracle's default for a left-out
    // argument is something else (REPLACE's third is the empty text, not
    // NULL), the row needs a writing of its own (writeReplace).
    const char *sqlite = nullptr;
    ResultType result = ResultType::Unknown;
    bool aggregate = false; // takes DISTINCT
    bool takesStar = false; // COUNT(*)
};

// The built-in of that upper-case name, or null. A catalog routine of the
// same name is called instead of a refused built-in, never instead of a
// translated one.
const OracleFunction *findOracleFunction(const QString &name);

} // namespace oradev::sql
