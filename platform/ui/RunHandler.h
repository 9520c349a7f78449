#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace ui {

// Runs an event handler as the event loop would: a SilentAbort ends it
// quietly, any other error goes to the standard error box with its own text.
// Nothing escapes, because an exception must never unwind through Qt's event
// dispatch. Returns true when the handler ran to its end.
bool runHandler(QWidget *widget, const std::function<void()> &handler);

// What a command that ran out of memory says instead of "std::bad_alloc".
QString outOfMemoryMessage();

} // namespace ui
