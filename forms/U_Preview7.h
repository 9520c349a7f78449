#pragma once

#include <QDialog>
#include <QString>

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QMenu;
class QShowEvent;
class QSplitter;
class QWidget;
class TCF_Localizar7;
class TNumEdit;
class TSpeedButton;

namespace report {
class Report;
class ThumbnailView;
class Viewer;
} // namespace report

// The window in which a generated report is looked at before (or instead of)
// printing: the page viewer under a tool bar with close, print, paging by a
// page-number box and a zoom list, a status line and a context menu whose
// shortcuts act wherever the focus is. Beside the viewer, a pane of page
// thumbnails; the menu also finds text in the pages. The caller creates it,
// calls Execute (or ExecuteArchive) once and releases it.
class TCF_Preview7 : public QDialog
{
    Q_OBJECT
public:
    explicit TCF_Preview7(QWidget *parent = nullptr);
    ~TCF_Preview7() override;

    // Attaches the report (not owned; it must outlive the window) to the viewer
    // and shows the window modally; returns when the window is closed. The
    // pages are generated when the page-number box first takes the focus.
    void Execute(report::Report &Report);
    // Shows the pages of an archive file written by the print dialog, as
    // Execute shows a report's. ReportError, before any window shows, for a
    // file that cannot be read or is no whole archive.
    void ExecuteArchive(const QString &FileName);

    QFrame *ToolBar1 = nullptr;
    TSpeedButton *B_Sair = nullptr;
    TSpeedButton *B_Imprime = nullptr;
    QFrame *ToolButton7 = nullptr;
    QFrame *Panel4 = nullptr;
    QFrame *Panel2 = nullptr;
    QLabel *Label2 = nullptr;
    TSpeedButton *SpeedButton3 = nullptr;
    TSpeedButton *SpeedButton4 = nullptr;
    TNumEdit *NumEdit1 = nullptr;
    TSpeedButton *SpeedButton5 = nullptr;
    TSpeedButton *SpeedButton6 = nullptr;
    QFrame *Panel3 = nullptr;
    QLabel *Label3 = nullptr;
    QComboBox *AdrockComboBox1 = nullptr;
    QSplitter *Splitter1 = nullptr;
    report::ThumbnailView *ppThumbnails = nullptr;
    report::Viewer *ppViewer1 = nullptr;
    QFrame *Panel1 = nullptr;
    QLabel *L_Status = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QAction *Imprime1 = nullptr;
    QAction *N1 = nullptr;
    QAction *Irparapgina1 = nullptr;
    QAction *Zoom1 = nullptr;
    QAction *N2 = nullptr;
    QAction *Localizar1 = nullptr;
    QAction *LocalizarProxima1 = nullptr;
    QAction *N3 = nullptr;
    QAction *Sair1 = nullptr;
    // Made when first asked for.
    TCF_Localizar7 *CF_Localizar7 = nullptr;

    void FormShow(QObject *Sender);
    void NumEdit1Enter(QObject *Sender);
    void NumEdit1Exit(QObject *Sender);
    void NumEdit1KeyDown(QObject *Sender, int &Key, Qt::KeyboardModifiers Shift);
    void ppViewer1PageChange(QObject *Sender);
    void ppViewer1StatusChange(QObject *Sender);
    void SpeedButton3Click(QObject *Sender);
    void SpeedButton4Click(QObject *Sender);
    void SpeedButton5Click(QObject *Sender);
    void SpeedButton6Click(QObject *Sender);
    void AdrockComboBox1Change(QObject *Sender);
    void B_ImprimeClick(QObject *Sender);
    void B_SairClick(QObject *Sender);
    void Imprime1Click(QObject *Sender);
    void Irparapgina1Click(QObject *Sender);
    void Zoom1Click(QObject *Sender);
    void Localizar1Click(QObject *Sender);
    void LocalizarProxima1Click(QObject *Sender);
    void Sair1Click(QObject *Sender);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildToolBar();
    void buildPopupMenu();
    void connectViewer();
    void goToLastPage();
    void generationFailed(const QString &message);
    TCF_Localizar7 *findWindow();

    bool Executed = false;
    // While the first page is generated inside NumEdit1Enter, a failure is
    // raised from there (and Executed stays false) instead of being shown
    // on its own.
    bool m_generatingFirstPage = false;
    QString m_firstPageError;
    // Going to the last page while the rest is still being generated waits
    // for the viewer's background generation, so the window stays responsive
    // and the status line counts the pages; any other paging cancels it.
    bool m_lastPagePending = false;
};
