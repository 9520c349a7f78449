/*
 * Pairs one push on Qt's override cursor stack with one pop.
 */
#include "platform/ui/WaitCursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace ui {

WaitCursor::WaitCursor() : m_active(qGuiApp != nullptr)
{
    if (m_active)
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

WaitCursor::~WaitCursor()
{
    // The application may have gone since construction.
    if (m_active && qGuiApp)
        QGuiApplication::restoreOverrideCursor();
}

} // namespace ui
