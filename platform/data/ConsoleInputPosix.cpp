/*
 * Turns terminal echo off while an EchoOff lives and restores it on destruction or when one of
 * four signals arrives. The saved terminal settings and signal actions sit in file-level
 * variables, where the signal handler can reach them without an object, so two EchoOff objects
 * must not overlap: the second would overwrite what the first saved.
 */
#include "ConsoleInput.h"
#include "ConsolePassword.h"

#include <csignal>
#include <iterator>
#include <termios.h>
#include <unistd.h>

namespace data {

namespace {

termios savedTerminal;
volatile std::sig_atomic_t echoOff = 0;
constexpr int promptSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
struct sigaction previousActions[std::size(promptSignals)] = {};
bool quiet = false;

void restoreEcho()
{
    if (echoOff) {
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &savedTerminal);
        echoOff = 0;
    }
}

void restoreEchoAndRaise(int signal)
{
    restoreEcho();
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

} // namespace

bool standardInputIsTerminal()
{
    return isatty(STDIN_FILENO) == 1;
}

EchoOff::EchoOff()
{
    quiet = tcgetattr(STDIN_FILENO, &savedTerminal) == 0;
    if (!quiet)
        return;
    struct sigaction restore = {};
    restore.sa_handler = restoreEchoAndRaise;
    sigemptyset(&restore.sa_mask);
    // The handlers go in before echo goes off, so none of these signals can end the program with
    // the terminal left silent.
    for (size_t i = 0; i < std::size(promptSignals); ++i)
        ::sigaction(promptSignals[i], &restore, &previousActions[i]);
    termios silent = savedTerminal;
    silent.c_lflag &= ~tcflag_t(ECHO);
    silent.c_lflag |= ECHONL; // the user still sees the line end
    echoOff = 1;
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &silent);
}

EchoOff::~EchoOff()
{
    if (!quiet)
        return;
    restoreEcho();
    for (size_t i = 0; i < std::size(promptSignals); ++i)
        ::sigaction(promptSignals[i], &previousActions[i], nullptr);
}

} // namespace data
