#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <optional>

// The module's one settings file (INI): what a deployment sets and the
// connection text does not carry. It is looked for in the file that
// MAPEAMENTO_MIUDOS_SETTINGS names (and only there when it is set), else as
// MapeamentoMiudos.ini in the user's configuration folder, then under /etc,
// then beside the library. The module only reads it, and never shows or logs
// its values.
//
// Because it holds a password, a file is accepted only when it belongs to
// the user running the module or to root, and no one else may read or
// change it; the system file under /etc, when root owns it, may also be read
// by its group, so that a group of desktop users can share it.
//
// Values: "key=value" lines under "[section]" headers, comments on lines of
// their own that begin with ";" or "#". A value is everything after the
// first "=", blanks at either end left out, and taken exactly as written
// otherwise: "," ";" "=" "#" and '"' are part of it. Only a value written
// between double quotes is unquoted, with a backslash before '"' or before
// a backslash standing for that character (the way to keep blanks at its
// ends).
namespace ModuleSettings {

inline constexpr char EnvironmentVariable[] = "MAPEAMENTO_MIUDOS_SETTINGS";
inline constexpr char FileName[] = "MapeamentoMiudos.ini";
inline constexpr char DriverKey[] = "database/driver";
inline constexpr char RolePasswordKey[] = "database/role_password";
// The development driver, when the file names none or there is no file.
inline constexpr char DefaultDriver[] = "QORADEV";

enum class Origin
{
    Environment,
    UserFolder,
    SystemFolder,
    BesideLibrary
};

// Where the file is looked for.
struct Places
{
    QString environment;   // the variable's value; empty when not set
    QString userFolder;    // the user's configuration folder (~/.config; %APPDATA%)
    QString systemFolder;  // /etc; %ProgramData%\MapeamentoMiudos
    QString libraryFolder; // the folder of the library that reads it

    // This process's: the variable, XDG_CONFIG_HOME or ~/.config, /etc, and
    // the folder of libraryFile (by default the library this code is in);
    // on Windows %APPDATA% and %ProgramData%\MapeamentoMiudos.
    static Places current(const QString &libraryFile = QString());
};

struct Location
{
    QString path;
    Origin origin;
};

// The places in the order they are tried; with the variable set, only its file.
QList<Location> candidates(const Places &places);
// The first candidate that exists; the variable's file even when it does
// not (reading it then says so). Nothing when no file is found.
std::optional<Location> locate(const Places &places);
// "pasta de configuração do usuário" and the like, for messages.
QString describe(Origin origin);

struct Values
{
    QString driver; // empty when the file names none
    std::optional<QString> rolePassword;
};

// Reads a settings file after checking its kind, owner and permissions.
// Raises data::DataError naming the file and the reason, never a value.
Values read(const Location &where);
// A file named by the user (not the system file).
Values read(const QString &path);
// Checks only; the refusal's message, or empty when the file is accepted.
QString refusal(const Location &where);

// The file in use (empty when none is found), from Places::current().
QString filePath();

// The Qt SQL driver the settings select: DefaultDriver unless the file names
// another (QOCI for a real Oracle server), and what chose it, so that a
// message can say where to change it.
struct DriverChoice
{
    QString name;
    QString file;       // the settings file in use, empty when none is found
    bool named = false; // the file's own "driver" line chose it
    // "escolhido pela configuração "driver" do arquivo ...", for messages.
    QString origin() const;
};
DriverChoice driverChoice(const std::optional<Location> &found, const Values &values);
// From Places::current(). Raises the file's refusal.
DriverChoice driverChoice();

// The password of the database role. Raises an error that names the file and
// the reason (never the value) when the file is missing or refused or lacks
// the key.
QString rolePassword();

// Why a role password cannot be used, or empty when it can. It goes into
// "SET ROLE ... IDENTIFIED BY" as a quoted name, which takes no bind
// variable and no double quote at all.
QString rolePasswordProblem(const QString &password);

// The module's values in a settings text, as read() takes them after its
// checks of the file. path only names the file in errors.
Values valuesOf(const QString &text, const QString &path);

// The text of a settings file with these keys ("section/name") set and
// everything else kept as it was; for the tools that write the file. path
// only names the file in errors.
QString withValues(const QString &text, const QList<QPair<QString, QString>> &values,
                   const QString &path);

// A value as a settings line carries it so that read() gives it back
// exactly: as it is, or quoted when blanks at its ends or its quotes would
// otherwise be lost. A line break cannot be carried: raises std::invalid_argument.
QString quoted(const QString &value);

} // namespace ModuleSettings
