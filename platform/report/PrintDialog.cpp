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

namespace report {

PrintDialog::PrintDialog(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Imprimir"));

    m_printer = new QComboBox;
    m_printer->setObjectName(QStringLiteral("printer"));
    const QStringList printers = QPrinterInfo::availablePrinterNames();
    m_hasPrinter = !printers.isEmpty();
    if (m_hasPrinter) {
        m_printer->addItems(printers);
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
    auto *rangeLayout = new QVBoxLayout(range);
    rangeLayout->addWidget(m_all);
    rangeLayout->addWidget(m_current);
    rangeLayout->addLayout(fromTo);

    m_copies = new QSpinBox;
    m_copies->setRange(1, 999);

    m_toFile = new QCheckBox(QStringLiteral("Imprimir em &arquivo"));
    m_fileKind = new QComboBox;
    m_fileKind->addItem(QStringLiteral("PDF"), int(PrintSettings::FileKind::Pdf));
    m_fileKind->addItem(QStringLiteral("Arquivo de relatório (RAF)"),
                        int(PrintSettings::FileKind::Archive));
    m_fileName = new QLineEdit(defaultFileName(PrintSettings::FileKind::Pdf));
    auto *browse = new QPushButton(QStringLiteral("..."));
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
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_toFile, &QCheckBox::toggled, this, &PrintDialog::updateEnabled);
    connect(m_pages, &QRadioButton::toggled, this, &PrintDialog::updateEnabled);
    connect(m_fileKind, &QComboBox::currentIndexChanged, this, &PrintDialog::fileKindChanged);
    connect(browse, &QPushButton::clicked, this, [this] {
        const bool pdf = m_fileKind->currentIndex() == 0;
        const QString name = QFileDialog::getSaveFileName(
            this, QStringLiteral("Imprimir em arquivo"), m_fileName->text(),
            pdf ? QStringLiteral("PDF (*.pdf)") : QStringLiteral("Relatório (*.raf)"));
        if (!name.isEmpty())
            m_fileName->setText(name);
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

    // Without any printer the only way out is a file.
    m_toFile->setChecked(!m_hasPrinter);
    m_toFile->setEnabled(m_hasPrinter);
    updateEnabled();
    setPageCount(1, 1);
}

QString PrintDialog::defaultFileName(PrintSettings::FileKind kind)
{
    // The documents folder when the user has one, else the home folder: a
    // default that names a missing folder can only fail.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir::homePath();
    if (!QFileInfo(folder).isDir())
        folder = QDir::tempPath();
    return QDir(folder).filePath(kind == PrintSettings::FileKind::Pdf
                                     ? QStringLiteral("Report.pdf")
                                     : QStringLiteral("ReportArchive.raf"));
}

void PrintDialog::setPageCount(int pages, int currentPage)
{
    pages = std::max(1, pages);
    m_currentPage = std::clamp(currentPage, 1, pages);
    m_from->setRange(1, pages);
    m_to->setRange(1, pages);
    m_from->setValue(1);
    m_to->setValue(pages);
}

void PrintDialog::fileKindChanged()
{
    // Only a name still at its default follows the kind; one the user typed stays.
    const auto kind = PrintSettings::FileKind(m_fileKind->currentData().toInt());
    const auto other = kind == PrintSettings::FileKind::Pdf ? PrintSettings::FileKind::Archive
                                                            : PrintSettings::FileKind::Pdf;
    if (m_fileName->text() == defaultFileName(other))
        m_fileName->setText(defaultFileName(kind));
}

void PrintDialog::updateEnabled()
{
    const bool toFile = m_toFile->isChecked();
    m_printer->setEnabled(!toFile && m_hasPrinter);
    m_copies->setEnabled(!toFile);
    m_fileKind->setEnabled(toFile);
    m_fileName->setEnabled(toFile);
    m_from->setEnabled(m_pages->isChecked());
    m_to->setEnabled(m_pages->isChecked());
}

PrintSettings PrintDialog::settings() const
{
    PrintSettings s;
    s.printerName = m_hasPrinter ? m_printer->currentText() : QString();
    s.copies = m_copies->value();
    if (m_current->isChecked())
        s.range = PageRange{m_currentPage, m_currentPage};
    else if (m_pages->isChecked())
        s.range = PageRange{m_from->value(), std::max(m_from->value(), m_to->value())};
    s.toFile = m_toFile->isChecked();
    s.fileKind = PrintSettings::FileKind(m_fileKind->currentData().toInt());
    s.fileName = m_fileName->text();
    return s;
}

} // namespace report
