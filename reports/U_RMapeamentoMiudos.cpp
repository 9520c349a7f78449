#include "reports/U_RMapeamentoMiudos.h"

QPointer<TF_RMapeamentoMiudos> F_RMapeamentoMiudos;

TF_RMapeamentoMiudos::TF_RMapeamentoMiudos(QWidget *parent) : TCF_Print_Form7(parent)
{
    setObjectName(QStringLiteral("F_RMapeamentoMiudos"));
    setWindowTitle(QStringLiteral("Mapeamento de Miúdos"));
    setClientSize(536, 251);
}
