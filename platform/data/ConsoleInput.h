#pragma once

// The console of a program that asks for a password (ConsolePassword).
namespace data {

// While it lives, what is typed on the terminal is not shown; it is shown
// again however the prompt ends, an interrupt (Ctrl+C) included.
class EchoOff
{
public:
    EchoOff();
    ~EchoOff();
    EchoOff(const EchoOff &) = delete;
    EchoOff &operator=(const EchoOff &) = delete;
};

} // namespace data
