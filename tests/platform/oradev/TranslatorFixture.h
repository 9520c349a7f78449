#pragma once

// Translated statements run on plain SQLite with the functions the driver
// registers (stand-ins only for the few that need a session): what a
// translation computes, without a driver or a session.
#include "platform/oradev/Session.h"
#include "platform/oradev/Translator.h"

#include <QList>
#include <QStringList>
#include <QTest>
#include <QVariantMap>
#include <sqlite3.h>
#include <stdexcept>

namespace translatorFixture {

inline QString text(sqlite3_value *v)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(v)));
}

inline void resultText(sqlite3_context *ctx, const QString &s)
{
    if (s.isEmpty()) {
        sqlite3_result_null(ctx);
        return;
    }
    const QByteArray utf8 = s.toUtf8();
    sqlite3_result_text(ctx, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

// The session's user as the stand-in of USER gives it.
inline constexpr char SessionUser[] = "APP_USER";

// The functions that need a session stand in for it here: USER and SYSDATE
// answer fixed values, and a routine call is the test's to answer. The
// others are the driver's own (registerTextFunctions).
inline void userFunction(sqlite3_context *ctx, int, sqlite3_value **)
{
    resultText(ctx, QString::fromLatin1(SessionUser));
}

inline void sysdateFunction(sqlite3_context *ctx, int, sqlite3_value **)
{
    resultText(ctx, "2024-05-17 10:20:30");
}

// oradev_call(name, args...): a test answers the routines it knows.
using CallFunction = void (*)(sqlite3_context *, int, sqlite3_value **);

inline void refuseCall(sqlite3_context *ctx, int, sqlite3_value **)
{
    sqlite3_result_error(ctx, "unexpected routine call", -1);
}

// An in-memory database with tables under their quoted qualified names, as
// the driver stores them: T.A, T.B and T.C with a few rows; a test adds its
// own.
class Database
{
public:
    explicit Database(oradev::RoutineLookup isRoutine, CallFunction call = refuseCall)
        : m_isRoutine(std::move(isRoutine))
    {
        sqlite3_open(":memory:", &m_db);
        // A misspelt column must fail, not turn into a string literal.
        sqlite3_db_config(m_db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
        sqlite3_db_config(m_db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
        const struct
        {
            const char *name;
            int args;
            void (*function)(sqlite3_context *, int, sqlite3_value **);
            const char *data;
        } functions[] = {
            {"oradev_user", 0, userFunction, nullptr},
            {"oradev_sysdate", 0, sysdateFunction, nullptr},
            {"oradev_call", -1, call, nullptr},
        };
        for (const auto &f : functions)
            sqlite3_create_function(m_db, f.name, f.args, SQLITE_UTF8, const_cast<char *>(f.data),
                                    f.function, nullptr, nullptr);
        oradev::registerTextFunctions(m_db, m_rules);
        exec(R"(
            CREATE TABLE "T.A" (ID, X);
            CREATE TABLE "T.B" (ID, A_ID, K, Y);
            CREATE TABLE "T.C" (ID, B_ID, Z);
            INSERT INTO "T.A" VALUES (1, 'a1'), (2, 'a2'), (3, NULL);
            INSERT INTO "T.B" VALUES (10, 1, 'k', 'b1'), (11, 2, 'other', 'b2');
            INSERT INTO "T.C" VALUES (100, 10, 'c1');
        )");
    }
    ~Database() { sqlite3_close(m_db); }
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    oradev::Translation translated(const QString &oracle) const
    {
        return oradev::translate(oracle, m_isRoutine);
    }

    void exec(const char *sql)
    {
        char *error = nullptr;
        if (sqlite3_exec(m_db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
            const QString message = QString::fromUtf8(error);
            sqlite3_free(error);
            QFAIL(qPrintable(message));
        }
    }

    // Prepares the text; the error SQLite gives, or an empty string.
    QString prepare(const QString &sql, sqlite3_stmt **stmt)
    {
        const QByteArray utf8 = sql.toUtf8();
        if (sqlite3_prepare_v2(m_db, utf8.constData(), int(utf8.size()), stmt, nullptr) !=
            SQLITE_OK)
            return QString::fromUtf8(sqlite3_errmsg(m_db));
        return QString();
    }

    struct Result
    {
        QStringList names;
        QList<QStringList> rows; // values as text, NULL as "<null>"
    };

    // Translates and runs a statement with named values bound.
    Result run(const QString &oracle, const QVariantMap &values = {})
    {
        Result result;
        const oradev::Translation t = translated(oracle);
        sqlite3_stmt *stmt = nullptr;
        const QString error = prepare(t.sqlite, &stmt);
        if (!error.isEmpty()) {
            sqlite3_finalize(stmt);
            qWarning("%s", qPrintable(t.sqlite));
            throw std::runtime_error(error.toStdString());
        }
        for (auto it = values.begin(); it != values.end(); ++it) {
            const int index = sqlite3_bind_parameter_index(stmt, qPrintable(":" + it.key()));
            const QByteArray utf8 = it.value().toString().toUtf8();
            if (it.value().isNull())
                sqlite3_bind_null(stmt, index);
            else if (it.value().typeId() == QMetaType::Int)
                sqlite3_bind_int(stmt, index, it.value().toInt());
            else
                sqlite3_bind_text(stmt, index, utf8.constData(), int(utf8.size()),
                                  SQLITE_TRANSIENT);
        }
        for (int c = 0; c < sqlite3_column_count(stmt); ++c)
            result.names << QString::fromUtf8(sqlite3_column_name(stmt, c));
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            QStringList row;
            for (int c = 0; c < sqlite3_column_count(stmt); ++c)
                row << (sqlite3_column_type(stmt, c) == SQLITE_NULL
                            ? QStringLiteral("<null>")
                            : QString::fromUtf8(
                                  reinterpret_cast<const char *>(sqlite3_column_text(stmt, c))));
            result.rows << row;
        }
        const QString stepError =
            rc == SQLITE_DONE ? QString() : QString::fromUtf8(sqlite3_errmsg(m_db));
        sqlite3_finalize(stmt);
        if (!stepError.isEmpty())
            throw std::runtime_error(stepError.toStdString());
        return result;
    }

    QString scalar(const QString &oracle)
    {
        const Result r = run(oracle);
        return r.rows.isEmpty() ? QStringLiteral("<no row>") : r.rows.front().front();
    }

private:
    oradev::RoutineLookup m_isRoutine;
    sqlite3 *m_db = nullptr;
    oradev::TextRules m_rules; // a decimal point, as the tests' numbers are written
};

inline QStringList names(const oradev::Translation &t)
{
    QStringList list;
    for (const oradev::OutputColumn &c : t.columns)
        list << c.name;
    return list;
}

} // namespace translatorFixture
