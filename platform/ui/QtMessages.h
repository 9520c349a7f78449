#pragma once

// Qt's own warnings are English lines for developers; on a clerk's terminal,
// or in the mail cron sends of every line a job writes, they only puzzle.
// The module's programs install this before Qt starts: a warning of Qt's
// that matters to a user (memory ran short for a picture) is said in
// Portuguese, Qt's other warnings and debug lines are left out, and
// messages of the module itself, criticals and fatals pass as they are.
// MAPEAMENTO_MIUDOS_QT_MESSAGES=1 lets every line through, for diagnosis.
// Not for the library: a host's process keeps its own handler.
namespace ui {

void portugueseQtMessages();

} // namespace ui
