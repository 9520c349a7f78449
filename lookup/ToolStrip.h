#pragma once

class QFrame;
class QWidget;
class TSpeedButton;

namespace lookup {

// The lookup dialogs' tool strip: a white band 37 high across the top with
// a rule under it, holding the command bar ToolBar1 with B_OK, B_Cancela,
// the divider, B_Localiza (disabled until the search box holds text) and
// B_Tabela, which is never shown and has no action.
struct ToolStrip
{
    QWidget *strip = nullptr;
    QWidget *bar = nullptr;
    TSpeedButton *ok = nullptr;
    TSpeedButton *cancel = nullptr;
    QFrame *divider = nullptr;
    TSpeedButton *find = nullptr;
    TSpeedButton *table = nullptr;
};

// barTop: how far down the band the command bar sits; the two dialogs were
// drawn with different values.
ToolStrip makeToolStrip(QWidget *parent, int barTop);

} // namespace lookup
