#pragma once

#include <QString>

// The module's one settings file (INI): what a deployment sets and the
// connection text does not carry. It is looked for in the file that
// MAPEAMENTO_MIUDOS_SETTINGS names, else as MapeamentoMiudos.ini beside the
// library. The module only reads it, and never shows or logs its values.
namespace ModuleSettings {

inline constexpr char EnvironmentVariable[] = "MAPEAMENTO_MIUDOS_SETTINGS";
inline constexpr char FileName[] = "MapeamentoMiudos.ini";
inline constexpr char DriverKey[] = "database/driver";
inline constexpr char RolePasswordKey[] = "database/role_password";

QString filePath();

// The Qt SQL driver: the development driver unless the file names another
// (QOCI for a real Oracle server).
QString driverName();

// The password of the database role. Like a client's password file, the
// file must be readable and writable by its owner only; otherwise, or when
// the file or the key is missing, raises an error that names the file and
// the reason (never the value).
QString rolePassword();

} // namespace ModuleSettings
