#pragma once

#include <QString>
#include <exception>
#include <string>

namespace oradev {

// An error as Oracle would report it: "ORA-00942: table or view does not exist".
class OraError : public std::exception
{
public:
    OraError(int code, const QString &text)
        : m_code(code), m_text(text), m_what(message().toStdString())
    {
    }

    int code() const { return m_code; }
    const QString &text() const { return m_text; }
    QString message() const
    {
        return QStringLiteral("ORA-%1: %2").arg(m_code, 5, 10, QLatin1Char('0')).arg(m_text);
    }
    const char *what() const noexcept override { return m_what.c_str(); }

private:
    int m_code;
    QString m_text;
    std::string m_what;
};

} // namespace oradev
