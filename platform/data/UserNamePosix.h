#pragma once

#include <QString>
#include <sys/types.h>

namespace data {

// A user as messages name one: "\"ana\" (uid 1000)", or "uid 1000" for a
// number the system does not know.
QString userName(uid_t uid);

} // namespace data
