/*
 * Builds the print dialog in code, keeps its controls consistent with each other, and turns them
 * into a PrintSettings value. The constructor creates and connects the controls, then applies the
 * remembered file kind and whether a printer exists. Changes of file kind, page choice or target
 * pass through updateEnabled, which works out the enabled states again from the controls. The file
 * name is brought into line with the kind by nameForKind, on a change of kind, after browsing and
 * once more in settings. Accepting a print to file stores its folder and kind in process-wide
 * statics, which later dialogs read for their defaults.
 */
#include "PrintDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QVBoxLayout>
#include <algorithm>
#include <iterator>

namespace report {

namespace {

// Searched by nameForKind for an ending to replace and by fileKindChanged for a default name. A
// kind left out here would keep its old ending under the new one, as in "a.raf.pdf".
constexpr PrintSettings::FileKind AllKinds[] = {PrintSettings::FileKind::Pdf,
                                                PrintSettings::FileKind::Archive,
                                                PrintSettings::FileKind::Spreadsheet};

QString kindEnding(PrintSettings::FileKind kind)
{
    // There is no default label: PDF leaves the switch and shares the last return with any value
    // outside the enumeration.
    switch (kind) {
    case PrintSettings::FileKind::Pdf:
        break;
    case PrintSettings::FileKind::Archive:
        return QStringLiteral(".raf");
    case PrintSettings::FileKind::Spreadsheet:
        return QStringLiteral(".xlsx");
    }
    return QStringLiteral(".pdf");
}

// What was printed to last in this process (the host's session): the next
// dialog starts there.
QString &lastFolder()
{
    static QString folder;
    return folder;
}

// Starts as PDF; after that only accept writes it, together with lastFolder.
PrintSettings::FileKind &lastKind()
{
    static PrintSettings::FileKind kind = PrintSettings::FileKind::Pdf;
    return kind;
}

} // namespace

PrintDialog::PrintDialog(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Imprimir"));

    // The controls are made without a parent. They get one when their layouts are installed, so Qt
    // deletes them with the dialog and the members are plain pointers that own nothing.
    m_printer = new QComboBox;
    m_printer->setObjectName(QStringLiteral("printer"));
    const QStringList printers = QPrinterInfo::availablePrinterNames();
    m_hasPrinter = !printers.isEmpty();
    if (m_hasPrinter) {
        m_printer->addItems(printers);
        // Without a default printer, or with one that is not in the list, the first entry stays
        // selected.
        const QString defaultPrinter = QPrinterInfo::defaultPrinterName();
        if (!defaultPrinter.isEmpty())
            m_printer->setCurrentText(defaultPrinter);
    } else {
        // An empty list would look like a fault of the dialog.
        m_printer->addItem(noPrinterText());
    }

    auto *range = new QGroupBox(QStringLiteral("Páginas"));
    m_all = new QRadioButton(QStringLiteral("&Todas"));
    m_current = new QRadioButton(QStringLiteral("Página at&ual"));
    m_pages = new QRadioButton(QStringLiteral("&De"));
    m_from = new QSpinBox;
    m_to = new QSpinBox;
    m_all->setChecked(true);
    auto *fromTo = new QHBoxLayout;
    fromTo->addWidget(m_pages);
    fromTo->addWidget(m_from);
    fromTo->addWidget(new QLabel(QStringLiteral("até")));
    fromTo->addWidget(m_to);
    fromTo->addStretch();
    // The nested row's widgets become children of the group box too. Radio buttons exclude each
    // other only among siblings, so m_pages has to end up under the same parent as the other two.
    auto *rangeLayout = new QVBoxLayout(range);
    rangeLayout->addWidget(m_all);
    rangeLayout->addWidget(m_current);
    rangeLayout->addLayout(fromTo);

    m_copies = new QSpinBox;
    // A new spin box holds 0; setting the range lifts it to 1, so no separate starting value is
    // needed.
    m_copies->setRange(1, 999);

    m_toFile = new QCheckBox(QStringLiteral("Imprimir em &arquivo"));
    m_fileKind = new QComboBox;
    // Each entry carries its kind as item data, and the rest of the code goes by that data.
    // Positions may therefore shift when offerSpreadsheet adds or removes an entry.
    m_fileKind->addItem(QStringLiteral("PDF"), int(PrintSettings::FileKind::Pdf));
    m_fileKind->addItem(QStringLiteral("Arquivo de relatório (RAF)"),
                        int(PrintSettings::FileKind::Archive));
    m_fileKind->addItem(QStringLiteral("Planilha (*.xlsx)"),
                        int(PrintSettings::FileKind::Spreadsheet));
    m_fileName = new QLineEdit(defaultFileName(PrintSettings::FileKind::Pdf));
    auto *browse = new QPushButton(QStringLiteral("..."));
    // Enter prints wherever the focus is, the browse button included.
    browse->setAutoDefault(false);
    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(m_fileName, 1);
    fileRow->addWidget(browse);

    browse->setObjectName(QStringLiteral("browse"));
    // Room for the file name, not for a wide button.
    browse->setFixedWidth(browse->fontMetrics().horizontalAdvance(browse->text()) + 24);
    browse->setToolTip(QStringLiteral("Escolher o arquivo"));
    // A label made for a row of several controls has no buddy and would
    // show its ampersand: this one names the file box.
    auto *fileLabel = new QLabel(QStringLiteral("A&rquivo:"));
    fileLabel->setBuddy(m_fileName);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("&Impressora:"), m_printer);
    form->addRow(range);
    form->addRow(QStringLiteral("&Cópias:"), m_copies);
    form->addRow(m_toFile);
    form->addRow(QStringLiteral("Ti&po:"), m_fileKind);
    form->addRow(fileLabel, fileRow);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancelar"));
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_toFile, &QCheckBox::toggled, this, &PrintDialog::updateEnabled);
    connect(m_pages, &QRadioButton::toggled, this, &PrintDialog::updateEnabled);
    // Connected before the remembered kind is selected below: restoring a spreadsheet then runs
    // fileKindChanged, which turns the initial "Report.pdf" into "Report.xlsx".
    connect(m_fileKind, &QComboBox::currentIndexChanged, this, &PrintDialog::fileKindChanged);
    connect(browse, &QPushButton::clicked, this, [this, buttons] {
        const auto kind = PrintSettings::FileKind(m_fileKind->currentData().toInt());
        const QString filter = kind == PrintSettings::FileKind::Pdf ? QStringLiteral("PDF (*.pdf)")
                               : kind == PrintSettings::FileKind::Archive
                                   ? QStringLiteral("Relatório (*.raf)")
                                   : QStringLiteral("Planilha (*.xlsx)");
        const QString name = QFileDialog::getSaveFileName(
            this, QStringLiteral("Imprimir em arquivo"), m_fileName->text(), filter);
        // An empty name means the file dialog was cancelled; the name already in the box stays.
        if (name.isEmpty())
            return;
        m_fileName->setText(nameForKind(name, kind));
        // The file is chosen: what is left is to print.
        buttons->button(QDialogButtonBox::Ok)->setFocus();
    });

    m_all->setObjectName(QStringLiteral("all"));
    m_current->setObjectName(QStringLiteral("currentPage"));
    m_pages->setObjectName(QStringLiteral("pages"));
    m_from->setObjectName(QStringLiteral("from"));
    m_to->setObjectName(QStringLiteral("to"));
    m_copies->setObjectName(QStringLiteral("copies"));
    m_toFile->setObjectName(QStringLiteral("toFile"));
    m_fileKind->setObjectName(QStringLiteral("fileKind"));
    m_fileName->setObjectName(QStringLiteral("fileName"));

    // The kind printed to last, where it is offered.
    if (const int at = m_fileKind->findData(int(lastKind())); at >= 0)
        m_fileKind->setCurrentIndex(at);
    // Without any printer the only way out is a file.
    m_toFile->setChecked(!m_hasPrinter);
    // With no printer the box is checked and locked, so printing to a file cannot be switched off.
    m_toFile->setEnabled(m_hasPrinter);
    // Called directly because setChecked emits toggled only on a change; with a printer present
    // the box was already unchecked and nothing would have run.
    updateEnabled();
    setPageCount(1, 1);
}

QString PrintDialog::defaultFileName(PrintSettings::FileKind kind)
{
    // The folder printed to last, else the documents folder when the user
    // has one, else the home folder: a default that names a missing folder
    // can only fail.
    QString folder = lastFolder();
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir::homePath();
    // The temporary folder is the last resort and is taken without a check.
    if (!QFileInfo(folder).isDir())
        folder = QDir::tempPath();
    const QString stem = kind == PrintSettings::FileKind::Archive ? QStringLiteral("ReportArchive")
                                                                  : QStringLiteral("Report");
    return QDir(folder).filePath(stem + kindEnding(kind));
}

// The wanted ending is tested first and keeps its case, so "a.PDF" stays as it is for PDF. For an
// archive, "a.PDF" becomes "a.raf", while "a.v2" matches no known ending and becomes "a.v2.raf".
// An empty name, or a path ending in a slash, has no file part and is returned unchanged.
QString PrintDialog::nameForKind(const QString &name, PrintSettings::FileKind kind)
{
    const QString ending = kindEnding(kind);
    if (QFileInfo(name).fileName().isEmpty() || name.endsWith(ending, Qt::CaseInsensitive))
        return name;
    for (const auto other : AllKinds) {
        const QString otherEnding = kindEnding(other);
        if (name.endsWith(otherEnding, Qt::CaseInsensitive))
            return name.left(name.size() - otherEnding.size()) + ending;
    }
    return name + ending;
}

void PrintDialog::accept()
{
    if (m_toFile->isChecked()) {
        // Read through settings, so the folder comes from the name that is handed to the caller.
        // Cancelling or printing to a printer leaves both remembered values alone.
        const PrintSettings chosen = settings();
        lastFolder() = QFileInfo(chosen.fileName).absolutePath();
        lastKind() = chosen.fileKind;
    }
    QDialog::accept();
}

void PrintDialog::setPageCount(int pages, int currentPage)
{
    // At least one page, because std::clamp needs its upper bound not to be below its lower one: a
    // call with 0 pages and current page 5 gives page 1 of 1.
    pages = std::max(1, pages);
    m_currentPage = std::clamp(currentPage, 1, pages);
    // Ranges go before values, since a spin box cuts a value to its present range: with the range
    // still at 1 to 1, a last page of 250 would be stored as 1.
    m_from->setRange(1, pages);
    m_to->setRange(1, pages);
    m_from->setValue(1);
    m_to->setValue(pages);
}

// Calling it twice with the same argument changes nothing, as the entry is looked up first.
// Removing the entry while it is selected makes the combo box choose another, and that runs
// fileKindChanged, so the file name follows.
void PrintDialog::offerSpreadsheet(bool offered)
{
    const int at = m_fileKind->findData(int(PrintSettings::FileKind::Spreadsheet));
    if (offered && at < 0)
        m_fileKind->addItem(QStringLiteral("Planilha (*.xlsx)"),
                            int(PrintSettings::FileKind::Spreadsheet));
    else if (!offered && at >= 0)
        m_fileKind->removeItem(at);
}

void PrintDialog::fileKindChanged()
{
    // A name still at its default becomes the new kind's default; one the
    // user typed keeps its folder and stem, and takes the kind's ending.
    const auto kind = PrintSettings::FileKind(m_fileKind->currentData().toInt());
    // The combo box already holds the new kind and the previous one is not kept, so the name is
    // compared with every kind's default. Going from PDF to archive, an untouched "Report.pdf"
    // becomes "ReportArchive.raf", where nameForKind alone would give "Report.raf".
    const bool atDefault = std::any_of(std::begin(AllKinds), std::end(AllKinds), [&](auto other) {
        return m_fileName->text() == defaultFileName(other);
    });
    m_fileName->setText(atDefault ? defaultFileName(kind) : nameForKind(m_fileName->text(), kind));
    updateEnabled();
}

void PrintDialog::updateEnabled()
{
    const bool toFile = m_toFile->isChecked();
    m_printer->setEnabled(!toFile && m_hasPrinter);
    m_copies->setEnabled(!toFile);
    m_fileKind->setEnabled(toFile);
    m_fileName->setEnabled(toFile);
    // A spreadsheet takes the whole report: no page range.
    const bool pages = !(toFile && PrintSettings::FileKind(m_fileKind->currentData().toInt()) ==
                                       PrintSettings::FileKind::Spreadsheet);
    m_all->setEnabled(pages);
    m_current->setEnabled(pages);
    m_pages->setEnabled(pages);
    // The two page boxes need both conditions: a target that has pages, and the from-to choice
    // selected.
    m_from->setEnabled(pages && m_pages->isChecked());
    m_to->setEnabled(pages && m_pages->isChecked());
}

PrintSettings PrintDialog::settings() const
{
    PrintSettings s;
    // Without a printer the list holds only the notice text, which must not pass for a printer's
    // name.
    s.printerName = m_hasPrinter ? m_printer->currentText() : QString();
    s.copies = m_copies->value();
    // With all pages chosen, the range keeps its default value. A reversed entry is narrowed to
    // its first page: from 7 to 3 gives 7 to 7.
    if (m_current->isChecked())
        s.range = PageRange{m_currentPage, m_currentPage};
    else if (m_pages->isChecked())
        s.range = PageRange{m_from->value(), std::max(m_from->value(), m_to->value())};
    s.toFile = m_toFile->isChecked();
    s.fileKind = PrintSettings::FileKind(m_fileKind->currentData().toInt());
    // Never a spreadsheet under a PDF's name, whatever was typed.
    s.fileName = s.toFile ? nameForKind(m_fileName->text(), s.fileKind) : m_fileName->text();
    return s;
}

} // namespace report
