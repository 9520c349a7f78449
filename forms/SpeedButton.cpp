#include "forms/SpeedButton.h"

#include "platform/ui/Colours.h"
#include "platform/ui/ModuleFonts.h"
#include "platform/ui/RunHandler.h"

#include <QIcon>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <algorithm>

// The pictures are resources of a static library, registered by its static
// initialisers, which run only after the library's load hook has built its
// dialogs: register them before the first button is made. Registering
// twice is harmless. Outside any namespace, as Qt's macro wants.
static void registerFormsPictures()
{
    Q_INIT_RESOURCE(forms_pictures);
}

namespace {

// The size the pictures are drawn at.
constexpr int PictureSize = 16;

} // namespace

TSpeedButton::TSpeedButton(QWidget *parent) : QToolButton(parent)
{
    static const bool registered = (registerFormsPictures(), true);
    Q_UNUSED(registered);
    ui::installFontSubstitutes();
    setAutoRaise(true);
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    setIconSize(QSize(PictureSize, PictureSize));
    setFocusPolicy(Qt::NoFocus);
    QFont f(QStringLiteral("MS Sans Serif"), 8);
    f.setBold(true);
    setFont(f);
    // Navy only while the button can be used: a disabled one keeps the
    // style's grey, so that it does not look live.
    // Flat: the caption is drawn on the panel behind the button.
    ui::setTextColour(this, QPalette::ButtonText, QColor(0, 0, 128), QPalette::Window);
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

// The style's own layout of a caption under a picture leaves the caption a
// few pixels of height in a 26-pixel button and cuts its descenders and the
// access key's underline. Here the caption gets its full line at the
// bottom and the picture what is left above it, up to its own size.
void TSpeedButton::paintEvent(QPaintEvent *event)
{
    if (toolButtonStyle() != Qt::ToolButtonTextUnderIcon || text().isEmpty()) {
        QToolButton::paintEvent(event);
        return;
    }
    QStylePainter painter(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    QStyleOptionToolButton face = option;
    face.text.clear();
    face.icon = QIcon();
    painter.drawComplexControl(QStyle::CC_ToolButton, face);

    const int lineHeight = fontMetrics().height();
    const bool picture = !icon().isNull();
    const int side = picture ? std::clamp(height() - lineHeight, 0,
                                          std::min(iconSize().width(), iconSize().height()))
                             : 0;
    const int top = std::max(0, (height() - side - lineHeight) / 2);
    if (side > 0) {
        const bool enabled = option.state & QStyle::State_Enabled;
        const QIcon::Mode mode = !enabled                                   ? QIcon::Disabled
                                 : (option.state & QStyle::State_MouseOver) ? QIcon::Active
                                                                            : QIcon::Normal;
        const QRect place((width() - side) / 2, top, side, side);
        icon().paint(&painter, place, Qt::AlignCenter, mode);
    }
    int flags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextShowMnemonic;
    if (!style()->styleHint(QStyle::SH_UnderlineShortcut, &option, this))
        flags |= Qt::TextHideMnemonic;
    const QRect line(0, top + side, width(), lineHeight);
    painter.drawItemText(line, flags, option.palette, option.state & QStyle::State_Enabled, text(),
                         QPalette::ButtonText);
}
