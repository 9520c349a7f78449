// What of Qt's messages reaches a program's standard error: nothing in
// English but the fatal, the user's part in Portuguese, the module's own as
// it is.
#include "platform/ui/QtMessages.h"

#include <QTemporaryFile>
#include <QtTest>
#include <cstdio>
#ifdef _WIN32
#include <io.h>
// On Windows these calls carry a leading underscore; the macros let written() read the same on
// both systems.
#define dup _dup
#define dup2 _dup2
#define close _close
#else
#include <unistd.h>
#endif

namespace {

// What the messages wrote to the standard error, caught in a file.
QByteArray written(const std::function<void()> &say)
{
    QTemporaryFile file;
    if (!file.open())
        return "no file";
    // Text still buffered from before must reach the real standard error, not the file.
    std::fflush(stderr);
    // A copy of the real descriptor, needed to put it back after say() has run.
    const int saved = ::dup(2);
    ::dup2(file.handle(), 2);
    say();
    // Without this flush, buffered text from say() would miss the file and come out after the
    // switch back.
    std::fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
    QFile again(file.fileName());
    // An unread file gives a text that no row expects, so a failure of the helper cannot pass for
    // silence.
    return again.open(QIODevice::ReadOnly) ? again.readAll() : QByteArray("unread");
}

} // namespace

class TestQtMessages : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { ui::portugueseQtMessages(); }
    // A null handler puts Qt's default one back.
    void cleanupTestCase() { qInstallMessageHandler(nullptr); }

    void whatIsSaid_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QByteArray>("said");
        QTest::newRow("a warning of Qt's")
            << int(QtWarningMsg) << "QStandardPaths: XDG_RUNTIME_DIR not set" << QByteArray();
        QTest::newRow("a debug line") << int(QtDebugMsg) << "QFont::setPointSize" << QByteArray();
        QTest::newRow("a picture without memory")
            << int(QtWarningMsg) << "QImage: out of memory, returning null image"
            << QByteArray("Memória insuficiente para desenhar uma imagem; ela não é mostrada.\n");
        // A different English text, with a category in front, has to lead to the same Portuguese
        // sentence.
        QTest::newRow("past the reader's allocation limit")
            << int(QtWarningMsg)
            << "qt.gui.imageio: QImageIOHandler: Rejecting image as it exceeds the current "
               "allocation limit of 256 megabytes"
            << QByteArray("Memória insuficiente para desenhar uma imagem; ela não é mostrada.\n");
        QTest::newRow("the module's own error")
            << int(QtCriticalMsg) << "Não foi possível gravar o arquivo"
            << QByteArray("Não foi possível gravar o arquivo\n");
        QTest::newRow("the module's own information")
            << int(QtInfoMsg) << "Relatório gravado" << QByteArray("Relatório gravado\n");
    }
    void whatIsSaid()
    {
        QFETCH(int, type);
        QFETCH(QString, message);
        QFETCH(QByteArray, said);
        const QByteArray text = message.toUtf8();
        // written() returns before the comparison starts, so a failed row is reported with the
        // real standard error back in place.
        QCOMPARE(written([&] {
                     // There is no case for the fatal type, since qFatal would end the test
                     // program.
                     switch (QtMsgType(type)) {
                     case QtWarningMsg:
                         // Passing the text through "%s" keeps a percent sign in it from being
                         // read as a format.
                         qWarning("%s", text.constData());
                         break;
                     case QtDebugMsg:
                         qDebug("%s", text.constData());
                         break;
                     case QtCriticalMsg:
                         qCritical("%s", text.constData());
                         break;
                     default:
                         qInfo("%s", text.constData());
                         break;
                     }
                 }),
                 said);
    }
};

QTEST_APPLESS_MAIN(TestQtMessages)
#include "tst_QtMessages.moc"
