#pragma once

// What the desktop session gives a program, as each system has it.
namespace ui {

// Whether there is a display to show windows on: an X or Wayland session
// (DISPLAY, WAYLAND_DISPLAY); a Windows desktop always.
bool sessionHasDisplay();

// cron sets no XDG_RUNTIME_DIR and Qt warns about it on every run (and cron
// mails every line): a private folder of the user's own stands in. One that
// is not private and the user's is left alone, and Qt's warning says so.
// Windows needs none.
void privateRuntimeFolder();

// The programs write their messages in UTF-8: a Windows console shows them
// so only in its UTF-8 code page, which it is switched to (for this
// console, while the program runs). Linux terminals speak the locale's.
void consoleInUtf8();

} // namespace ui
