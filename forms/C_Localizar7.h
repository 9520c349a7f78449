#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class TSpeedButton;

namespace report {
class Viewer;
} // namespace report

// The preview's find window: a text, "Idêntico" to compare as typed (else
// case and accents are ignored), and Localizar, which looks for the next
// place from the viewer's page on and shows it marked there. Modeless, so
// the pages can be looked at while it stays open; the preview owns it.
class TCF_Localizar7 : public QDialog
{
    Q_OBJECT
public:
    TCF_Localizar7(report::Viewer *viewer, QWidget *parent);

    // Shows the window with its text selected, ready for a new one.
    void Open();
    // The next place of the text; the window opens when it has none.
    void LocalizarProxima();

    QWidget *Panel_ToolBar = nullptr;
    TSpeedButton *B_Localiza = nullptr;
    TSpeedButton *B_Fechar = nullptr;
    QLabel *Label1 = nullptr;
    QLineEdit *Word_Search = nullptr;
    QCheckBox *chkIdentico = nullptr;
    QLabel *L_Status = nullptr;

    void B_LocalizaClick(QObject *Sender);
    void B_FecharClick(QObject *Sender);

protected:
    void hideEvent(QHideEvent *event) override;

private:
    void findFinished(bool found, bool wrapped);

    report::Viewer *m_viewer;
    bool m_searching = false;
};
