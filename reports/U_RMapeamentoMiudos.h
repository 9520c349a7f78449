#pragma once

#include "forms/C_Print_Form7.h"

#include <QPointer>

// The offal mapping report window: one production line and slaughter day.
class TF_RMapeamentoMiudos : public TCF_Print_Form7
{
    Q_OBJECT
public:
    explicit TF_RMapeamentoMiudos(QWidget *parent = nullptr);
};

// The newest report window.
extern QPointer<TF_RMapeamentoMiudos> F_RMapeamentoMiudos;
