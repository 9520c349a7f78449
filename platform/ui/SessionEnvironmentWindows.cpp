/*
 * Switches the console's output code page; the other session functions are trivial on Windows.
 */
#include "SessionEnvironment.h"

#include <windows.h>

namespace ui {

bool sessionHasDisplay()
{
    return true;
}

void privateRuntimeFolder() {}

void consoleInUtf8()
{
    DWORD mode = 0;
    // GetConsoleMode fails for files and pipes, so one stream still on a console is enough.
    if (GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) ||
        GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode))
        SetConsoleOutputCP(CP_UTF8);
}

} // namespace ui
