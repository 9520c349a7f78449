/*
 * Translates the calling thread's last Windows error into the module's words. Codes with a POSIX
 * twin go through systemCause() with the matching errno value; two have texts of their own, and
 * the rest are described by FormatMessageW() with the number added. Nothing that could set another
 * error may run between the failure and this call.
 */
#include "SystemCause.h"

#include <cerrno>
#include <windows.h>

namespace data {

namespace {
// ERROR_DISK_QUOTA_EXCEEDED, which MinGW's headers lack.
constexpr DWORD DiskQuotaExceeded = 1295;
} // namespace

QString lastSystemCause()
{
    const DWORD error = GetLastError();
    // The causes a file or a disk meets, in the words their POSIX twins have.
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
        return systemCause(ENOENT);
    case ERROR_ACCESS_DENIED:
    case ERROR_PRIVILEGE_NOT_HELD:
        return systemCause(EACCES);
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return systemCause(ENOSPC);
    // The text stands here in full because systemCause() knows EDQUOT only where the C library
    // defines it.
    case DiskQuotaExceeded:
        return QStringLiteral("a cota de disco do usuário acabou");
    case ERROR_WRITE_PROTECT:
        return systemCause(EROFS);
    case ERROR_FILE_TOO_LARGE:
        return systemCause(EFBIG);
    case ERROR_CRC:
    case ERROR_READ_FAULT:
    case ERROR_WRITE_FAULT:
    case ERROR_IO_DEVICE:
        return systemCause(EIO);
    case ERROR_FILENAME_EXCED_RANGE:
        return systemCause(ENAMETOOLONG);
    case ERROR_TOO_MANY_OPEN_FILES:
        return systemCause(EMFILE);
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
        return systemCause(ENOMEM);
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return systemCause(EEXIST);
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_BUSY:
        return systemCause(EBUSY);
    case ERROR_NOT_SAME_DEVICE:
        return systemCause(EXDEV);
    case ERROR_DIRECTORY:
        return systemCause(ENOTDIR);
    case ERROR_INVALID_NAME:
        return QStringLiteral("nome de arquivo inválido");
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
        return systemCause(EPIPE);
    case ERROR_INVALID_PARAMETER:
        return systemCause(EINVAL);
    default:
        break;
    }
    wchar_t *text = nullptr;
    // With ALLOCATE_BUFFER the function allocates the text and stores its address through the cast
    // pointer, so LocalFree() must release it. IGNORE_INSERTS leaves placeholders such as %1 as
    // they are, since no arguments are passed.
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t *>(&text), 0, nullptr);
    // trimmed() drops the line break that system messages end with. On failure length is 0 and
    // text stays null, which LocalFree() accepts.
    const QString said = length ? QString::fromWCharArray(text, int(length)).trimmed() : QString();
    LocalFree(text);
    return QStringLiteral("%1 (erro %2 do sistema)")
        .arg(said.isEmpty() ? QStringLiteral("erro desconhecido") : said)
        .arg(error);
}

} // namespace data
