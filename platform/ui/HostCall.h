#pragma once

#include <exception>

namespace ui {

// The code of the structured exception by which an export of the Windows
// build reports a failure (the customer bit set, "MM1"): its parameter 0 is
// the address of the message in UTF-8, ended by a zero byte, and parameter 1
// its length in bytes. The text stays valid until the next failure on the
// same thread.
inline constexpr unsigned long ModuleExceptionCode = 0xE04D4D31;

// Ends an export with the failure that left its body, the way the host's
// system expects one: on Linux the exception itself goes on (a C++ host
// catches it as std::exception); on Windows no C++ exception may cross into
// a host written in another language, so it becomes a structured exception
// of ModuleExceptionCode carrying what() as its message. error is empty
// afterwards: nothing of the exception is left to a frame the structured
// exception unwinds without destructors.
[[noreturn]] void failToHost(std::exception_ptr &error);

// Runs an export's body through failToHost. The body's objects are all
// destroyed before the failure goes to the host.
template <typename Body> void hostCall(Body &&body)
{
    std::exception_ptr error;
    try {
        body();
        return;
    } catch (...) {
        error = std::current_exception();
    }
    // Outside the catch block: the C++ runtime holds no exception any more.
    failToHost(error);
}

} // namespace ui
