// The print dialog: its defaults, where the default file goes, its access
// keys, and what it says on a machine without printers.
#include "platform/report/PrintDialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QRadioButton>
#include <QRegularExpression>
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
        // A name the user typed is not replaced when the kind changes.
        dialog.findChild<QLineEdit *>("fileName")->setText("/tmp/mine.raf");
        kind->setCurrentIndex(0);
        QCOMPARE(dialog.settings().fileName, QStringLiteral("/tmp/mine.raf"));

        dialog.findChild<QRadioButton *>("currentPage")->setChecked(true);
        QCOMPARE(dialog.settings().range.from, 3);
        QCOMPARE(dialog.settings().range.to, 3);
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
};

QTEST_MAIN(TestPrintDialog)
#include "tst_PrintDialog.moc"
