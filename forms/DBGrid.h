#pragma once

#include <QTableView>

// The module's data-aware grid: a table view over a row set's model. The base
// window moves its selected column on Enter; other kinds of grid are plain
// controls to it.
class TDBGrid : public QTableView
{
    Q_OBJECT
public:
    explicit TDBGrid(QWidget *parent = nullptr);

    // The column of the current cell, counted from 0.
    int SelectedIndex() const;
    void setSelectedIndex(int column);

    // Columns the user sees, in display order (hidden ones left out).
    int visibleColumnCount() const;
};
