#pragma once

// What the desktop session gives a program, as each system has it.
namespace ui {

// Whether there is a display to show windows on: an X or Wayland session
// (DISPLAY, WAYLAND_DISPLAY); a Windows desktop always.
bool sessionHasDisplay();

// cron sets no XDG_RUNTIME_DIR and Qt warns about it on every run (and cron
// mails every line): a private folder of the user's own stands in, in
// TMPDIR when that is an existing folder and else in /tmp, never in "/".
// Where its usual name is taken (another user's folder, a link, a file) a
// folder of the run's own is made instead and removed at exit. Windows
// needs none.
void privateRuntimeFolder();

// The programs write their messages in UTF-8: a Windows console shows them
// so only in its UTF-8 code page, which it is switched to (for this
// console, while the program runs). Linux terminals speak the locale's.
void consoleInUtf8();

} // namespace ui
