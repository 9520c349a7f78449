#pragma once

#include "FetchedRows.h"
#include "Session.h"
#include "Translator.h"

#include <QHash>
#include <QSqlDriver>
#include <QSqlRecord>
#include <QSqlResult>
#include <memory>
#include <optional>

namespace oradev {

class Driver : public QSqlDriver
{
    Q_OBJECT
    // Result fields carry Oracle's type codes, as Qt's Oracle driver gives
    // them; read by name, since Qt offers drivers outside its tree no way to
    // say they speak Oracle.
    Q_PROPERTY(bool oracleTypeCodes READ oracleTypeCodes CONSTANT)
public:
    explicit Driver(QObject *parent = nullptr);
    ~Driver() override;

    bool hasFeature(DriverFeature feature) const override;
    bool open(const QString &db, const QString &user, const QString &password, const QString &host,
              int port, const QString &options) override;
    void close() override;
    QSqlResult *createResult() const override;
    QString escapeIdentifier(const QString &identifier, IdentifierType type) const override;
    // The session's sqlite3*, as Qt's SQLite driver gives its own; invalid
    // while closed.
    QVariant handle() const override;

    bool oracleTypeCodes() const { return true; }

    // The open session; throws ORA-03114 when there is none.
    Session &session() const;

    // Test hooks (see OraDev.h); false when no session is open.
    Q_INVOKABLE bool setSessionClock(const QDateTime &now);
    Q_INVOKABLE bool failNextStatementAsLostLink();
    quint64 generation() const { return m_generation; }
    const Translation &translate(const QString &sql) const;

private:
    std::unique_ptr<Session> m_session;
    quint64 m_generation = 0;
    mutable QHash<QString, Translation> m_translations;
};

class Result : public QSqlResult
{
public:
    explicit Result(const Driver *driver);
    ~Result() override;

protected:
    bool savePrepare(const QString &sql) override;
    bool prepare(const QString &sql) override;
    bool exec() override;
    bool reset(const QString &sql) override;
    void bindValue(int pos, const QVariant &value, QSql::ParamType type) override;
    void bindValue(const QString &placeholder, const QVariant &value,
                   QSql::ParamType type) override;
    QVariant data(int column) override;
    bool isNull(int column) override;
    bool fetch(int row) override;
    bool fetchFirst() override;
    bool fetchLast() override;
    int size() override;
    int numRowsAffected() override;
    QSqlRecord record() const override;
    void detachFromResultSet() override;

private:
    const Driver *driver() const { return static_cast<const Driver *>(QSqlResult::driver()); }
    void prepareStatement();
    void bindAll(sqlite3_stmt *stmt);
    void runQuery();
    void runDml();
    void runBlock();
    void describe();
    bool hintsUsable() const;
    bool typedWithoutData(int column, bool hints) const;
    bool stepPassing();
    void endRows();
    QVariant value(int row, int column);
    bool fail(const OraError &e);
    void finalize();

    Translation m_translation;
    StatementPtr m_stmt;
    quint64 m_generation = 0;
    QHash<QString, QVariant> m_named;
    QList<QVariant> m_positional;
    FetchedRows m_rows;
    // A forward-only reader's statement still has rows to step: they are
    // made as the reader asks, so the result is never held whole.
    bool m_stepping = false;
    QSqlRecord m_record;
    std::vector<QSqlField> m_fields; // the record's, read per value
    // Date-times of a date column's texts, by the text's index.
    std::vector<std::vector<QVariant>> m_dates;
    quint64 m_datesGeneration = 0; // the rows' text generation they belong to
    QSql::NumericalPrecisionPolicy m_policy = QSql::LowPrecisionDouble;
    int m_affected = 0;
    std::optional<OraError> m_prepareError;
};

} // namespace oradev
