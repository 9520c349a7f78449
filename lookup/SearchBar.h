#pragma once

#include "lookup/SearchStatement.h"

#include <QVariant>

class QComboBox;
class QLineEdit;
class QRadioButton;
class QWidget;

// The search bar's pieces, as both lookup dialogs place them. Each dialog
// lays out the bar around them itself: one puts its active filter between
// the fields and the case buttons, so they are made apart.
namespace lookup {

struct SearchFields
{
    QComboBox *columns = nullptr;   // ComboBox1: the result's searchable fields
    QComboBox *operators = nullptr; // ComboBox2: the nine operators
    QLineEdit *box = nullptr;       // Word_Search
};

SearchFields makeSearchFields(QWidget *parent);

// Chooses the entry at a position counted from 1, as callers give it; a
// position outside the list, or no number, leaves the list without a choice.
void preselect(QComboBox *list, const QVariant &position);

struct CaseButtons
{
    QRadioButton *upper = nullptr;   // RadioMaiuscula, chosen at start
    QRadioButton *lower = nullptr;   // RadioMinuscula
    QRadioButton *asTyped = nullptr; // RadioIdentico

    CaseMode mode() const;
};

// The three buttons one under the other at x.
CaseButtons makeCaseButtons(QWidget *parent, int x);

} // namespace lookup
