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
#include <functional>
#include <stdexcept>

namespace devdb {

namespace {

constexpr int Failed = 1;
constexpr int Usage = 2;

const char *const UsageText =
    "usage: devdb create FILE [--settings INIFILE] [--force] [--seed N] [--days N]\n"
    "                    [--lines N] [--lots-per-day N] [--last-day YYYY-MM-DD]\n"
    "       devdb sql FILE --user U [--password-file PFILE | --password P]\n"
    "                 [--role-password R | --settings INIFILE]\n"
    "                 [--company N] [--param name[:kind]=value]... STATEMENT\n"
    "\n"
    "create writes a new demo database (refusing to replace one without --force)\n"
    "and puts its role password into the module's settings file (default FILE.ini).\n"
    "sql runs one statement as the module would and prints the rows tab-separated;\n"
    "STATEMENT - reads it from standard input. The password comes from PFILE (its\n"
    "first line; the file must be yours and private, chmod 600), else it is asked\n"
    "on the terminal without echo, else read from the first line of standard\n"
    "input. --password shows it to every local user in the process list.\n";

class UsageError : public DevdbError
{
public:
    using DevdbError::DevdbError;
};

qint64 integerOption(const QCommandLineParser &parser, const QString &name, qint64 low, qint64 high)
{
    bool ok = false;
    const QString text = parser.value(name);
    const qint64 value = text.toLongLong(&ok);
    if (!ok || value < low || value > high)
        throw UsageError(QStringLiteral("--%1 must be a whole number from %2 to %3, not \"%4\"")
                             .arg(name)
                             .arg(low)
                             .arg(high)
                             .arg(text));
    return value;
}

void parse(QCommandLineParser &parser, const QStringList &arguments, int positionals)
{
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsOptions);
    if (!parser.parse(arguments))
        throw UsageError(parser.errorText());
    if (parser.positionalArguments().size() != positionals)
        throw UsageError(QStringLiteral("wrong number of arguments"));
}

int create(const QStringList &arguments, QTextStream &out)
{
    QCommandLineParser parser;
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
    options.scale.seed = parser.value(QStringLiteral("seed")).toULongLong(&ok);
    if (!ok)
        throw UsageError(
            QStringLiteral("--seed must be a whole number from 0 to 18446744073709551615"));
    options.scale.days = int(integerOption(parser, QStringLiteral("days"), 1, MaxDays));
    options.scale.lines = int(integerOption(parser, QStringLiteral("lines"), 1, MaxLines));
    options.scale.lotsPerDay =
        int(integerOption(parser, QStringLiteral("lots-per-day"), 0, MaxLotsPerDay));
    if (parser.isSet(QStringLiteral("last-day"))) {
        options.scale.lastDay =
            QDate::fromString(parser.value(QStringLiteral("last-day")), Qt::ISODate);
        if (!options.scale.lastDay.isValid())
            throw UsageError(QStringLiteral("--last-day must be a date written YYYY-MM-DD"));
    }

    const DemoDatabase made = createDemoDatabase(options);
    const DemoSummary &s = made.summary;
    out << "Created " << options.file << ": " << s.companies << " companies, " << s.lines
        << " lines, " << s.lots << " lots from " << s.firstDay.toString(Qt::ISODate) << " to "
        << s.lastDay.toString(Qt::ISODate) << ".\n";
    for (const DemoUser &user : made.users) {
        QStringList companies;
        for (int c : user.companies)
            companies.append(QString::number(c));
        out << "User " << user.name << ", password " << user.password << " ("
            << (companies.isEmpty() ? QStringLiteral("no company")
                : companies.size() == 1
                    ? QStringLiteral("company ") + companies.first()
                    : QStringLiteral("companies ") + companies.join(QStringLiteral(", ")))
            << ")\n";
    }
    out << "The role password is in " << options.settingsFile << " under the setting "
        << RolePasswordSetting << ".\n";
    out.flush();
    return 0;
}

// The role password, read from a settings file as the module reads it: the
// same checks of owner and permissions, and the value exactly as written.
QString rolePasswordFromSettings(const QString &path)
{
    const ModuleSettings::Values values = ModuleSettings::read(path);
    if (!values.rolePassword || values.rolePassword->isEmpty())
        throw DevdbError(QStringLiteral("settings file %1 has no %2")
                             .arg(path, QLatin1String(RolePasswordSetting)));
    return *values.rolePassword;
}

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
    if (!parser.isSet(QStringLiteral("user")))
        throw UsageError(QStringLiteral("--user is required"));
    if (parser.isSet(QStringLiteral("password")) && parser.isSet(QStringLiteral("password-file")))
        throw UsageError(QStringLiteral("give --password or --password-file, not both"));
    if (parser.isSet(QStringLiteral("role-password")) && parser.isSet(QStringLiteral("settings")))
        throw UsageError(QStringLiteral("give --role-password or --settings, not both"));

    SqlRequest request;
    request.file = parser.positionalArguments().at(0);
    request.user = parser.value(QStringLiteral("user"));
    const bool statementOnInput = parser.positionalArguments().at(1) == QLatin1String("-");
    if (parser.isSet(QStringLiteral("password")))
        request.password = parser.value(QStringLiteral("password"));
    else if (parser.isSet(QStringLiteral("password-file")))
        request.password = consolePassword(
            [&] { return data::passwordFromFile(parser.value(QStringLiteral("password-file"))); });
    else if (statementOnInput && !data::standardInputIsTerminal())
        throw UsageError(QStringLiteral("the statement comes from standard input: give the "
                                        "password with --password-file"));
    else
        request.password = consolePassword([&] {
            return data::passwordFromConsole(QStringLiteral("Password for %1: ").arg(request.user));
        });
    if (parser.isSet(QStringLiteral("role-password")))
        request.rolePassword = parser.value(QStringLiteral("role-password"));
    else if (parser.isSet(QStringLiteral("settings")))
        request.rolePassword = rolePasswordFromSettings(parser.value(QStringLiteral("settings")));
    bool ok = false;
    request.company = parser.value(QStringLiteral("company")).toDouble(&ok);
    if (!ok)
        throw UsageError(QStringLiteral("--company must be a number"));
    for (const QString &p : parser.values(QStringLiteral("param"))) {
        try {
            request.parameters.append(parseParameter(p));
        } catch (const DevdbError &e) {
            throw UsageError(e.message());
        }
    }
    request.statement = parser.positionalArguments().at(1);
    if (statementOnInput) {
        QFile in;
        if (!in.open(stdin, QIODevice::ReadOnly))
            throw DevdbError(QStringLiteral("cannot read the statement from standard input"));
        request.statement = QString::fromUtf8(in.readAll());
    }
    if (!QFileInfo(request.file).isFile())
        throw DevdbError(QStringLiteral("database %1 does not exist").arg(request.file));
    runSql(request, out);
    return 0;
}

} // namespace

int runDevdb(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    const QString command = arguments.value(1);
    QStringList rest = arguments;
    if (rest.size() > 1)
        rest.removeAt(1);
    try {
        if (command == QLatin1String("create"))
            return create(rest, out);
        if (command == QLatin1String("sql"))
            return sql(rest, out);
        if (command == QLatin1String("--help") || command == QLatin1String("-h") ||
            command == QLatin1String("help")) {
            out << UsageText;
            return 0;
        }
        err << "devdb: "
            << (command.isEmpty() ? QStringLiteral("no command given")
                                  : QStringLiteral("unknown command \"%1\"").arg(command))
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
