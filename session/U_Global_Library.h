#pragma once

#include "platform/data/Connection.h"

#include <QObject>
#include <optional>

// The module's database session holder: never shown, alive from load to
// LibExit. Every statement of the module runs on DBXConnection.
class TGlobal_Library : public QObject
{
    Q_OBJECT
public:
    explicit TGlobal_Library(QObject *owner = nullptr);
    ~TGlobal_Library() override;

    // Named for work on other threads; nothing in the module opens it.
    data::Connection SQLconectionThreads;
    data::Connection DBXConnection;

    // The data-type map rules of the session connection.
    static data::MapRules mapRules();

    // The company that SetEmpresa last selected on this session, so that an
    // automatic reconnection brings it back; a connect of its own
    // starts on "DEFAULT COMPANY" again.
    void companySelected(double company) { m_selectedCompany = company; }

    // "SET ROLE ... IDENTIFIED BY" cannot take a bind variable: the password
    // goes in as a quoted identifier, so one that could end the quote is
    // refused before any statement runs.
    static QString setRoleStatement(const QString &rolePassword);

    // "DEFAULT COMPANY" as a number in the user's locale; 0 when missing,
    // empty or not a number.
    static double defaultCompany(const QString &text);

    void FormCreate(QObject *Sender);
    void DBXConnectionAfterConnect(data::Connection &connection);
    void SQLconectionThreadsBeforeConnect(data::Connection &connection);

private:
    std::optional<double> m_selectedCompany;
};

extern TGlobal_Library *Global_Library;
