#pragma once

#include <QDialog>
#include <QStringList>

class QFrame;
class QWidget;

#include "platform/data/Field.h"

namespace data {
class RowSet;
}

// Root of the module's data windows: the white tool-bar strip with its bottom
// line, and Enter moving on like Tab (to the next column inside a data grid).
// No other key acts: Esc does not close the window.
class TCF_Global_Form7 : public QDialog
{
    Q_OBJECT
public:
    explicit TCF_Global_Form7(QWidget *parent = nullptr);
    ~TCF_Global_Form7() override;

    // Provider flags of the fields named in Field become exactly Flags, and
    // they stop being required. An unknown name raises the data layer's error
    // after the names before it were changed.
    static void SetFlagField(data::RowSet &DataSet, const QStringList &Field,
                             data::ProviderFlags Flags);
    // Only the fields named in Keys (exact case) are used to find a row.
    static void SetFlagKey(data::RowSet &DataSet, const QStringList &Keys);

    QWidget *Panel_ToolBar = nullptr;
    QWidget *Panel_TopToolBar = nullptr;
    QWidget *ToolBar1 = nullptr;
    QWidget *Template_Separator1 = nullptr;
    QWidget *Panel_Separator_1 = nullptr;
    QFrame *Bevel_Panel = nullptr;

protected:
    // Key preview: the window sees typed characters before the focused control.
    // Setting Key to the null character consumes it.
    virtual void FormKeyPress(QObject *Sender, QChar &Key);

    // Fixed client size, as the window definitions give it in pixels.
    void setClientSize(int width, int height);

    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
};
