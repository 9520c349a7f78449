/*
 * Passes errno to systemCause(), so it must run before another call can change errno.
 */
#include "SystemCause.h"

#include <cerrno>

namespace data {

QString lastSystemCause()
{
    return systemCause(errno);
}

} // namespace data
