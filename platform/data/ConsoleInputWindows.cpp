#include "ConsoleInput.h"
#include "ConsolePassword.h"

#include <cstdio>
#include <io.h>
#include <windows.h>

namespace data {

namespace {

HANDLE input()
{
    return GetStdHandle(STD_INPUT_HANDLE);
}

DWORD savedMode = 0;
volatile LONG echoOff = 0;

void restoreEcho()
{
    if (InterlockedExchange(&echoOff, 0))
        SetConsoleMode(input(), savedMode);
}

// Ctrl+C and the console's closing: echo back on, then the default, which
// ends the program.
BOOL WINAPI restoreOnInterrupt(DWORD)
{
    restoreEcho();
    return FALSE;
}

} // namespace

bool standardInputIsTerminal()
{
    DWORD mode = 0;
    return GetConsoleMode(input(), &mode) != 0;
}

EchoOff::EchoOff()
{
    if (!GetConsoleMode(input(), &savedMode))
        return;
    SetConsoleCtrlHandler(restoreOnInterrupt, TRUE);
    InterlockedExchange(&echoOff, 1);
    // The line is still read whole, and ends where the user presses Enter.
    SetConsoleMode(input(), savedMode & ~DWORD(ENABLE_ECHO_INPUT));
}

EchoOff::~EchoOff()
{
    const bool wasOff = echoOff != 0;
    restoreEcho();
    SetConsoleCtrlHandler(restoreOnInterrupt, FALSE);
    // Without echo the line end is not shown either.
    if (wasOff) {
        std::fputs("\n", stderr);
        std::fflush(stderr);
    }
}

} // namespace data
