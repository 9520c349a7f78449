// Qt's own texts in the module's windows: Brazilian Portuguese unless the
// host chose a translation of Qt's texts itself.
#include "platform/ui/ToolkitTranslation.h"

#include <QAction>
#include <QApplication>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMenu>
#include <QTranslator>
#include <QtTest>
#include <memory>

namespace {

// Serves as the probe for both tests: translate() asks the installed translators and returns the
// source text, Cancel, when none has an entry.
QString cancel()
{
    return QCoreApplication::translate("QPlatformTheme", "Cancel");
}

} // namespace

class TstToolkitTranslation : public QObject
{
    Q_OBJECT

private slots:
    void aHostWithoutQtsTranslation()
    {
        QCOMPARE(cancel(), QStringLiteral("Cancel"));
        // The translator is also a child of the application. Deleting it through this pointer
        // first takes it off its parent, so it is not deleted twice.
        std::unique_ptr<QTranslator> installed(ui::translateToolkit());
        QVERIFY2(installed, "Qt's translations are missing (qt6-translations-l10n)");
        QCOMPARE(installed->parent(), QCoreApplication::instance());
        QCOMPARE(cancel(), QStringLiteral("Cancelar"));
        // An edit box's context menu.
        QLineEdit edit;
        const std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
        QStringList items;
        for (const QAction *action : menu->actions()) {
            // The text of an action may carry its shortcut after a tab; the part before it is
            // compared, with the & of its access key.
            if (!action->isSeparator())
                items.append(action->text().section(QLatin1Char('\t'), 0, 0));
        }
        QVERIFY2(items.contains(QStringLiteral("&Copiar")), qPrintable(items.join(' ')));
        // Once is enough.
        QVERIFY(!ui::translateToolkit());
        // Leaves the application untranslated again, as the next test expects to find it.
        QCoreApplication::removeTranslator(installed.get());
        QCOMPARE(cancel(), QStringLiteral("Cancel"));
    }

    void aHostsOwnChoiceStays()
    {
        QTranslator german;
        QVERIFY(german.load(QStringLiteral("qtbase_de"),
                            QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
        QVERIFY(QCoreApplication::installTranslator(&german));
        const QString hosts = cancel();
        // Shows that the German text really is in use; otherwise finding it unchanged below would
        // prove nothing.
        QVERIFY(hosts != QStringLiteral("Cancel"));
        QVERIFY(!ui::translateToolkit());
        QCOMPARE(cancel(), hosts);
        QCoreApplication::removeTranslator(&german);
    }
};

QTEST_MAIN(TstToolkitTranslation)
#include "tst_ToolkitTranslation.moc"
