// Shows a report archive file (.raf), as the print dialog writes it, in the
// module's preview window: paging, zoom, find, thumbnails and printing, without
// the database.
#include "forms/U_Preview7.h"
#include "host/ProgramEnvironment.h"
#include "platform/report/ArchiveDevice.h"
#include "platform/ui/Feedback.h"
#include "platform/ui/ToolkitTranslation.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QTextStream>
#include <exception>
#include <new>

int main(int argc, char *argv[])
{
    const bool usageOnly = argc != 2 || programEnvironment::asksForHelp(argc, argv);
    const bool noDisplay = !usageOnly && programEnvironment::withoutADisplay();
    if (usageOnly || noDisplay)
        programEnvironment::offscreenForUsage();
    programEnvironment::sessionSetUp();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("relatorio_view"));
    ui::translateToolkit();

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Mostra um arquivo de relatório (.raf) gravado pela janela de "
                       "impressão."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("arquivo"),
                                 QStringLiteral("O arquivo de relatório."));
    parser.process(app);
    if (parser.positionalArguments().size() != 1) {
        QTextStream(stderr) << parser.helpText();
        return 2;
    }
    const QString file = QFileInfo(parser.positionalArguments().first()).absoluteFilePath();

    // Titles of the window and of its messages name the file.
    QApplication::setApplicationDisplayName(
        QStringLiteral("Visualização - %1").arg(QFileInfo(file).fileName()));
    if (noDisplay) {
        // The file's own fault comes first; then that nothing can be shown.
        try {
            report::ArchiveReader::read(file);
        } catch (const std::exception &error) {
            QTextStream(stderr) << QString::fromUtf8(error.what()) << '\n';
            return 1;
        }
        QTextStream(stderr) << programEnvironment::noDisplayMessage(argv[0]) << '\n';
        return 1;
    }
    TCF_Preview7 window(nullptr);
    window.setWindowTitle(QApplication::applicationDisplayName());
    try {
        window.ExecuteArchive(file);
    } catch (const std::bad_alloc &) {
        // The library's own text says nothing to a user.
        const QString message =
            QStringLiteral("Memória insuficiente para mostrar o arquivo \"%1\".").arg(file);
        QTextStream(stderr) << message << '\n';
        ui::showError(nullptr, message);
        return 1;
    } catch (const std::exception &error) {
        const QString message = QString::fromUtf8(error.what());
        QTextStream(stderr) << message << '\n';
        ui::showError(nullptr, message);
        return 1;
    }
    return 0;
}
