// A host with a QCoreApplication (no widgets): the module cannot show its
// windows there, and says so with an exception instead of ending the process.
#include "ModuleExports.h"

#include <QCoreApplication>
#include <QLibrary>
#include <QtTest>
#include <exception>

class tst_ConsoleHost : public QObject
{
    Q_OBJECT

private slots:
    void dbSyncRaisesInsteadOfAborting()
    {
        // The cast gives null for a plain QCoreApplication, which is the condition this whole test
        // rests on.
        QVERIFY(!qobject_cast<QGuiApplication *>(QCoreApplication::instance()));
        QLibrary library(QStringLiteral(MODULE_LIBRARY));
        QVERIFY2(library.load(), qPrintable(library.errorString()));
        const ModuleExports module = ModuleExports::of(library);
        QVERIFY(module.dbSync && module.open && module.libExit);

        QString message;
        try {
            module.dbSync(0, 0, "SERVER NAME=/nonexistent.db\nUSER NAME=ana\nPASSWORD=x");
        } catch (const std::exception &e) {
            message = QString::fromUtf8(e.what());
        }
        // The database named in the text does not exist either, so any exception would prove
        // little; the words show that the missing QApplication was the reason.
        QVERIFY2(message.contains(QStringLiteral("precisa de um QApplication")),
                 qPrintable(message));
        QVERIFY_THROWS_EXCEPTION(std::exception, module.open(0, 1));
        module.libExit();
        // The module must not have made a GUI application of its own in the host's process.
        QVERIFY(!qobject_cast<QGuiApplication *>(QCoreApplication::instance()));
    }
};

int main(int argc, char *argv[])
{
    // Made by hand because the widget flavour of QTEST_MAIN would create a QApplication.
    QCoreApplication app(argc, argv);
    tst_ConsoleHost test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_console_host.moc"
