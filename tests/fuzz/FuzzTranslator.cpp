#include "devdb/HostSchema.h"
#include "platform/oradev/Session.h"
#include "platform/oradev/SqlFunctions.h"
#include "platform/oradev/Translator.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sqlite3.h>

namespace {

// The development database's routines, and two short names through which
// mutated text reaches the call paths quickly.
bool isRoutine(const QString &name)
{
    static const QStringList routines =
        devdb::routineNames() + QStringList{QStringLiteral("F"), QStringLiteral("PKG.F")};
    return routines.contains(name);
}

sqlite3 *database()
{
    static sqlite3 *db = [] {
        sqlite3 *handle = nullptr;
        sqlite3_open(":memory:", &handle);
        oradev::registerStandIns(handle);
        return handle;
    }();
    return db;
}

// SQLite's parser is the judge of the text written: tables and columns are
// unknown here, but a syntax error means the writer produced broken SQL.
void checkSqliteAccepts(const QString &sql)
{
    const QByteArray text = sql.toUtf8();
    oradev::StatementPtr stmt;
    if (oradev::prepareStatement(database(), text.constData(), int(text.size()), stmt) !=
        SQLITE_OK) {
        // Judged by how the message begins: "no such table: X" quotes the
        // name, which may itself read "syntax error".
        const QByteArray message = sqlite3_errmsg(database());
        if ((message.startsWith("near \"") && message.endsWith(": syntax error")) ||
            message.startsWith("unrecognized token:") || message == "incomplete input") {
            fprintf(stderr, "SQLite refused the translation: %s\n%s\n", message.constData(),
                    text.constData());
            abort();
        }
    }
}

} // namespace

// Any input either translates or fails with an OraError; anything else that
// escapes, a translation SQLite cannot parse, and every crash or sanitizer
// report is a finding.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        const oradev::Translation t = oradev::translate(text, isRoutine);
        if (!t.sqlite.isEmpty())
            checkSqliteAccepts(t.sqlite);
        for (const oradev::BlockCall &call : t.calls) {
            if (!call.argumentsSql.isEmpty())
                checkSqliteAccepts(QStringLiteral("SELECT ") + call.argumentsSql.join(u", "));
        }
    } catch (const oradev::OraError &) {
    }
    return 0;
}
