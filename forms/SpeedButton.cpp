#include "forms/SpeedButton.h"

#include "platform/ui/ModuleFonts.h"
#include "platform/ui/RunHandler.h"

#include <QIcon>

// The pictures are resources of a static library, registered by its static
// initialisers, which run only after the library's load hook has built its
// dialogs: register them before the first button is made. Registering
// twice is harmless. Outside any namespace, as Qt's macro wants.
static void registerFormsPictures()
{
    Q_INIT_RESOURCE(forms_pictures);
}

TSpeedButton::TSpeedButton(QWidget *parent) : QToolButton(parent)
{
    static const bool registered = (registerFormsPictures(), true);
    Q_UNUSED(registered);
    ui::installFontSubstitutes();
    setAutoRaise(true);
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // The pictures are drawn at 16 pixels; 26-pixel buttons leave room for
    // 12 above a line of text.
    setIconSize(QSize(12, 12));
    setFocusPolicy(Qt::NoFocus);
    QFont f(QStringLiteral("MS Sans Serif"), 8);
    f.setBold(true);
    setFont(f);
    QPalette p = palette();
    p.setColor(QPalette::ButtonText, QColor(0, 0, 128));
    setPalette(p);
    connect(this, &QToolButton::clicked, this,
            [this] { ui::runHandler(window(), [this] { Click(); }); });
}

void TSpeedButton::Click()
{
    if (OnClick)
        OnClick(this);
}

void TSpeedButton::setPictures(const QString &normal, const QString &disabled)
{
    QIcon icon;
    icon.addFile(normal, QSize(), QIcon::Normal);
    icon.addFile(disabled, QSize(), QIcon::Disabled);
    setIcon(icon);
}
