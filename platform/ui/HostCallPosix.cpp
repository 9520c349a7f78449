/*
 * Empties the caller's pointer first, since the rethrow never returns here.
 */
#include "HostCall.h"

namespace ui {

void failToHost(std::exception_ptr &error)
{
    std::exception_ptr thrown = std::move(error);
    error = nullptr;
    std::rethrow_exception(thrown);
}

} // namespace ui
