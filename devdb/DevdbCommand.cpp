/*
 * Turns a command line into one of two jobs, building a demonstration database or running one SQL
 * statement, and hands it to createDemoDatabase or runSql. runDevdb picks the job and takes its
 * name out of the arguments; create and sql then check the options, fill a request structure and
 * print the result. Problems travel up as exceptions, and runDevdb turns them into a message and
 * an exit status. A UsageError also brings the usage text, so code here throws it when the command
 * line itself must change and DevdbError when the work failed.
 */
#include "DevdbCommand.h"

#include "DemoDatabase.h"
#include "DevdbError.h"
#include "SqlConsole.h"
#include "platform/data/ConsolePassword.h"
#include "platform/data/DataError.h"
#include "platform/oradev/OraError.h"
#include "session/ModuleSettings.h"

#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <algorithm>
#include <functional>
#include <stdexcept>

namespace devdb {

namespace {

// Exit statuses: 1 when the work could not be done, 2 when the command line was wrong.
constexpr int Failed = 1;
constexpr int Usage = 2;

// Goes to the output stream with status 0 when help is asked for, and to the error stream after
// the message with status 2. The default ARQUIVO.ini is stated here but set in create, so the two
// must change together.
const char *const UsageText =
    "uso: devdb create ARQUIVO [--settings INI] [--force] [--seed N] [--days N]\n"
    "                  [--lines N] [--lots-per-day N] [--last-day AAAA-MM-DD]\n"
    "     devdb sql ARQUIVO --user U [--password-file ARQSENHA | --password S]\n"
    "               [--role-password P | --settings INI]\n"
    "               [--company N] [--param nome[:tipo]=valor]... COMANDO\n"
    "\n"
    "create grava um novo banco de dados de demonstração (sem --force, não\n"
    "substitui um existente) e põe a senha do papel no arquivo de configuração do\n"
    "módulo (por padrão ARQUIVO.ini).\n"
    "sql executa um comando como o módulo o faria e escreve as linhas separadas por\n"
    "tabulação; COMANDO - o lê da entrada padrão. A senha vem de ARQSENHA (a\n"
    "primeira linha; o arquivo deve ser seu e privado, chmod 600), senão é pedida\n"
    "no terminal sem eco, senão lida da primeira linha da entrada padrão.\n"
    "--password a mostra a todos os usuários locais na lista de processos.\n"
    "Tipos de --param: text, number, integer, date.\n";

// Derived from DevdbError, so its handler in runDevdb has to stand before that of the base class;
// after it, the usage text and status 2 would be lost.
class UsageError : public DevdbError
{
public:
    using DevdbError::DevdbError;
};

// Both limits are allowed values. An option left out yields the default declared in the parser,
// which passes through the same check. With limits 1 and 3660, "3660" is taken, while "0" and
// "30x" are refused.
qint64 integerOption(const QCommandLineParser &parser, const QString &name, qint64 low, qint64 high)
{
    bool ok = false;
    const QString text = parser.value(name);
    const qint64 value = text.toLongLong(&ok);
    // The typed text is filled in last: placed earlier, a "%3" inside it would be taken for a
    // place marker by the next arg call.
    if (!ok || value < low || value > high)
        throw UsageError(QStringLiteral("--%1 deve ser um número inteiro de %2 a %3, não \"%4\".")
                             .arg(name)
                             .arg(low)
                             .arg(high)
                             .arg(text));
    return value;
}

// The first argument must be the program's name, which QCommandLineParser skips. Its parse method
// reports errors by returning false, where process would end the program itself, so mistakes can
// reach runDevdb as exceptions.
void parse(QCommandLineParser &parser, const QStringList &arguments, int positionals)
{
    // Options may follow the file name, as in "create demo.db --force". A statement that begins
    // with a dash therefore has to come after a bare "--"; a single "-" still counts as
    // positional.
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsOptions);
    if (!parser.parse(arguments))
        throw UsageError(parser.errorText());
    // The count is exact, so a statement left unquoted in the shell, and thus split into several
    // words, is refused here.
    if (parser.positionalArguments().size() != positionals)
        throw UsageError(QStringLiteral("Número errado de argumentos."));
}

int create(const QStringList &arguments, QTextStream &out)
{
    QCommandLineParser parser;
    // These defaults override the initial values in DemoScale, because the parsed values are
    // assigned below whether or not the option was given. A new default must be set here to have
    // an effect on the command.
    parser.addOptions({
        {QStringLiteral("settings"), QString(), QStringLiteral("INIFILE")},
        {QStringLiteral("force"), QString()},
        {QStringLiteral("seed"), QString(), QStringLiteral("N"), QStringLiteral("1")},
        {QStringLiteral("days"), QString(), QStringLiteral("N"), QStringLiteral("30")},
        {QStringLiteral("lines"), QString(), QStringLiteral("N"), QStringLiteral("3")},
        {QStringLiteral("lots-per-day"), QString(), QStringLiteral("N"), QStringLiteral("900")},
        {QStringLiteral("last-day"), QString(), QStringLiteral("DATE")},
    });
    parse(parser, arguments, 1);

    DemoDatabaseOptions options;
    options.file = parser.positionalArguments().at(0);
    options.settingsFile = parser.isSet(QStringLiteral("settings"))
                               ? parser.value(QStringLiteral("settings"))
                               : options.file + QStringLiteral(".ini");
    options.force = parser.isSet(QStringLiteral("force"));
    bool ok = false;
    // The seed uses the full unsigned 64-bit range, which the signed limits of integerOption
    // cannot express.
    options.scale.seed = parser.value(QStringLiteral("seed")).toULongLong(&ok);
    if (!ok)
        throw UsageError(
            QStringLiteral("--seed deve ser um número inteiro de 0 a 18446744073709551615."));
    // The upper limits fit an int, so the casts after the range check lose nothing.
    options.scale.days = int(integerOption(parser, QStringLiteral("days"), 1, MaxDays));
    options.scale.lines = int(integerOption(parser, QStringLiteral("lines"), 1, MaxLines));
    options.scale.lotsPerDay =
        int(integerOption(parser, QStringLiteral("lots-per-day"), 0, MaxLotsPerDay));
    if (parser.isSet(QStringLiteral("last-day"))) {
        options.scale.lastDay =
            QDate::fromString(parser.value(QStringLiteral("last-day")), Qt::ISODate);
        // An impossible date such as 2023-02-30 comes back invalid, and an invalid lastDay means
        // today. Without this check a mistyped date would quietly produce different data.
        if (!options.scale.lastDay.isValid())
            throw UsageError(QStringLiteral("--last-day deve ser uma data escrita AAAA-MM-DD."));
    }

    const DemoDatabase made = createDemoDatabase(options);
    const DemoSummary &s = made.summary;
    out << QStringLiteral("Criado %1: %2 empresas, %3 linhas, %4 lotes de %5 a %6.\n")
               .arg(options.file)
               .arg(s.companies)
               .arg(s.lines)
               .arg(s.lots)
               .arg(s.firstDay.toString(Qt::ISODate), s.lastDay.toString(Qt::ISODate));
    // No option sets userPassword, so createDemoDatabase makes a random password for each user.
    // They are shown in this listing; the settings file receives the role password, not these.
    for (const DemoUser &user : made.users) {
        QStringList companies;
        for (int c : user.companies)
            companies.append(QString::number(c));
        // With the three users made, the endings are "empresas 1, 2, 3", "empresa 2" and "nenhuma
        // empresa".
        out << QStringLiteral("Usuário %1, senha %2 (%3)\n")
                   .arg(user.name, user.password,
                        companies.isEmpty() ? QStringLiteral("nenhuma empresa")
                        : companies.size() == 1
                            ? QStringLiteral("empresa ") + companies.first()
                            : QStringLiteral("empresas ") + companies.join(QStringLiteral(", ")));
    }
    out << QStringLiteral("A senha do papel está em %1, na configuração %2.\n")
               .arg(options.settingsFile, QLatin1String(RolePasswordSetting));
    out.flush();
    return 0;
}

// The role password, read from a settings file as the module reads it: the
// same checks of owner and permissions, and the value exactly as written.
QString rolePasswordFromSettings(const QString &path)
{
    const ModuleSettings::Values values = ModuleSettings::read(path);
    // A missing entry and an empty one are refused alike, so naming a settings file without a role
    // password ends in an error instead of a request that lacks it.
    if (!values.rolePassword || values.rolePassword->isEmpty())
        throw DevdbError(QStringLiteral("O arquivo de configuração \"%1\" não tem %2.")
                             .arg(path, QLatin1String(RolePasswordSetting)));
    return *values.rolePassword;
}

// Takes the reading as a function so that it runs inside the try block. The DataError becomes a
// DevdbError with the same message, which runDevdb reports with status 1 and no usage text.
QString consolePassword(const std::function<QString()> &read)
{
    try {
        return read();
    } catch (const data::DataError &e) {
        throw DevdbError(e.message());
    }
}

int sql(const QStringList &arguments, QTextStream &out)
{
    QCommandLineParser parser;
    parser.addOptions({
        {QStringLiteral("user"), QString(), QStringLiteral("U")},
        {QStringLiteral("password"), QString(), QStringLiteral("P")},
        {QStringLiteral("password-file"), QString(), QStringLiteral("PFILE")},
        {QStringLiteral("role-password"), QString(), QStringLiteral("R")},
        {QStringLiteral("settings"), QString(), QStringLiteral("INIFILE")},
        {QStringLiteral("company"), QString(), QStringLiteral("N"), QStringLiteral("0")},
        {QStringLiteral("param"), QString(), QStringLiteral("NAME=VALUE")},
    });
    parse(parser, arguments, 2);
    // QCommandLineParser has no notion of a required option, so its absence is checked by hand.
    if (!parser.isSet(QStringLiteral("user")))
        throw UsageError(QStringLiteral("Falta --user."));
    if (parser.isSet(QStringLiteral("password")) && parser.isSet(QStringLiteral("password-file")))
        throw UsageError(QStringLiteral("Use --password ou --password-file, não os dois."));
    if (parser.isSet(QStringLiteral("role-password")) && parser.isSet(QStringLiteral("settings")))
        throw UsageError(QStringLiteral("Use --role-password ou --settings, não os dois."));

    SqlRequest request;
    request.file = parser.positionalArguments().at(0);
    request.user = parser.value(QStringLiteral("user"));
    // Decided before the password is read, since both may want standard input. If a piped
    // statement began "select 1" on its first line, that line would be consumed as the password;
    // this case is refused below unless an option supplies the password. On a terminal the prompt
    // comes first and the statement after it.
    const bool statementOnInput = parser.positionalArguments().at(1) == QLatin1String("-");
    if (parser.isSet(QStringLiteral("password")))
        request.password = parser.value(QStringLiteral("password"));
    else if (parser.isSet(QStringLiteral("password-file")))
        request.password = consolePassword(
            [&] { return data::passwordFromFile(parser.value(QStringLiteral("password-file"))); });
    else if (statementOnInput && !data::standardInputIsTerminal())
        throw UsageError(QStringLiteral("O comando vem da entrada padrão: indique a senha "
                                        "com --password-file."));
    else
        request.password = consolePassword([&] {
            return data::passwordFromConsole(QStringLiteral("Senha de %1: ").arg(request.user));
        });
    if (parser.isSet(QStringLiteral("role-password")))
        request.rolePassword = parser.value(QStringLiteral("role-password"));
    else if (parser.isSet(QStringLiteral("settings")))
        request.rolePassword = rolePasswordFromSettings(parser.value(QStringLiteral("settings")));
    bool ok = false;
    request.company = parser.value(QStringLiteral("company")).toDouble(&ok);
    if (!ok)
        throw UsageError(QStringLiteral("--company deve ser um número."));
    // Parameters keep their command-line order. A malformed one is a mistake in the command line,
    // so its DevdbError is thrown again as a UsageError to gain the usage text and status 2.
    for (const QString &p : parser.values(QStringLiteral("param"))) {
        try {
            request.parameters.append(parseParameter(p));
        } catch (const DevdbError &e) {
            throw UsageError(e.message());
        }
    }
    request.statement = parser.positionalArguments().at(1);
    // Reads to the end of input and replaces the "-" stored just above. This must stay after the
    // password has been read.
    if (statementOnInput) {
        QFile in;
        if (!in.open(stdin, QIODevice::ReadOnly))
            throw DevdbError(QStringLiteral("Não foi possível ler o comando da entrada padrão."));
        request.statement = QString::fromUtf8(in.readAll());
    }
    // Checked before runSql, so a mistyped path gives this message.
    if (!QFileInfo(request.file).isFile())
        throw DevdbError(QStringLiteral("O banco de dados \"%1\" não existe.").arg(request.file));
    runSql(request, out);
    return 0;
}

} // namespace

int runDevdb(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    // value gives an empty string when there is no such argument, which leads to the "nenhum
    // comando indicado" message.
    const QString command = arguments.value(1);
    // The program's name stays in front for the parser: "devdb create x.db" becomes "devdb x.db".
    QStringList rest = arguments;
    if (rest.size() > 1)
        rest.removeAt(1);
    // Matches whole arguments, so "--help" inside a longer statement does not count, but "-h"
    // given as an option's value does. The min in the search keeps the start within an empty list.
    const auto asksForHelp = [](const QString &a) {
        return a == QLatin1String("--help") || a == QLatin1String("-h");
    };
    // "devdb create --help" asks for the usage as much as "devdb --help".
    if (command == QLatin1String("help") ||
        std::any_of(arguments.begin() + std::min<qsizetype>(1, arguments.size()), arguments.end(),
                    asksForHelp)) {
        out << UsageText;
        return 0;
    }
    // Handlers run from the particular to the general; std::exception comes last and takes what
    // the others leave, such as the std::invalid_argument of checkScale.
    try {
        if (command == QLatin1String("create"))
            return create(rest, out);
        if (command == QLatin1String("sql"))
            return sql(rest, out);
        err << "devdb: "
            << (command.isEmpty() ? QStringLiteral("nenhum comando indicado")
                                  : QStringLiteral("comando \"%1\" desconhecido").arg(command))
            << "\n"
            << UsageText;
        return Usage;
    } catch (const UsageError &e) {
        err << "devdb " << command << ": " << e.message() << "\n" << UsageText;
        return Usage;
    } catch (const DevdbError &e) {
        err << "devdb " << command << ": " << e.message() << "\n";
        return Failed;
    } catch (const oradev::OraError &e) {
        err << "devdb " << command << ": " << e.message() << "\n";
        return Failed;
    } catch (const std::exception &e) {
        err << "devdb " << command << ": " << e.what() << "\n";
        return Failed;
    }
}

} // namespace devdb
