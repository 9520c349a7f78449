/*
 * Runs five checks of an installation in a fixed order and prints a Portuguese line for each
 * finding. The checks share one Report, which writes the lines and counts the failures, and
 * runPreflight turns that count into the exit code. A failed check does not stop the later ones,
 * so one run lists what is missing. The only result passed on is the driver choice, which
 * checkSettings returns and checkDriver tests.
 */
#include "host/Preflight.h"

#include "host/ProgramEnvironment.h"
#include "platform/ui/ToolkitTranslation.h"
#include "session/ModuleSettings.h"
#include "session/SqlDrivers.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLibrary>
#include <QLibraryInfo>
#include <QLocale>
#include <QTextStream>
#include <QTranslator>
#include <exception>

namespace {

class Report
{
public:
    void ok(const QString &subject, const QString &detail)
    {
        // Padded to the five characters of "FALTA", so that the subjects line up; note() indents
        // by six, the mark and its space.
        line(QStringLiteral("OK   "), subject, detail);
    }
    void fail(const QString &subject, const QString &detail)
    {
        line(QStringLiteral("FALTA"), subject, detail);
        ++m_failures;
    }
    void note(const QString &text) { m_out << QStringLiteral("      ") << text << '\n'; }
    int failures() const { return m_failures; }
    QTextStream &out() { return m_out; }

private:
    void line(const QString &mark, const QString &subject, const QString &detail)
    {
        m_out << mark << ' ' << subject << ": " << detail << '\n';
    }

    // Buffered: the text is sure to reach stdout only when the Report is destroyed, so anything
    // printed straight to stdout in between may come out of order.
    QTextStream m_out{stdout};
    int m_failures = 0;
};

// Really loads the library, so its static initialisers run here. QLibrary's destructor does not
// unload it: it stays in the process until the program ends.
void checkLibrary(Report &report, const QString &file)
{
    QLibrary library(file);
    // Also fails when the file is there but a library it depends on is not; errorString() carries
    // the system's reason.
    if (!library.load()) {
        report.fail(
            QStringLiteral("Biblioteca"),
            QStringLiteral("%1 não pôde ser carregada: %2").arg(file, library.errorString()));
        return;
    }
    // Gathered first, so that a library lacking SetEmpresa and LibExit gives one line naming both
    // and counts as one failure, not two.
    QStringList missing;
    // The success text below says "quatro": change it together with this list.
    for (const char *name : {"DBSyncXE", "SetEmpresa", "Ex_F_RMapeamentoMiudos", "LibExit"}) {
        if (!library.resolve(name))
            missing.append(QLatin1String(name));
    }
    if (missing.isEmpty())
        report.ok(QStringLiteral("Biblioteca"),
                  QStringLiteral("%1, com as quatro exportações").arg(file));
    else
        report.fail(
            QStringLiteral("Biblioteca"),
            QStringLiteral("%1 não exporta %2").arg(file, missing.join(QStringLiteral(", "))));
}

// The settings file and what it selects; returns the selected driver (no
// name when the file is refused).
ModuleSettings::DriverChoice checkSettings(Report &report, const QString &libraryFile)
{
    const ModuleSettings::Places places = ModuleSettings::Places::current(libraryFile);
    const QString subject = QStringLiteral("Arquivo de configuração");
    const std::optional<ModuleSettings::Location> found = ModuleSettings::locate(places);
    if (!found) {
        QStringList tried;
        for (const ModuleSettings::Location &place : ModuleSettings::candidates(places))
            tried.append(place.path);
        report.fail(subject, QStringLiteral("nenhum encontrado; procurado em %1")
                                 .arg(tried.join(QStringLiteral(", "))));
        // Having no file still yields a choice, made from default values, whereas a refused file
        // returns an empty one below.
        return ModuleSettings::driverChoice(found, {});
    }
    const QString where =
        QStringLiteral("%1 (%2)").arg(found->path, ModuleSettings::describe(found->origin));
    ModuleSettings::Values values;
    try {
        // Throws for a file it refuses; the line after the try, which reports owner and
        // permissions as accepted, relies on that.
        values = ModuleSettings::read(*found);
    } catch (const std::exception &e) {
        report.fail(subject,
                    QStringLiteral("%1 recusado: %2").arg(where, QString::fromUtf8(e.what())));
        return {};
    }
    report.ok(subject, QStringLiteral("%1; dono e permissões aceitos").arg(where));

    // The value itself is never shown.
    const QString password =
        QStringLiteral("Senha do papel (%1)").arg(QLatin1String(ModuleSettings::RolePasswordKey));
    if (!values.rolePassword) {
        report.fail(password, QStringLiteral("ausente do arquivo"));
    } else {
        // An empty string means the password is acceptable; any other text is printed as it is, so
        // it must not quote the password.
        const QString problem = ModuleSettings::rolePasswordProblem(*values.rolePassword);
        if (problem.isEmpty())
            report.ok(password, QStringLiteral("presente"));
        else
            report.fail(password, problem);
    }
    return ModuleSettings::driverChoice(found, values);
}

void checkDriver(Report &report, const ModuleSettings::DriverChoice &driver)
{
    const QStringList drivers = SqlDrivers::available();
    report.note(QStringLiteral("Drivers SQL do Qt disponíveis: %1")
                    .arg(drivers.isEmpty() ? QStringLiteral("nenhum")
                                           : drivers.join(QStringLiteral(", "))));
    report.note(QStringLiteral("Pastas de plugins pesquisadas: %1")
                    .arg(SqlDrivers::pluginFolders().join(QStringLiteral(", "))));
    const QString subject = QStringLiteral("Driver selecionado");
    // The refused file was already counted by checkSettings, so that one fault adds two failures:
    // "Faltam 2 itens."
    if (driver.name.isEmpty()) {
        report.fail(subject,
                    QStringLiteral("desconhecido, pois o arquivo de configuração foi recusado"));
        return;
    }
    try {
        // Throws with the reason when the driver cannot be used, which skips the ok line.
        SqlDrivers::require(driver);
        report.ok(subject, QStringLiteral("%1, disponível (%2)").arg(driver.name, driver.origin()));
    } catch (const std::exception &e) {
        report.fail(subject, QString::fromUtf8(e.what()));
    }
}

void checkFonts(Report &report)
{
    // The report's faces: Arial, Times New Roman and Courier New measure as these.
    const QStringList families = QFontDatabase::families();
    // Family names must match exactly; however many are absent, they make one failure.
    QStringList missing;
    const QStringList wanted = {QStringLiteral("Liberation Sans"),
                                QStringLiteral("Liberation Serif"),
                                QStringLiteral("Liberation Mono")};
    for (const QString &family : wanted) {
        if (!families.contains(family))
            missing.append(family);
    }
    if (missing.isEmpty())
        report.ok(QStringLiteral("Fontes"), wanted.join(QStringLiteral(", ")));
    else
        report.fail(QStringLiteral("Fontes"),
                    QStringLiteral("não instaladas: %1 (pacote fonts-liberation2)")
                        .arg(missing.join(QStringLiteral(", "))));
}

void checkTranslations(Report &report)
{
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    QTranslator translator;
    const QString subject = QStringLiteral("Traduções do Qt para o português do Brasil");
    // load() can fall back to a less specific name than pt_BR, so the OK line prints the file
    // really found. The translator is only a probe and is never installed.
    if (translator.load(QLocale(QLocale::Portuguese, QLocale::Brazil), QStringLiteral("qtbase"),
                        QStringLiteral("_"), folder))
        report.ok(subject, translator.filePath());
    else
        report.fail(subject, QStringLiteral("qtbase_pt_BR.qm não encontrado em %1 (pacote "
                                            "qt6-translations-l10n)")
                                 .arg(folder));
}

} // namespace

bool wantsPreflight(int argc, char *argv[])
{
    // Plain string comparison, usable before any Qt application exists; "--check=1" does not
    // match.
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "--check") == 0)
            return true;
    }
    return false;
}

int runPreflight(int argc, char *argv[], QString (*defaultLibrary)())
{
    // Fonts are looked up through a platform; a check over ssh has no display.
    programEnvironment::offscreenWithoutADisplay();
    programEnvironment::sessionSetUp();
    // The platform is chosen here, so the environment must be set before it, and the font check
    // needs the application alive.
    QApplication app(argc, argv);
    ui::translateToolkit();

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Verifica a instalação do módulo Mapeamento de Miúdos."));
    parser.addHelpOption();
    // Its value is never read, but process() would refuse --check as unknown if it were not
    // declared.
    const QCommandLineOption check(QStringLiteral("check"),
                                   QStringLiteral("Verifica a instalação e sai."));
    const QCommandLineOption library(QStringLiteral("library"),
                                     QStringLiteral("A biblioteca do módulo."),
                                     QStringLiteral("arquivo"), defaultLibrary());
    parser.addOptions({check, library});
    // Ends the program itself after --help or a wrong option, so no check runs then.
    parser.process(app);
    const QString libraryFile = parser.value(library);

    Report report;
    report.out() << "Verificação do módulo Mapeamento de Miúdos\n";
    checkLibrary(report, libraryFile);
    const ModuleSettings::DriverChoice driver =
        checkSettings(report, QFileInfo(libraryFile).absoluteFilePath());
    checkDriver(report, driver);
    checkFonts(report);
    checkTranslations(report);
    if (report.failures() == 0) {
        report.out() << "Tudo pronto.\n";
        return 0;
    }
    // One failure gives "Falta 1 item.", three give "Faltam 3 itens."
    report.out() << "Falta" << (report.failures() == 1 ? "" : "m") << ' ' << report.failures()
                 << (report.failures() == 1 ? " item.\n" : " itens.\n");
    return 1;
}
