#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <optional>

class QTextStream;

namespace devdb {

// One statement run the way the module runs it, through the connection
// layer on the development driver: log on, the session set-up when a role password is known
// (role, language settings, working company), named parameters.
struct SqlRequest
{
    QString file;
    QString user;
    QString password;
    std::optional<QString> rolePassword;
    double company = 0;
    QList<QPair<QString, QVariant>> parameters;
    QString statement;
};

// Runs the request and writes the rows as tab-separated text with a header
// line; a statement that is no query writes nothing, or the count of rows
// that DML changed. Throws DevdbError with the database's message
// ("ORA-...") or the connection layer's (a parameter the text does not use).
void runSql(const SqlRequest &request, QTextStream &out);

// A parameter from the command line, "name=value" or "name:kind=value" with
// kind text, number, integer or date. Without a kind, a whole number becomes
// an integer, a decimal number (with a point) a double, a date written
// YYYY-MM-DD or DD/MM/YYYY a date, and anything else text. Throws DevdbError.
QPair<QString, QVariant> parseParameter(const QString &argument);

// A value as one field of the tab-separated output: NULL as nothing, dates
// as YYYY-MM-DD HH:MM:SS, numbers with a point and at most 15 significant
// digits, tabs, line breaks and
// backslashes escaped as \t, \n, \r and \\.
QString formatField(const QVariant &value);

} // namespace devdb
