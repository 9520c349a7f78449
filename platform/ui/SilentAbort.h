#pragma once

#include <exception>

namespace ui {

// Ends the current command without a message: the user already knows why
// (a refused re-entry, a search the user abandoned). runHandler() swallows it.
class SilentAbort : public std::exception
{
public:
    const char *what() const noexcept override { return "silent abort"; }
};

} // namespace ui
