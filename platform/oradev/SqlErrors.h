#pragma once

#include "SqlAst.h"

#include <QString>

namespace oradev::sql {

// The translator's errors, in Oracle's words. Errors found in the statement's
// text name the character offset where they were found, so that a refusal of
// a long statement points at its cause.

// "ORA-<code>: <text> at offset <offset>"
[[noreturn]] void failAt(int code, const QString &text, int offset);

// A construct Oracle has and the translator does not cover: ORA-03001 naming
// it, never a silently different query.
[[noreturn]] void unsupported(const QString &construct, int offset);

// ORA-00904 with the name as Oracle quotes it: "VELKO"."PKG"."F".
[[noreturn]] void invalidIdentifier(const QList<Name> &names);

// ORA-06550 of an anonymous block, positioned by line and column of the
// block's text as PL/SQL reports them; text is the PLS error.
[[noreturn]] void failInBlock(const QString &blockText, int offset, const QString &text);

} // namespace oradev::sql
