#pragma once

#include "Statement.h"
#include "TypeMapping.h"

#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QString>
#include <functional>

class QSqlQuery;
class QSqlError;

namespace data {

class DataError;

// One database session on Qt SQL. Parameters by name (Database, User_Name,
// Password, and any others the application keeps there, such as "DEFAULT
// COMPANY"), hooks around the connect, the data-type map rules for every
// result and parameter, and automatic reconnection: a statement that fails
// because the link was lost reconnects (the after-connect hook runs again)
// and is retried once. Every statement commits on its own; there are no
// transactions.
class Connection
{
public:
    using Hook = std::function<void(Connection &)>;
    using Params = QList<QPair<QString, QString>>;

    // driverName: a Qt SQL driver, found by Qt (its own or a plugin on its
    // plugin path); the application chooses it.
    explicit Connection(const QString &driverName = QString());
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    // Takes effect at the next open.
    void setDriverName(const QString &name) { m_driverName = name; }
    const QString &driverName() const { return m_driverName; }

    // Names without regard to case; a set keeps the spelling first given.
    void setParam(const QString &name, const QString &value);
    QString param(const QString &name) const; // empty when absent
    bool hasParam(const QString &name) const;
    void removeParam(const QString &name);
    const Params &params() const { return m_params; }
    void setParams(const Params &params); // replaces all
    void clearParams() { m_params.clear(); }

    // The before-connect hook may still change the parameters. The
    // after-connect hook runs after every successful connect, the automatic
    // reconnection included; when it throws, the connection stays open and
    // the error reaches whoever opened it.
    void setBeforeConnect(Hook hook) { m_beforeConnect = std::move(hook); }
    void setAfterConnect(Hook hook) { m_afterConnect = std::move(hook); }

    void setMapRules(const MapRules &rules) { m_mapRules = rules; }
    const MapRules &mapRules() const { return m_mapRules; }

    // A failed connect raises DataError with the driver's message and leaves
    // the connection closed. Opening an open connection does nothing.
    void open();
    void close();
    bool isOpen() const { return m_open; }
    // True while the connect under way is an automatic reconnection, so the
    // hooks can bring back what the lost session had chosen since its own
    // connect.
    bool isReconnecting() const { return m_reconnecting; }
    // Counts the sessions opened so far; a change across some work tells that
    // the session it started on is gone, with whatever it kept (private rows).
    quint64 sessionCount() const { return m_sessionCount; }

    // The Qt connection, for driver-specific calls; valid while open.
    QSqlDatabase database() const { return m_db; }
    // Whether result fields carry Oracle's type codes (see sourceTypeOf):
    // the driver is Qt's Oracle driver or says so in its oracleTypeCodes
    // property. Valid while open.
    bool hasOracleMetadata() const;

    static bool isLostLink(const DataError &error);
    static DataError errorOf(const QSqlError &error, const QString &fallback);

    // Runs attempt, opening the connection first when it is closed. When the
    // attempt fails because the link was lost, the connection is opened
    // again and the attempt runs once more; its second failure, like any
    // other error, reaches the caller. attempt must start from scratch each
    // time: the queries of the lost session are gone. A reconnection that
    // fails (also in the after-connect hook) leaves the connection closed,
    // and the next run reconnects, still as a reconnection.
    void run(const std::function<void()> &attempt);

    // Prepares, binds and executes text on query; raises DataError.
    void execute(QSqlQuery &query, const QString &text, const QList<Statement::Bind> &binds);

private:
    void reconnect();
    void closeLink();

    QString m_connectionName;
    QString m_driverName;
    QSqlDatabase m_db;
    Params m_params;
    MapRules m_mapRules;
    Hook m_beforeConnect;
    Hook m_afterConnect;
    bool m_open = false;
    bool m_inAfterConnect = false;
    bool m_reconnecting = false;
    // The link was lost and no reconnection has succeeded since.
    bool m_linkLost = false;
    quint64 m_sessionCount = 0;
};

} // namespace data
