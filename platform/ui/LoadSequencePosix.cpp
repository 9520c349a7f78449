/*
 * Runs the sequence once, at construction, marking it done beforehand against re-entry.
 */
#include "LoadSequence.h"

namespace ui {

LoadSequence::LoadSequence(void (*sequence)()) : m_sequence(sequence)
{
    ensure();
}

void LoadSequence::ensure()
{
    if (m_done)
        return;
    m_done = true;
    m_sequence();
}

} // namespace ui
