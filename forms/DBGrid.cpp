/*
 * Adds column-based access to a table view's current cell, and copes with having no model or no
 * current cell.
 */
#include "forms/DBGrid.h"

#include <QHeaderView>

TDBGrid::TDBGrid(QWidget *parent) : QTableView(parent)
{
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setTabKeyNavigation(true);
    horizontalHeader()->setHighlightSections(true);
    verticalHeader()->setDefaultSectionSize(18);
}

int TDBGrid::SelectedIndex() const
{
    // Gives 0 without a current cell too, the same as for the first column.
    return currentIndex().isValid() ? currentIndex().column() : 0;
}

void TDBGrid::setSelectedIndex(int column)
{
    if (!model() || column < 0 || column >= model()->columnCount())
        return;
    // Stays on the current row, or takes the first when there is none.
    const int row = currentIndex().isValid() ? currentIndex().row() : 0;
    setCurrentIndex(model()->index(row, column));
}

int TDBGrid::visibleColumnCount() const
{
    if (!model())
        return 0;
    int count = 0;
    for (int c = 0; c < model()->columnCount(); ++c)
        count += isColumnHidden(c) ? 0 : 1;
    return count;
}
