// Stands in for the plant's management application: loads the report
// module at run time, resolves its four exports and calls them in the
// documented order.
#include "host/Preflight.h"
#include "host/ProgramEnvironment.h"
#include "platform/data/SystemCause.h"
#include "platform/ui/ToolkitTranslation.h"
#include "plugin/MapeamentoMiudos.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QLocale>
#include <QMainWindow>
#include <QPushButton>
#include <QTextStream>
#include <QTimer>
#include <cerrno>
#include <cstdint>
#include <exception>
#include <optional>

namespace {

// The exports' types, in the conventions of the public header.
using DBSyncXE = MapeamentoMiudos_DBSyncXE;
using SetEmpresa = MapeamentoMiudos_SetEmpresa;
using ExFRMapeamentoMiudos = MapeamentoMiudos_Ex_F_RMapeamentoMiudos;
using LibExit = MapeamentoMiudos_LibExit;

// The module's entry points, null until resolved. They point into the loaded library and must not
// be called after it is unloaded.
struct Exports
{
    DBSyncXE dbSync = nullptr;
    SetEmpresa setEmpresa = nullptr;
    ExFRMapeamentoMiudos open = nullptr;
    LibExit libExit = nullptr;
};

// Returns the exit status 1, so that main can report and leave in one statement. The temporary
// stream flushes when the statement ends.
int fail(const QString &message)
{
    QTextStream(stderr) << message << '\n';
    return 1;
}

// The library built beside this program, or else the installed one in the
// library folder of this program's prefix.
QString defaultLibrary()
{
    const QDir here(QCoreApplication::applicationDirPath());
    const QString built = here.filePath(QStringLiteral("../plugin/" BUILT_MODULE_LIBRARY));
    if (QFileInfo::exists(built))
        return QDir::cleanPath(built);
    return QDir::cleanPath(here.filePath(QStringLiteral(INSTALLED_MODULE_LIBRARY)));
}

// The command line, parsed.
struct HostOptions
{
    QString library;
    QString connection; // "\n" still written as two characters
    std::optional<QString> connectionFile;
    std::optional<QString> company;
    bool modeless = false;
    QString openings;
    bool autoClose = false;
};

// nullopt when there were no arguments: the usage has been printed.
std::optional<HostOptions> readOptions(const QApplication &app, bool withoutArguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Hospeda o módulo de relatório Mapeamento de Miúdos: carrega a biblioteca "
                       "e abre a janela do relatório como a aplicação de gestão."));
    parser.addHelpOption();
    const QCommandLineOption library(QStringLiteral("library"),
                                     QStringLiteral("A biblioteca do módulo."),
                                     QStringLiteral("arquivo"), defaultLibrary());
    const QCommandLineOption connection(
        QStringLiteral("connection"),
        QStringLiteral("Texto de conexão: linhas NOME=VALOR separadas por \\n "
                       "(SERVER NAME, USER NAME, PASSWORD, DEFAULT COMPANY)."),
        QStringLiteral("texto"));
    const QCommandLineOption connectionFile(
        QStringLiteral("connection-file"),
        QStringLiteral("Um arquivo com o texto de conexão (a senha fica fora da lista de "
                       "processos)."),
        QStringLiteral("arquivo"));
    const QCommandLineOption company(
        QStringLiteral("company"), QStringLiteral("Empresa de trabalho, escolhida após conectar."),
        QStringLiteral("código"));
    const QCommandLineOption modeless(
        QStringLiteral("modeless"),
        QStringLiteral("Abre a janela do relatório sem esperar por ela."));
    const QCommandLineOption openings(QStringLiteral("openings"),
                                      QStringLiteral("Quantas vezes abri-la."), QStringLiteral("n"),
                                      QStringLiteral("1"));
    const QCommandLineOption autoClose(
        QStringLiteral("auto-close"),
        QStringLiteral("Fecha cada janela modal assim que aparece (para medir tempos)."));
    // Taken before this parser (it needs no window); listed here so that
    // the help shows it.
    const QCommandLineOption check(
        QStringLiteral("check"),
        QStringLiteral("Verifica a instalação (biblioteca, configuração, driver, fontes, "
                       "traduções) e sai, sem abrir janela."));
    parser.addOptions(
        {library, connection, connectionFile, company, modeless, openings, autoClose, check});
    if (withoutArguments) {
        QTextStream(stderr) << parser.helpText();
        return std::nullopt;
    }
    parser.process(app);

    HostOptions options;
    options.library = parser.value(library);
    options.connection = parser.value(connection);
    if (parser.isSet(connectionFile))
        options.connectionFile = parser.value(connectionFile);
    if (parser.isSet(company))
        options.company = parser.value(company);
    options.modeless = parser.isSet(modeless);
    options.openings = parser.value(openings);
    options.autoClose = parser.isSet(autoClose);
    return options;
}

// The four exports; empty when one is missing.
std::optional<Exports> resolveExports(QLibrary &module)
{
    Exports e;
    e.dbSync = reinterpret_cast<DBSyncXE>(module.resolve("DBSyncXE"));
    e.setEmpresa = reinterpret_cast<SetEmpresa>(module.resolve("SetEmpresa"));
    e.open = reinterpret_cast<ExFRMapeamentoMiudos>(module.resolve("Ex_F_RMapeamentoMiudos"));
    e.libExit = reinterpret_cast<LibExit>(module.resolve("LibExit"));
    if (!e.dbSync || !e.setEmpresa || !e.open || !e.libExit)
        return std::nullopt;
    return e;
}

// The connection text, in the system's 8-bit code page as the module
// expects it, into text; the message when the file cannot be read.
QString connectionText(const HostOptions &options, QByteArray &text)
{
    text = QString(options.connection)
               .replace(QLatin1String("\\n"), QLatin1String("\n"))
               .toLocal8Bit();
    if (!options.connectionFile)
        return QString();
    QFile file(*options.connectionFile);
    errno = 0;
    if (!file.open(QIODevice::ReadOnly)) {
        const int cause = errno;
        return QStringLiteral("Não foi possível ler \"%1\": %2.")
            .arg(file.fileName(), cause ? data::systemCause(cause) : file.errorString());
    }
    text = file.readAll();
    return QString();
}

// The host's work with the module, in the documented order; the exit status.
int callExports(const Exports &e, const HostOptions &options, int count, const QByteArray &text,
                QApplication &app)
{
    int status = 0;
    try {
        e.dbSync(0, 0, text.constData());
        if (options.company) {
            const std::optional<double> code = programEnvironment::companyCode(*options.company);
            if (!code)
                return fail(
                    QStringLiteral("--company: \"%1\" não é um número.").arg(*options.company));
            e.setEmpresa(*code);
        }
        if (options.modeless) {
            for (int i = 0; i < count; ++i)
                e.open(0, 0);
            // The host's own window: closing it ends the host.
            QMainWindow window;
            window.setWindowTitle(QStringLiteral("Gestão — host"));
            auto *quit = new QPushButton(QStringLiteral("Sair"), &window);
            window.setCentralWidget(quit);
            QObject::connect(quit, &QPushButton::clicked, &window, &QMainWindow::close);
            window.resize(320, 80);
            window.show();
            status = app.exec();
        } else {
            for (int i = 0; i < count; ++i)
                e.open(0, 1);
        }
        e.libExit();
    } catch (const std::exception &error) {
        return fail(QString::fromUtf8(error.what()));
    }
    return status;
}

} // namespace

int main(int argc, char *argv[])
{
    if (wantsPreflight(argc, argv)) {
        QCoreApplication::setApplicationName(QStringLiteral("host"));
        return runPreflight(argc, argv, defaultLibrary);
    }
    // Usage and help need no display.
    const bool withoutArguments = argc <= 1;
    const bool usageOnly = withoutArguments || programEnvironment::asksForHelp(argc, argv);
    if (!usageOnly && programEnvironment::withoutADisplay()) {
        QTextStream(stderr) << programEnvironment::noDisplayMessage(argv[0]) << '\n';
        return 1;
    }
    if (usageOnly)
        programEnvironment::offscreenForUsage();
    programEnvironment::sessionSetUp();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("host"));
    // Portuguese like the module's windows, Qt's own texts included.
    ui::translateToolkit();
    // As the batch command: without regional settings, Brazilian conventions.
    QLocale::setDefault(*programEnvironment::reportLocale(QString()));

    const std::optional<HostOptions> options = readOptions(app, withoutArguments);
    if (!options)
        return 2;
    QLibrary module(options->library);
    if (!module.load())
        return fail(
            QStringLiteral("Não foi possível carregar o módulo: %1").arg(module.errorString()));
    const std::optional<Exports> exports = resolveExports(module);
    if (!exports)
        return fail(QStringLiteral("Falta ao módulo uma das suas quatro funções exportadas."));
    QByteArray text;
    if (const QString unread = connectionText(*options, text); !unread.isEmpty())
        return fail(unread);
    bool ok = true;
    const int count = options->openings.toInt(&ok);
    if (!ok || count < 0)
        return fail(
            QStringLiteral("--openings: \"%1\" não é um número inteiro.").arg(options->openings));

    QTimer closer;
    if (options->autoClose) {
        QObject::connect(&closer, &QTimer::timeout, [] {
            if (QWidget *modal = QApplication::activeModalWidget())
                modal->close();
        });
        closer.start(0);
    }
    const int status = callExports(*exports, *options, count, text, app);
    // The module stays mapped (Qt keeps pointers into it); the host lets go.
    module.unload();
    return status;
}
