// Writes the offal mapping report into a PDF file (or, by the name's ending, a
// spreadsheet or an archive file) without a screen, through
// the same report window and report command that users run; only the print
// dialog is skipped, its file output preset. For scheduled jobs and the demo.
#include "forms/DateEdit.h"
#include "host/ProgramEnvironment.h"
#include "lookup/C_PesquisaGlobal7Report.h"
#include "platform/data/ConsolePassword.h"
#include "platform/data/DataError.h"
#include "platform/data/Query.h"
#include "platform/oradev/CompanionFiles.h"
#include "platform/report/OutputFile.h"
#include "platform/ui/Feedback.h"
#include "platform/ui/RunHandler.h"
#include "platform/ui/ToolkitTranslation.h"
#include "reports/ModuleStatements.h"
#include "reports/U_RMapeamentoMiudos.h"
#include "session/ModuleSettings.h"
#include "session/ShortDate.h"
#include "session/U_Global_Library.h"

#include <QApplication>
#include <QComboBox>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QSet>
#include <QTextStream>
#include <exception>
#include <new>
#include <optional>

namespace {

// Always returns 1, so a caller can print and end in one statement, as the handlers in main do.
int fail(const QString &message)
{
    QTextStream(stderr) << message << '\n';
    return 1;
}

// Nobody is there to close a message box: messages go to the error stream,
// and any error fails the job.
class ConsoleFeedback : public ui::FeedbackObserver
{
public:
    void beeped() override {}
    // Writes the message at once and sets the flag; nothing is thrown, so the code that raised the
    // error carries on. runJob has to look at failed itself after each stage that may report this
    // way.
    void errorShown(QWidget *, const QString &message) override
    {
        QTextStream(stderr) << message << '\n';
        failed = true;
    }
    // Leaves failed alone: a piece of information reaches the error stream without changing the
    // exit status.
    void informationShown(QWidget *, const QString &message) override
    {
        QTextStream(stderr) << message << '\n';
    }
    // Set by errorShown and never cleared, so one error anywhere in the run is enough. runJob
    // reads it after showing the window and again after printing.
    bool failed = false;
};

// The lines the window offers, for a message: "10 MIÚDOS B, 11 MIÚDOS A".
QString userLines(TF_RMapeamentoMiudos &window)
{
    // The same row number indexes the row set and the combo box, so this relies on the combo box
    // listing its items in the order of the rows. Sorting one without the other would pair an id
    // with another line's name.
    QStringList lines;
    data::RowSet &rows = window.cds_LinhaProducao;
    const int id = rows.field(QStringLiteral("ID_LINHA_PRODUCAO")).index();
    for (int row = 0; row < rows.recordCount(); ++row)
        lines << QStringLiteral("%1 %2").arg(rows.value(row, id).toString(),
                                             window.DBLookupComboBoxLinha->itemText(row));
    return lines.isEmpty() ? QStringLiteral("nenhuma") : lines.join(QStringLiteral(", "));
}

// The codes of --destinations, blanks around each left out.
QStringList destinationCodes(const QString &option)
{
    // Blank pieces are dropped, so "10, ,11," gives 10 and 11, and a text of commas alone gives an
    // empty list. Duplicates and order are kept as typed.
    QStringList codes;
    for (const QString &code : option.split(QLatin1Char(','))) {
        if (!code.trimmed().isEmpty())
            codes << code.trimmed();
    }
    return codes;
}

// A code that the destination picker would never offer filters every row
// out; the job runs as asked, but says so.
void warnUnknownDestinations(data::Connection &connection, const QStringList &codes)
{
    // The codes are compared as text with the first column of the statement's rows. The match is
    // exact: "010" is not found where the column gives "10", even though both read as the same
    // number.
    data::Query known(connection);
    known.setText(QString::fromUtf8(moduleStatements::KnownDestinations));
    known.open();
    QSet<QString> offered;
    data::RowSet &rows = known.rowSet();
    for (int row = 0; row < rows.recordCount(); ++row)
        offered.insert(rows.value(row, 0).toString());
    // Once per code, however often the list names it.
    QSet<QString> warned;
    for (const QString &code : codes) {
        if (offered.contains(code) || warned.contains(code))
            continue;
        // The warning goes straight to the error stream and not through ConsoleFeedback, so failed
        // stays false and an unknown code does not change the exit status.
        warned.insert(code);
        QTextStream(stderr) << QStringLiteral("Aviso: \"%1\" não é um destino de abate; "
                                              "nenhuma linha do relatório o terá.\n")
                                   .arg(code);
    }
}

// A job's arguments refused, or a step that cannot go on: the message for
// the error stream.
struct Refusal
{
    QString message;
};

// What the command line asks for, checked.
struct Job
{
    QString database;
    QString user;
    QString outputPath; // absolute
    // In the optional members nullopt means that the option was not given, which differs from an
    // option given with an empty text. Each later step tests for this before it replaces what the
    // window already holds.
    std::optional<QString> password;
    std::optional<QString> passwordFile;
    std::optional<double> company;
    std::optional<QString> line;
    std::optional<QString> day;
    std::optional<QString> destinations;
};

// Throws Refusal at the first thing wrong, so the caller gets either a complete Job or one
// message. Line, day and destinations are carried as typed; they are checked later by the choose
// functions, which need the open window.
Job readJob(const QApplication &app)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Grava o relatório Mapeamento de Miúdos num arquivo PDF, ou numa "
                       "planilha (.xlsx) ou num arquivo de relatório (.raf), conforme a "
                       "terminação do arquivo de saída."));
    parser.addHelpOption();
    const QCommandLineOption database(QStringLiteral("database"),
                                      QStringLiteral("O banco de dados (SERVER NAME)."),
                                      QStringLiteral("nome"));
    const QCommandLineOption user(QStringLiteral("user"),
                                  QStringLiteral("Usuário do banco de dados."),
                                  QStringLiteral("nome"));
    const QCommandLineOption password(
        QStringLiteral("password"),
        QStringLiteral("A senha do usuário. Outros usuários locais podem lê-la na lista de "
                       "processos: prefira --password-file. Sem nenhuma das duas, a senha é "
                       "pedida no terminal (sem eco) ou lida da primeira linha da entrada "
                       "padrão."),
        QStringLiteral("texto"));
    const QCommandLineOption passwordFile(
        QStringLiteral("password-file"),
        QStringLiteral("Um arquivo cuja primeira linha é a senha do usuário; ele deve ser "
                       "seu e privado (chmod 600)."),
        QStringLiteral("arquivo"));
    const QCommandLineOption company(QStringLiteral("company"),
                                     QStringLiteral("Empresa de trabalho."),
                                     QStringLiteral("código"));
    const QCommandLineOption line(
        QStringLiteral("line"),
        QStringLiteral("Linha de produção; sem ela, a primeira linha da janela."),
        QStringLiteral("id"));
    const QCommandLineOption day(
        QStringLiteral("date"),
        QStringLiteral("Dia de abate, dd/mm/aaaa ou aaaa-mm-dd; sem ele, hoje."),
        QStringLiteral("dia"));
    const QCommandLineOption destinations(
        QStringLiteral("destinations"),
        QStringLiteral("Códigos de destino separados por vírgulas; sem eles, todos."),
        QStringLiteral("códigos"));
    const QCommandLineOption output(
        QStringLiteral("output"),
        QStringLiteral("O arquivo a gravar: .pdf, .xlsx (planilha) ou .raf (arquivo de "
                       "relatório)."),
        QStringLiteral("arquivo"));
    const QCommandLineOption locale(
        QStringLiteral("locale"),
        QStringLiteral("A localidade dos números e datas do relatório (pt_BR, en_US, C); sem "
                       "ela, a do processo, ou a brasileira onde o processo não tem nenhuma "
                       "(cron)."),
        QStringLiteral("nome"));
    parser.addOptions(
        {database, user, password, passwordFile, company, line, day, destinations, output, locale});
    // For --help or an unknown option Qt prints its text and ends the process here, so nothing
    // below runs in those cases.
    parser.process(app);
    // Without --locale the parser gives an empty text, which leaves the choice to reportLocale;
    // nullopt means that the name was not recognised.
    const std::optional<QLocale> conventions =
        programEnvironment::reportLocale(parser.value(locale));
    if (!conventions)
        throw Refusal{QStringLiteral("--locale: \"%1\" não é uma localidade conhecida.")
                          .arg(parser.value(locale))};
    // A default-constructed QLocale takes the default in force at that moment, so this has to
    // happen before the report window and its contents exist.
    QLocale::setDefault(*conventions);
    // The options are tested in this order and the first one missing is named: with neither --user
    // nor --output, the message speaks of --user.
    for (const QCommandLineOption *required : {&database, &user, &output}) {
        if (!parser.isSet(*required))
            throw Refusal{QStringLiteral("Falta --%1.").arg(required->names().first())};
    }
    if (parser.isSet(password) && parser.isSet(passwordFile))
        throw Refusal{QStringLiteral("Use --password ou --password-file, não os dois.")};

    Job job;
    job.database = parser.value(database);
    job.user = parser.value(user);
    // A relative name is resolved against the current directory once, here, so the check in
    // protectInputs, the print settings and the messages all use the same path.
    job.outputPath = QFileInfo(parser.value(output)).absoluteFilePath();
    // Asks isSet first because value() returns an empty text both for an absent option and for one
    // given as empty.
    const auto given = [&parser](const QCommandLineOption &option) {
        return parser.isSet(option) ? std::optional<QString>(parser.value(option)) : std::nullopt;
    };
    job.password = given(password);
    job.passwordFile = given(passwordFile);
    job.line = given(line);
    job.day = given(day);
    job.destinations = given(destinations);
    if (parser.isSet(company)) {
        // The code is converted here so that a bad one is refused before the password is asked for
        // or the database opened.
        job.company = programEnvironment::companyCode(parser.value(company));
        if (!job.company)
            throw Refusal{
                QStringLiteral("--company: \"%1\" não é um número.").arg(parser.value(company))};
    }
    return job;
}

// The run's own inputs can never be replaced by its output, under whatever
// name they are given; checked before anything is written.
void protectInputs(const Job &job)
{
    // The protect calls register names and the refusal at the end tests the output against them,
    // so a new input file must be registered above that test to be covered.
    report::OutputFile::protectInput(job.database, QStringLiteral("o banco de dados"));
    // The names of the files the database makes and deletes while it is open.
    for (const QString &companion : oradev::companionFiles(job.database))
        report::OutputFile::protectName(companion,
                                        QStringLiteral("o arquivo de trabalho do banco de dados"));
    report::OutputFile::protectInput(ModuleSettings::filePath(),
                                     QStringLiteral("o arquivo de configuração"));
    if (job.passwordFile)
        report::OutputFile::protectInput(*job.passwordFile, QStringLiteral("o arquivo de senha"));
    // An empty reason means that the output may be written. Otherwise the reason is put into
    // OutputFile's own failure message for this path.
    if (const QString why = report::OutputFile::refusal(job.outputPath); !why.isEmpty())
        throw Refusal{report::OutputFile(job.outputPath).failure(why)};
}

// The option comes first, then the file, then the console. readJob has already refused the first
// two together, so no choice between them is made silently here.
QString readPassword(const Job &job)
{
    try {
        if (job.password)
            return *job.password;
        if (job.passwordFile)
            return data::passwordFromFile(*job.passwordFile);
        return data::passwordFromConsole(QStringLiteral("Senha de %1: ").arg(job.user));
    } catch (const data::DataError &error) {
        // Turns the data layer's error into a Refusal, so main prints it like any other argument
        // that could not be used.
        throw Refusal{error.message()};
    }
}

// Without --line the window's own selection stands, and an index below 0 then means that there is
// no line to report on.
void chooseLine(TF_RMapeamentoMiudos &window, const Job &job)
{
    if (!job.line) {
        if (window.DBLookupComboBoxLinha->currentIndex() < 0)
            throw Refusal{
                QStringLiteral("Este usuário não pode relatar nenhuma linha de produção.")};
        return;
    }
    bool ok = false;
    const double key = job.line->toDouble(&ok);
    if (!ok)
        throw Refusal{QStringLiteral("--line: \"%1\" não é um número.").arg(*job.line)};
    // The key is set and then read back. If nothing is selected, or the selected key is not the
    // one asked for, the job stops with the list of possible lines instead of printing another
    // line's report.
    window.setLineKeyValue(key);
    if (window.DBLookupComboBoxLinha->currentIndex() < 0 || window.lineKeyValue() != key)
        throw Refusal{QStringLiteral("A linha %1 não está entre as linhas que este usuário "
                                     "pode relatar (%2).")
                          .arg(*job.line, userLines(window))};
}

void chooseDay(TF_RMapeamentoMiudos &window, const Job &job)
{
    if (!job.day)
        return;
    // The ISO form is tried first: "2024-03-05" is taken here, while "05/03/2024" fails and goes
    // to ShortDate. That second reading depends on the pattern runJob sets, so this must not be
    // called before it.
    QDate date = QDate::fromString(*job.day, Qt::ISODate);
    if (!date.isValid())
        date = ShortDate::fromText(*job.day);
    // Year 0 and years before it are no slaughter day.
    if (!date.isValid() || date.year() < 1)
        throw Refusal{QStringLiteral("--date: \"%1\" não é uma data.").arg(*job.day)};
    window.cxDateEditDataAbate->setDate(date);
}

void chooseDestinations(TF_RMapeamentoMiudos &window, data::Connection &connection, const Job &job)
{
    // Without the option the window's destinations stay as they are.
    if (!job.destinations)
        return;
    const QStringList codes = destinationCodes(*job.destinations);
    warnUnknownDestinations(connection, codes);
    // The edit takes one code per line: "10, 11" on the command line becomes two lines, "10" and
    // "11". Unknown codes are passed on as well, after their warning.
    window.edtDestinos->setPlainText(codes.join(QLatin1Char('\n')));
}

// The print dialog's file output, of the kind the name's ending says.
report::PrintSettings fileOutput(const QString &path)
{
    report::PrintSettings settings;
    settings.toFile = true;
    settings.fileName = path;
    // Only the text after the last dot counts, in any case: "mapa.XLSX" gives a spreadsheet,
    // "mapa.raf.bak" a PDF. A name with no ending is also written as PDF, and its name is not
    // changed.
    const QString ending = QFileInfo(path).suffix().toLower();
    settings.fileKind = ending == QLatin1String("xlsx")
                            ? report::PrintSettings::FileKind::Spreadsheet
                        : ending == QLatin1String("raf") ? report::PrintSettings::FileKind::Archive
                                                         : report::PrintSettings::FileKind::Pdf;
    return settings;
}

// Logs on, fills the report window as the options say and prints through
// its report command; the exit status.
int runJob(const Job &job, const QString &secret)
{
    // Set first because both chooseDay and the message about an empty report go through ShortDate.
    ShortDate::setPattern(QStringLiteral("dd/mm/yyyy"));
    ConsoleFeedback feedback;
    // Installed before the library, the picker and the window are made, so that errors raised
    // while they start up are already recorded in feedback.
    ui::setObserver(&feedback);
    TGlobal_Library library;
    Global_Library = &library;
    TF_PesquisaGlobal7Report picker(nullptr);
    F_PesquisaGlobal7Report = &picker;
    // The globals point at locals of this function. Locals are destroyed in reverse order, so the
    // window goes first, while both pointers are still valid; then this guard clears them; then
    // the picker and the library go. Moving the guard below the window would clear the pointers
    // while the window still exists.
    const auto forget = qScopeGuard([] {
        F_PesquisaGlobal7Report = nullptr;
        Global_Library = nullptr;
    });
    data::Connection &c = library.DBXConnection;
    // The parameters have to be complete before open() is called below.
    c.setParam(QStringLiteral("Database"), job.database);
    c.setParam(QStringLiteral("User_Name"), job.user);
    c.setParam(QStringLiteral("Password"), secret);
    // Seventeen significant digits bring a double back unchanged, and the 'g' format writes a
    // whole code plainly: 10 becomes "10".
    if (job.company)
        c.setParam(QStringLiteral("DEFAULT COMPANY"), QString::number(*job.company, 'g', 17));
    c.open();

    // Create hands over a raw pointer; the unique_ptr owns the window from here, so a Refusal
    // thrown by a choose function still destroys it.
    std::unique_ptr<TF_RMapeamentoMiudos> window(TCF_Print_Form7::Create<TF_RMapeamentoMiudos>());
    window->show();
    // The window's statements failed and said so: nothing else to ask of it.
    if (feedback.failed)
        return 1;
    chooseLine(*window, job);
    chooseDay(*window, job);
    chooseDestinations(*window, c, job);

    const report::PrintSettings settings = fileOutput(job.outputPath);
    // The settings must be in place before the click, since the report command takes its file
    // output from them.
    window->setPrintSettings(settings);
    window->B_Imprime->Click();
    // The three values are copied out now because the window that holds them is destroyed just
    // below, before the message that uses them is written.
    const bool noRows = window->cds_Relatorio.isEmpty();
    const QString lineName = window->DBLookupComboBoxLinha->currentText();
    const QString dayText = ShortDate::toText(window->cxDateEditDataAbate->date());
    // The window is destroyed before failed is read for the last time, so an error reported while
    // it closes also fails the job.
    window.reset();
    if (feedback.failed)
        return 1;
    // The blank page (a sheet with the header alone) is the report's
    // answer, but a job should hear it.
    if (noRows)
        QTextStream(stderr) << QStringLiteral("Relatório sem linhas para %1 em %2: %3 tem %4.\n")
                                   .arg(lineName, dayText, settings.fileName,
                                        settings.fileKind ==
                                                report::PrintSettings::FileKind::Spreadsheet
                                            ? QStringLiteral("só o cabeçalho")
                                            : QStringLiteral("uma página em branco"));
    // The path is the only thing runJob writes to standard output; warnings and errors go to the
    // error stream, so a calling script can capture the file name by itself.
    QTextStream(stdout) << settings.fileName << '\n';
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    // Both calls stand before QApplication because Qt chooses its platform plugin while that
    // object is constructed.
    programEnvironment::offscreenWithoutADisplay();
    programEnvironment::sessionSetUp();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("relatorio_pdf"));
    // The parser's own texts (usage, an unknown option) as the rest speaks.
    ui::translateToolkit();

    // Declared outside the try so that the handlers can name the file. It stays empty until
    // readJob has returned.
    QString outputPath;
    try {
        const Job job = readJob(app);
        outputPath = job.outputPath;
        // Comes before the password is read, so nobody is prompted for one when the output file is
        // going to be refused anyway.
        protectInputs(job);
        const QString secret = readPassword(job);
        return runJob(job, secret);
    } catch (const Refusal &refusal) {
        // Refusal does not derive from std::exception, so it needs this handler of its own.
        return fail(refusal.message);
    } catch (const std::bad_alloc &) {
        return fail(QStringLiteral("%1 O arquivo \"%2\" não foi alterado.")
                        .arg(ui::outOfMemoryMessage(), outputPath));
    } catch (const std::exception &error) {
        // The text is needed before the type of failure is known, as an out-of-memory error from
        // the database is told apart only by the start of its message.
        const QString message = QString::fromUtf8(error.what());
        // The database's own word for a lack of memory.
        if (message.startsWith(QLatin1String("ORA-04030")))
            return fail(QStringLiteral("%1 O arquivo \"%2\" não foi alterado. (%3)")
                            .arg(ui::outOfMemoryMessage(), outputPath, message));
        return fail(message);
    }
}
