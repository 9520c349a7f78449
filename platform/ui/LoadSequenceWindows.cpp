#include "LoadSequence.h"

#include <windows.h>

namespace ui {

namespace {
// An address inside this DLL, by which the system finds the DLL.
void anchor() {}
} // namespace

LoadSequence::LoadSequence(void (*sequence)()) : m_sequence(sequence) {}

void LoadSequence::ensure()
{
    if (m_done)
        return;
    m_done = true;
    // Pinned: FreeLibrary leaves the DLL mapped until the process ends.
    HMODULE self = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                       reinterpret_cast<LPCWSTR>(&anchor), &self);
    m_sequence();
}

} // namespace ui
