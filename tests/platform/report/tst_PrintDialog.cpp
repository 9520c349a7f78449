// The print dialog: its defaults, where the default file goes, its access
// keys, what it says on a machine without printers, and a file name that
// agrees with the file kind.
#include "platform/report/PrintDialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace report;

namespace {

// The access key of a caption, lower case; null without one.
QChar accessKey(const QString &caption)
{
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("(?<!&)&([^&])")).match(caption);
    return m.hasMatch() ? m.captured(1).at(0).toLower() : QChar();
}

} // namespace

class TestPrintDialog : public QObject
{
    Q_OBJECT

private:
    QByteArray m_home;

private slots:
    void initTestCase() { m_home = qgetenv("HOME"); }
    void cleanup() { qputenv("HOME", m_home); }

    void defaults()
    {
        PrintDialog dialog;
        dialog.setPageCount(5, 3);
        const QString folder =
            QFileInfo(PrintDialog::defaultFileName(PrintSettings::FileKind::Pdf)).absolutePath();
        PrintSettings s = dialog.settings();
        QCOMPARE(s.fileKind, PrintSettings::FileKind::Pdf);
        QCOMPARE(s.fileName, QDir(folder).filePath("Report.pdf"));
        QCOMPARE(s.range.from, 1);
        QCOMPARE(s.range.to, 0);

        auto *kind = dialog.findChild<QComboBox *>("fileKind");
        kind->setCurrentIndex(1);
        QCOMPARE(dialog.settings().fileName, QDir(folder).filePath("ReportArchive.raf"));
        QCOMPARE(dialog.settings().fileKind, PrintSettings::FileKind::Archive);
        // A name the user typed keeps its folder and stem when the kind
        // changes, and takes the kind's ending.
        dialog.findChild<QLineEdit *>("fileName")->setText("/tmp/mine.raf");
        kind->setCurrentIndex(0);
        QCOMPARE(dialog.settings().fileName, QStringLiteral("/tmp/mine.pdf"));

        dialog.findChild<QRadioButton *>("currentPage")->setChecked(true);
        QCOMPARE(dialog.settings().range.from, 3);
        QCOMPARE(dialog.settings().range.to, 3);

        // The spreadsheet, third kind: its own default name, and no page range.
        dialog.findChild<QLineEdit *>("fileName")
            ->setText(PrintDialog::defaultFileName(PrintSettings::FileKind::Pdf));
        dialog.findChild<QCheckBox *>("toFile")->setChecked(true);
        QCOMPARE(kind->itemText(2), QStringLiteral("Planilha (*.xlsx)"));
        kind->setCurrentIndex(2);
        QCOMPARE(dialog.settings().fileKind, PrintSettings::FileKind::Spreadsheet);
        QCOMPARE(dialog.settings().fileName, QDir(folder).filePath("Report.xlsx"));
        QVERIFY(!dialog.findChild<QRadioButton *>("currentPage")->isEnabled());
        QVERIFY(!dialog.findChild<QRadioButton *>("all")->isEnabled());
        kind->setCurrentIndex(1);
        QCOMPARE(dialog.settings().fileName, QDir(folder).filePath("ReportArchive.raf"));
        QVERIFY(dialog.findChild<QRadioButton *>("currentPage")->isEnabled());
        // Not for pages read from an archive, which hold no data.
        kind->setCurrentIndex(2);
        dialog.offerSpreadsheet(false);
        QCOMPARE(kind->count(), 2);
        QVERIFY(dialog.settings().fileKind != PrintSettings::FileKind::Spreadsheet);
        QVERIFY(dialog.findChild<QRadioButton *>("currentPage")->isEnabled());
    }

    // The default file lies in a folder that exists.
    void defaultFolder_data()
    {
        QTest::addColumn<bool>("documents");
        QTest::newRow("a Documents folder") << true;
        QTest::newRow("no Documents folder: the home folder") << false;
    }
    void defaultFolder()
    {
        QFETCH(bool, documents);
        QTemporaryDir home;
        qputenv("HOME", QFile::encodeName(home.path()));
        if (documents)
            QVERIFY(QDir(home.path()).mkpath(QStringLiteral("Documents")));
        const QString expected =
            documents ? QDir(home.path()).filePath(QStringLiteral("Documents")) : home.path();
        PrintDialog dialog;
        QCOMPARE(QFileInfo(dialog.settings().fileName).absolutePath(), expected);
        QCOMPARE(QFileInfo(PrintDialog::defaultFileName(PrintSettings::FileKind::Archive))
                     .absolutePath(),
                 expected);
    }

    // Every caption with an access key has its own key, and a label shows
    // its key instead of a literal ampersand.
    void accessKeys()
    {
        PrintDialog dialog;
        QMap<QChar, QString> keys;
        const auto take = [&](const QString &caption) {
            const QChar key = accessKey(caption);
            if (key.isNull())
                return;
            QVERIFY2(
                !keys.contains(key),
                qPrintable(
                    QStringLiteral("%1 and %2 share Alt+%3").arg(keys.value(key), caption, key)));
            keys.insert(key, caption);
        };
        for (const QAbstractButton *button : dialog.findChildren<QAbstractButton *>())
            take(button->text());
        for (const QGroupBox *box : dialog.findChildren<QGroupBox *>())
            take(box->title());
        for (const QLabel *label : dialog.findChildren<QLabel *>()) {
            if (label->text().contains(QLatin1Char('&'))) {
                QVERIFY2(label->buddy(), qPrintable(label->text()));
                take(label->text());
            }
        }
        QVERIFY(keys.contains(QLatin1Char('r')));

        // Alt+R reaches the file box, as its label says.
        dialog.findChild<QCheckBox *>("toFile")->setChecked(true);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QTest::keyClick(&dialog, Qt::Key_R, Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), dialog.findChild<QLineEdit *>("fileName"));
    }

    void withoutPrinters()
    {
        if (!QPrinterInfo::availablePrinterNames().isEmpty())
            QSKIP("This machine has printers.");
        PrintDialog dialog;
        auto *printer = dialog.findChild<QComboBox *>("printer");
        QCOMPARE(printer->currentText(), PrintDialog::noPrinterText());
        QVERIFY(!printer->isEnabled());
        auto *toFile = dialog.findChild<QCheckBox *>("toFile");
        QVERIFY(toFile->isChecked());
        QVERIFY(!toFile->isEnabled());
        QVERIFY(dialog.settings().toFile);
        QCOMPARE(dialog.settings().printerName, QString());
    }

    // A typed name and the kind never disagree: another kind's ending is
    // replaced, a name without the kind's ending gets it.
    void nameFollowsTheKind_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("written");
        QTest::newRow("a PDF's name for a spreadsheet") << "/tmp/x.pdf" << 2 << "/tmp/x.xlsx";
        QTest::newRow("an archive's name for a PDF") << "/tmp/x.RAF" << 0 << "/tmp/x.pdf";
        QTest::newRow("no ending") << "/tmp/x" << 1 << "/tmp/x.raf";
        QTest::newRow("the kind's ending in capitals") << "/tmp/x.XLSX" << 2 << "/tmp/x.XLSX";
        QTest::newRow("a dot that is no ending")
            << "/tmp/mapa.dezembro" << 0 << "/tmp/mapa.dezembro.pdf";
    }
    void nameFollowsTheKind()
    {
        QFETCH(QString, typed);
        QFETCH(int, kind);
        QFETCH(QString, written);
        PrintDialog dialog;
        dialog.findChild<QCheckBox *>("toFile")->setChecked(true);
        dialog.findChild<QComboBox *>("fileKind")->setCurrentIndex(kind);
        dialog.findChild<QLineEdit *>("fileName")->setText(typed);
        QCOMPARE(dialog.settings().fileName, written);
    }

    // Enter prints wherever the focus is: the browse button, where the focus
    // is left by clicking it, is no default button.
    void enterPrintsFromTheBrowseButton()
    {
        PrintDialog dialog;
        dialog.findChild<QCheckBox *>("toFile")->setChecked(true);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        auto *browse = dialog.findChild<QPushButton *>("browse");
        QVERIFY(!browse->autoDefault());
        QVERIFY(dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->isDefault());
        QSignalSpy accepted(&dialog, &QDialog::accepted);
        browse->setFocus();
        QTest::keyClick(browse, Qt::Key_Return);
        QCOMPARE(accepted.count(), 1);
    }

    // The folder and kind printed to last are the next dialog's defaults, for
    // the rest of the process (last: it changes what the others start with).
    void lastFolderAndKindAreRemembered()
    {
        QTemporaryDir folder;
        {
            PrintDialog dialog;
            dialog.findChild<QCheckBox *>("toFile")->setChecked(true);
            dialog.findChild<QComboBox *>("fileKind")->setCurrentIndex(1);
            dialog.findChild<QLineEdit *>("fileName")
                ->setText(QDir(folder.path()).filePath(QStringLiteral("dezembro.raf")));
            dialog.accept();
        }
        PrintDialog next;
        QCOMPARE(next.settings().fileKind, PrintSettings::FileKind::Archive);
        QCOMPARE(next.settings().fileName,
                 QDir(folder.path()).filePath(QStringLiteral("ReportArchive.raf")));
        // A preview of an archive offers no spreadsheet; a remembered PDF or
        // archive stays.
        next.offerSpreadsheet(false);
        QCOMPARE(next.settings().fileKind, PrintSettings::FileKind::Archive);
    }
};

QTEST_MAIN(TestPrintDialog)
#include "tst_PrintDialog.moc"
