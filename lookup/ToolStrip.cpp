/*
 * Builds the band across the top of a lookup dialog: a command bar with its buttons and, beneath
 * it, a horizontal rule. A vertical layout stacks bar and rule so that they follow the window's
 * width, while the buttons sit at fixed positions inside the bar. The widgets are owned through
 * their Qt parents, and no signals are connected here, so the caller wires the buttons up.
 */
#include "lookup/ToolStrip.h"

#include "forms/SpeedButton.h"
#include "platform/ui/Colours.h"

#include <QFrame>
#include <QVBoxLayout>

namespace lookup {

namespace {

TSpeedButton *commandButton(QWidget *bar, const char *name, const QString &caption, int x)
{
    auto *button = new TSpeedButton(bar);
    button->setObjectName(QLatin1String(name));
    button->setText(caption);
    button->setGeometry(x, 0, 65, 26);
    return button;
}

} // namespace

ToolStrip makeToolStrip(QWidget *parent, int barTop)
{
    ToolStrip t;
    t.strip = new QWidget(parent);
    t.strip->setObjectName(QStringLiteral("Panel_ToolBar"));
    t.strip->setFixedHeight(37);
    ui::setPanelColours(t.strip, Qt::white, Qt::black);
    t.bar = new QWidget(t.strip);
    t.bar->setObjectName(QStringLiteral("ToolBar1"));
    t.bar->setFixedHeight(26);
    // Laid out rather than placed, so that the rule follows the window's width.
    auto *rule = new QFrame(t.strip);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    rule->setFixedHeight(3);
    auto *layout = new QVBoxLayout(t.strip);
    layout->setContentsMargins(0, barTop, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(t.bar);
    // The stretch takes the height left over and keeps the rule at the bottom edge: 37 less 26 for
    // the bar and 3 for the rule leaves 8 for barTop and the stretch together.
    layout->addStretch();
    layout->addWidget(rule);

    t.ok = commandButton(t.bar, "B_OK", QStringLiteral("&OK"), 0);
    t.cancel = commandButton(t.bar, "B_Cancela", QStringLiteral("&Cancela"), 65);
    t.divider = new QFrame(t.bar);
    t.divider->setObjectName(QStringLiteral("ToolButton1"));
    t.divider->setFrameShape(QFrame::VLine);
    t.divider->setFrameShadow(QFrame::Sunken);
    t.divider->setGeometry(130, 2, 8, 22);
    t.find = commandButton(t.bar, "B_Localiza", QStringLiteral("&Localizar"), 139);
    t.find->setToolTip(QStringLiteral("Localiza um registro"));
    t.find->setEnabled(false);
    t.table = commandButton(t.bar, "B_Tabela", QStringLiteral("&Tabela"), 204);
    // An explicit hide is needed, since showing the parent would otherwise show this button too.
    t.table->hide();
    return t;
}

} // namespace lookup
