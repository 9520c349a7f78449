#pragma once

#include <QString>
#include <exception>
#include <string>

namespace report {

// Every failure of the engine that a user can read: a bad layout, an unbound
// pipeline, an unknown field, an unreadable archive.
class ReportError : public std::exception
{
public:
    explicit ReportError(const QString &message) : m_message(message), m_what(message.toStdString())
    {
    }

    const QString &message() const { return m_message; }
    const char *what() const noexcept override { return m_what.c_str(); }

private:
    QString m_message;
    std::string m_what;
};

} // namespace report
