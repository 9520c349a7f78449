#pragma once

class QTranslator;

namespace ui {

// Qt's own texts in the module's windows (file chooser, context menus of the
// edit boxes, standard buttons) in Brazilian Portuguese: installs Qt's
// translation when an application object exists and no translation of
// Qt's texts is installed yet, so that a host's own choice stays. Returns
// the translator it installed (the application owns it), else null.
QTranslator *translateToolkit();

} // namespace ui
