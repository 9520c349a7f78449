#pragma once

#include <QString>
#include <stdexcept>

namespace devdb {

// A failure of the devdb command that is not the database's own: a file that
// would be overwritten, a settings file that others may read, a bad argument.
class DevdbError : public std::runtime_error
{
public:
    explicit DevdbError(const QString &message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

} // namespace devdb
