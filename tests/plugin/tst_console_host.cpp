// A host with a QCoreApplication (no widgets): the module cannot show its
// windows there, and says so with an exception instead of ending the process.
#include <QCoreApplication>
#include <QLibrary>
#include <QtTest>
#include <cstdint>
#include <exception>

class tst_ConsoleHost : public QObject
{
    Q_OBJECT

private slots:
    void dbSyncRaisesInsteadOfAborting()
    {
        QVERIFY(!qobject_cast<QGuiApplication *>(QCoreApplication::instance()));
        QLibrary library(QStringLiteral(MODULE_LIBRARY));
        QVERIFY2(library.load(), qPrintable(library.errorString()));
        auto dbSync =
            reinterpret_cast<void (*)(int32_t, int32_t, const char *)>(library.resolve("DBSyncXE"));
        auto open =
            reinterpret_cast<void (*)(int32_t, uint8_t)>(library.resolve("Ex_F_RMapeamentoMiudos"));
        auto libExit = reinterpret_cast<void (*)()>(library.resolve("LibExit"));
        QVERIFY(dbSync && open && libExit);

        QString message;
        try {
            dbSync(0, 0, "SERVER NAME=/nonexistent.db\nUSER NAME=ana\nPASSWORD=x");
        } catch (const std::exception &e) {
            message = QString::fromLocal8Bit(e.what());
        }
        QVERIFY2(message.contains(QStringLiteral("precisa de um QApplication")),
                 qPrintable(message));
        QVERIFY_THROWS_EXCEPTION(std::exception, open(0, 1));
        libExit();
        QVERIFY(!qobject_cast<QGuiApplication *>(QCoreApplication::instance()));
    }
};

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    tst_ConsoleHost test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_console_host.moc"
