/*
 * Finds the module from the address of its own code and the settings folders from environment
 * variables, with forward slashes throughout; an empty string means not found.
 */
#include "SystemPlaces.h"

#include <QDir>
#include <windows.h>

namespace data {

QString moduleFile()
{
    HMODULE module = nullptr;
    // UNCHANGED_REFCOUNT takes no reference, so no FreeLibrary() is due.
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCWSTR>(&moduleFile), &module))
        return QString();
    wchar_t name[32768];
    const DWORD length = GetModuleFileNameW(module, name, DWORD(std::size(name)));
    // A length equal to the buffer's size means the path was cut.
    if (length == 0 || length >= std::size(name))
        return QString();
    return QDir::fromNativeSeparators(QString::fromWCharArray(name, int(length)));
}

QString userSettingsFolder()
{
    // The roaming folder: a user's settings follow the user between the
    // plant's computers.
    return QDir::fromNativeSeparators(qEnvironmentVariable("APPDATA"));
}

QString systemSettingsFolder(const QString &product)
{
    const QString data = qEnvironmentVariable("ProgramData");
    // Without the variable the result is empty rather than "/product" at the root.
    return data.isEmpty() ? QString()
                          : QDir::fromNativeSeparators(data) + QLatin1Char('/') + product;
}

} // namespace data
