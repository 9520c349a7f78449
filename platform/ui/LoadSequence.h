#pragma once

namespace ui {

// A library's load sequence (the module's objects, made before any export
// runs). Where the system lets a library make Qt objects while it loads
// (ELF, at dlopen) it runs then, as the object holding it is made; on
// Windows nothing may be made under the loader lock (DllMain), so it runs
// on the first call of an export, which also pins the DLL in the process,
// as a library that Qt keeps pointers into must stay mapped.
class LoadSequence
{
public:
    explicit LoadSequence(void (*sequence)());
    // At the start of every export: runs the sequence if it has not run.
    void ensure();

private:
    void (*m_sequence)();
    bool m_done = false;
};

} // namespace ui
