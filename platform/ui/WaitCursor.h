#pragma once

namespace ui {

// Shows the wait cursor for as long as it lives, also when the work throws.
// Guards nest: the cursor comes back when the outermost one ends.
class WaitCursor
{
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;

private:
    // Without a GUI application there is no cursor to change.
    bool m_active;
};

} // namespace ui
