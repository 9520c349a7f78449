#include "SessionEnvironment.h"

namespace ui {

bool sessionHasDisplay()
{
    return true;
}

void privateRuntimeFolder() {}

} // namespace ui
