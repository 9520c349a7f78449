#pragma once

#include "forms/C_Global_Form7.h"
#include "forms/SpeedButton.h"

#include <QPointer>

class QAction;
class QFrame;
class QMenu;
class QPrintDialog;
class QPrinter;
class TCF_Preview7;

namespace report {
class Report;
}

// Base of the report parameter windows: Visualiza, Imprime and Sair, and a
// guard that lets one report command run at a time.
class TCF_Print_Form7 : public TCF_Global_Form7
{
    Q_OBJECT
public:
    explicit TCF_Print_Form7(QWidget *parent = nullptr);
    ~TCF_Print_Form7() override;

    // Creates a window of a derived class and runs its creation handler once
    // the whole window exists, with the click events its class bound.
    template <class Form, class... Args> static Form *Create(Args &&...args)
    {
        auto *form = new Form(std::forward<Args>(args)...);
        form->FormCreate(form);
        return form;
    }

    bool BotaoClicado = false;
    TSpeedButton::ClickHandler EventoVisualizaFilho;
    TSpeedButton::ClickHandler EventoImprimeFilho;

    TSpeedButton *B_Visualiza = nullptr;
    TSpeedButton *B_Imprime = nullptr;
    QFrame *Template_Separator2 = nullptr;
    TSpeedButton *B_Sair = nullptr;
    QMenu *Print_PopupMenu = nullptr;
    QAction *Visualiza1 = nullptr;
    QAction *Imprime1 = nullptr;
    QAction *N2 = nullptr;
    QAction *Sair1 = nullptr;

    QPrintDialog *PrintDialog1();

    virtual void FormCreate(QObject *Sender);
    virtual void B_VisualizaClick(QObject *Sender);
    virtual void B_ImprimeClick(QObject *Sender);
    void B_SairClick(QObject *Sender);
    void Visualiza1Click(QObject *Sender);
    void Imprime1Click(QObject *Sender);
    void Sair1Click(QObject *Sender);
    void B_ConfiguraClick(QObject *Sender);
    void ToolButton6Click(QObject *Sender);
    // Shows the report in a new preview window until the user closes it.
    void Preview(QObject *Sender, report::Report &Report);

protected:
    void changeEvent(QEvent *event) override;

private:
    void ExecutaVisualiza(QObject *Sender);
    void ExecutaImprime(QObject *Sender);
    void runGuarded(const TSpeedButton::ClickHandler &action, QObject *Sender);

    QPrinter *m_printer = nullptr;
    QPrintDialog *m_printDialog = nullptr;
};

// The preview window of the moment, while one is open.
extern QPointer<TCF_Preview7> CF_Preview7;
