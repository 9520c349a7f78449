// Shows a report archive file (.raf), as the print dialog writes it, in the
// module's preview window: paging, zoom, find, thumbnails and printing, without
// the database.
#include "forms/U_Preview7.h"
#include "platform/ui/Feedback.h"
#include "host/ProgramEnvironment.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QTextStream>
#include <exception>

int main(int argc, char *argv[])
{
    if (argc != 2 || programEnvironment::asksForHelp(argc, argv))
        programEnvironment::offscreenForUsage();
    programEnvironment::privateRuntimeFolder();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("relatorio_view"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Shows a report archive file (.raf) written by the print dialog."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("The archive file."));
    parser.process(app);
    if (parser.positionalArguments().size() != 1) {
        QTextStream(stderr) << parser.helpText();
        return 2;
    }
    const QString file = QFileInfo(parser.positionalArguments().first()).absoluteFilePath();

    // Titles of the window and of its messages name the file.
    QApplication::setApplicationDisplayName(
        QStringLiteral("Visualização - %1").arg(QFileInfo(file).fileName()));
    TCF_Preview7 window(nullptr);
    window.setWindowTitle(QApplication::applicationDisplayName());
    try {
        window.ExecuteArchive(file);
    } catch (const std::exception &error) {
        const QString message = QString::fromUtf8(error.what());
        QTextStream(stderr) << message << '\n';
        ui::showError(nullptr, message);
        return 1;
    }
    return 0;
}
