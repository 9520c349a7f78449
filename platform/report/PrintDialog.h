#pragma once

#include "PrintSettings.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;
class QSpinBox;

namespace report {

// Printer, page range, copies, and printing to a file: PDF by default at
// "<Documents>/Report.pdf", or the archive format at
// "<Documents>/ReportArchive.raf", or a spreadsheet of the report's content
// at "<Documents>/Report.xlsx" (the home folder where there is no documents
// folder). Without any printer it prints to a file. The file's name always
// ends as its kind does, and the folder and kind last printed to stay the
// defaults for the rest of the process.
class PrintDialog : public QDialog
{
    Q_OBJECT
public:
    explicit PrintDialog(QWidget *parent = nullptr);

    // What the printer list shows when there is no printer.
    static QString noPrinterText() { return QStringLiteral("Nenhuma impressora instalada"); }

    void setPageCount(int pages, int currentPage);
    // Whether the file kinds include the spreadsheet (by default they do).
    void offerSpreadsheet(bool offered);
    PrintSettings settings() const;

    static QString defaultFileName(PrintSettings::FileKind kind);
    // name with kind's ending: another kind's ending is replaced, any other
    // name gets the ending added.
    static QString nameForKind(const QString &name, PrintSettings::FileKind kind);

    void accept() override;

private:
    void updateEnabled();
    void fileKindChanged();

    QComboBox *m_printer;
    QRadioButton *m_all;
    QRadioButton *m_current;
    QRadioButton *m_pages;
    QSpinBox *m_from;
    QSpinBox *m_to;
    QSpinBox *m_copies;
    QCheckBox *m_toFile;
    QComboBox *m_fileKind;
    QLineEdit *m_fileName;
    int m_currentPage = 1;
    bool m_hasPrinter = false;
};

} // namespace report
