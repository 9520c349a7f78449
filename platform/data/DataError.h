#pragma once

#include <QString>
#include <exception>
#include <string>

namespace data {

// The one error of the connection layer. A database error keeps the
// database's own text unchanged ("ORA-00942: table or view does not exist"),
// so that the user reads what the server said; nativeCode() is the driver's
// error number as text, empty for errors raised by this layer itself.
class DataError : public std::exception
{
public:
    explicit DataError(const QString &message, const QString &nativeCode = QString())
        : m_message(message), m_nativeCode(nativeCode), m_what(message.toStdString())
    {
    }

    const QString &message() const { return m_message; }
    const QString &nativeCode() const { return m_nativeCode; }
    const char *what() const noexcept override { return m_what.c_str(); }

private:
    QString m_message;
    QString m_nativeCode;
    std::string m_what;
};

} // namespace data
