/*
 * Maps three font families to Liberation Sans in Qt's substitution table, once per process through
 * a static's initializer.
 */
#include "platform/ui/ModuleFonts.h"

#include <QFont>

namespace ui {

void installFontSubstitutes()
{
    static const bool installed = [] {
        for (const char *family : {"MS Sans Serif", "Tahoma", "Arial"})
            QFont::insertSubstitution(QLatin1String(family), QStringLiteral("Liberation Sans"));
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace ui
