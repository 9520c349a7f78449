#pragma once

// What a translation computes: translated statements run on a session's
// connection with the driver's own functions.
#include "platform/oradev/OraDev.h"
#include "platform/oradev/Session.h"
#include "platform/oradev/Translator.h"

#include <QDateTime>
#include <QFile>
#include <QList>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QVariantMap>
#include <map>
#include <memory>
#include <sqlite3.h>
#include <stdexcept>

namespace translatorFixture {

// The user the fixture logs on as, and the moment its SYSDATE answers.
inline constexpr char SessionUser[] = "APP_USER";
inline QDateTime sessionClock()
{
    return QDateTime(QDate(2024, 5, 17), QTime(10, 20, 30));
}

// A development database of its own, logged on: translated statements run on
// the session's SQLite connection with every function the driver registers
// (USER, SYSDATE and routine calls included), without the Qt driver around
// them. Tables T.A, T.B and T.C hold a few rows; a test adds its own.
class Database
{
public:
    // catalog: the test's routines and grants, made before the log-on; the
    // session enables role FIXTURE, which a test may grant schemas to.
    using CatalogSetUp = void (*)(oradev::Catalog &);
    explicit Database(CatalogSetUp catalog = nullptr)
    {
        const QString file = m_dir.filePath(QStringLiteral("fixture.db"));
        QFile::copy(catalogFile(catalog), file);
        m_session = std::make_unique<oradev::Session>(file, QLatin1String(SessionUser), Password);
        m_session->setRole(QStringLiteral("FIXTURE"), Password);
        m_session->setClock(sessionClock());
        m_db = m_session->handle();
        // A throwaway file: nothing to keep safe from a crash.
        exec("PRAGMA synchronous = OFF");
        // A misspelt column must fail, not turn into a string literal.
        sqlite3_db_config(m_db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
        sqlite3_db_config(m_db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
        exec(R"(
            CREATE TABLE "T.A" (ID, X);
            CREATE TABLE "T.B" (ID, A_ID, K, Y);
            CREATE TABLE "T.C" (ID, B_ID, Z);
            INSERT INTO "T.A" VALUES (1, 'a1'), (2, 'a2'), (3, NULL);
            INSERT INTO "T.B" VALUES (10, 1, 'k', 'b1'), (11, 2, 'other', 'b2');
            INSERT INTO "T.C" VALUES (100, 10, 'c1');
        )");
    }
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    oradev::Translation translated(const QString &oracle) const
    {
        return oradev::translate(
            oracle, [this](const QString &name) { return m_session->isRoutine(name); });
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
    QString prepare(const QString &sql, oradev::StatementPtr &stmt)
    {
        const QByteArray utf8 = sql.toUtf8();
        if (oradev::prepareStatement(m_db, utf8.constData(), int(utf8.size()), stmt) != SQLITE_OK)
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
        oradev::StatementPtr prepared;
        const QString error = prepare(t.sqlite, prepared);
        sqlite3_stmt *stmt = prepared.get();
        if (!error.isEmpty()) {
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
    static constexpr char Password[] = "fixture";

    // Each set-up's catalog is made once per test run and copied: a new
    // catalog costs a file sync per object.
    static QString catalogFile(CatalogSetUp catalog)
    {
        static QTemporaryDir dir;
        static std::map<CatalogSetUp, QString> made;
        const auto known = made.find(catalog);
        if (known != made.end())
            return known->second;
        const QString file = dir.filePath(QStringLiteral("catalog%1.db").arg(made.size()));
        {
            oradev::Catalog c(file);
            c.setPasswordCost(oradev::PasswordCost::Minimum);
            c.createUser(QLatin1String(SessionUser), QLatin1String(Password));
            c.createRole(QStringLiteral("FIXTURE"), QLatin1String(Password));
            c.grantRole(QStringLiteral("FIXTURE"), QLatin1String(SessionUser));
            if (catalog)
                catalog(c);
        }
        made.emplace(catalog, file);
        return file;
    }

    QTemporaryDir m_dir;
    std::unique_ptr<oradev::Session> m_session;
    sqlite3 *m_db = nullptr;
};

inline QStringList names(const oradev::Translation &t)
{
    QStringList list;
    for (const oradev::OutputColumn &c : t.columns)
        list << c.name;
    return list;
}

} // namespace translatorFixture
