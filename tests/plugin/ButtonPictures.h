#pragma once

// Whether the buttons of the module's windows draw their pictures, as the
// user sees them: each button is grabbed with and without its picture.
#include <QAbstractButton>
#include <QIcon>
#include <QImage>
#include <QStringList>
#include <QWidget>

namespace buttonPictures {

inline const QStringList ReportWindow{"B_Visualiza", "B_Imprime", "B_Sair", "b_pesquisaDestino"};
inline const QStringList Picker{"b_SelecionarTodos", "b_DesmarcarTodos", "b_InverterSelecao"};
inline const QStringList Preview{"B_Sair",       "B_Imprime",    "SpeedButton3",
                                 "SpeedButton4", "SpeedButton5", "SpeedButton6"};

// The names among `names` whose button in `window` is missing or draws no
// picture.
inline QStringList missing(QWidget *window, const QStringList &names)
{
    QStringList without;
    for (const QString &name : names) {
        auto *button = window->findChild<QAbstractButton *>(name);
        if (!button) {
            without.append(name + QStringLiteral(" (no such button)"));
            continue;
        }
        const QIcon icon = button->icon();
        const QImage with = button->grab().toImage();
        button->setIcon(QIcon());
        const QImage bare = button->grab().toImage();
        button->setIcon(icon);
        if (icon.isNull() || with == bare)
            without.append(name);
    }
    return without;
}

} // namespace buttonPictures
