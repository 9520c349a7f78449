#include "OutputFile.h"
#include "OutputFile_p.h"

#include "ReportError.h"
#include "platform/data/SystemCause.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <aclapi.h>
#include <memory>
#include <vector>
#include <windows.h>

namespace report {

namespace {

std::wstring native(const QString &path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()).toStdWString();
}

std::optional<FileIdentity> identityOf(HANDLE handle)
{
    BY_HANDLE_FILE_INFORMATION information{};
    if (!GetFileInformationByHandle(handle, &information))
        return std::nullopt;
    return FileIdentity{information.dwVolumeSerialNumber,
                        quint64(information.nFileIndexHigh) << 32 | information.nFileIndexLow};
}

bool missing(DWORD error)
{
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

// Only the current user, and nothing inherited from the folder: a file
// that holds a secret. (The Administrators can take any file anyway; an
// entry for them is no more protection, and Wine would show it to all.)
bool makePrivate(HANDLE handle)
{
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return false;
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<BYTE> user(size);
    const bool known = size && GetTokenInformation(token, TokenUser, user.data(), size, &size);
    CloseHandle(token);
    if (!known)
        return false;
    EXPLICIT_ACCESSW entry = {};
    entry.grfAccessPermissions = GENERIC_ALL;
    entry.grfAccessMode = SET_ACCESS;
    entry.grfInheritance = NO_INHERITANCE;
    entry.Trustee.TrusteeForm = TRUSTEE_IS_SID;
    entry.Trustee.ptstrName =
        static_cast<LPWSTR>(reinterpret_cast<TOKEN_USER *>(user.data())->User.Sid);
    PACL acl = nullptr;
    if (SetEntriesInAclW(1, &entry, nullptr, &acl) != ERROR_SUCCESS)
        return false;
    const DWORD set = SetSecurityInfo(
        handle, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION,
        nullptr, nullptr, acl, nullptr);
    LocalFree(acl);
    if (set != ERROR_SUCCESS) {
        SetLastError(set);
        return false;
    }
    return true;
}

} // namespace

const Qt::CaseSensitivity fileNameCase = Qt::CaseInsensitive;

std::optional<FileIdentity> identityOf(const QString &path)
{
    // Followed to the file itself, as it is read.
    const HANDLE handle =
        CreateFileW(native(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return std::nullopt;
    const std::optional<FileIdentity> identity = identityOf(handle);
    CloseHandle(handle);
    return identity;
}

// Windows has no unnamed files: the temporary file is a named one beside
// the target, removed on every failure (only a killed process can leave it).
struct OutputFile::Native
{
    HANDLE handle = INVALID_HANDLE_VALUE;
    QString temporary;
};

OutputFile::OutputFile(const QString &path, const QString &what) : m_path(path), m_what(what) {}

OutputFile::~OutputFile()
{
    discard();
}

bool OutputFile::writeNative(Native &file, const char *data, qsizetype size, QString *cause)
{
    qsizetype done = 0;
    while (done < size) {
        const DWORD chunk = DWORD(std::min<qsizetype>(size - done, 1 << 24));
        DWORD written = 0;
        if (!WriteFile(file.handle, data + done, chunk, &written, nullptr) || written == 0) {
            *cause = data::lastSystemCause();
            return false;
        }
        done += written;
    }
    return true;
}

void OutputFile::discard()
{
    m_sink.reset();
    if (!m_native)
        return;
    if (m_native->handle != INVALID_HANDLE_VALUE)
        CloseHandle(m_native->handle);
    if (!m_native->temporary.isEmpty())
        DeleteFileW(native(m_native->temporary).c_str());
    m_native.reset();
}

QString OutputFile::refusal(const QString &path)
{
    if (const QString taken = nameRefusal(path); !taken.isEmpty())
        return taken;
    // Whatever is at the path itself, a link, a folder or a device
    // included, opened without reading anything of it.
    const HANDLE handle = CreateFileW(
        native(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
        OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return missing(GetLastError()) ? QString() : data::lastSystemCause();
    QString why;
    BY_HANDLE_FILE_INFORMATION information{};
    switch (GetFileType(handle)) {
    case FILE_TYPE_DISK:
        if (!GetFileInformationByHandle(handle, &information)) {
            why = data::lastSystemCause();
        } else if (information.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
            // A symbolic link, a junction or any other reparse point: what
            // it points at is never written.
            why = QStringLiteral("é um link simbólico ou outro ponto de nova análise, e nenhum "
                                 "arquivo é gravado através de um link");
        } else if (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            why = QStringLiteral("é uma pasta");
        } else if (const std::optional<FileIdentity> identity = identityOf(handle)) {
            why = inputRefusal(*identity);
        }
        break;
    case FILE_TYPE_PIPE:
        why = QStringLiteral("é um pipe, não um arquivo comum");
        break;
    default:
        why = QStringLiteral("é um dispositivo, não um arquivo comum");
        break;
    }
    CloseHandle(handle);
    return why;
}

void OutputFile::open()
{
    if (m_path.isEmpty())
        throw ReportError(QStringLiteral("Informe o nome do arquivo."));
    if (const QString why = refusal(m_path); !why.isEmpty())
        fail(why);
    auto file = std::make_unique<Native>();
    const QFileInfo target(m_path);
    for (int attempt = 0;; ++attempt) {
        const QString temporary =
            target.absolutePath() + QStringLiteral("/.") + target.fileName() + QLatin1Char('.') +
            QString::number(QRandomGenerator::system()->generate64(), 16) + QStringLiteral(".tmp");
        // Shared for writing and renaming: a library that writes by name
        // opens it again, and the rename goes by name.
        file->handle = CreateFileW(native(temporary).c_str(),
                                   GENERIC_READ | GENERIC_WRITE | READ_CONTROL | WRITE_DAC,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file->handle != INVALID_HANDLE_VALUE) {
            file->temporary = temporary;
            break;
        }
        if ((GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS) ||
            attempt == 10)
            fail(data::lastSystemCause());
    }
    m_native = std::move(file);
    if (m_access == Access::Private && !makePrivate(m_native->handle))
        fail(data::lastSystemCause());
    m_sink = std::make_unique<Sink>(*m_native);
}

QString OutputFile::temporaryPath() const
{
    return m_native->temporary;
}

void OutputFile::commit()
{
    flush();
    // The data on the disk before the name points at it.
    if (!FlushFileBuffers(m_native->handle))
        fail(data::lastSystemCause());
    CloseHandle(m_native->handle);
    m_native->handle = INVALID_HANDLE_VALUE;

    // Looked at again at the last moment: what was planted since is refused.
    if (const QString why = refusal(m_path); !why.isEmpty())
        fail(why);
    const std::wstring target = native(m_path);
    const std::wstring temporary = native(m_native->temporary);
    const bool existed = GetFileAttributesW(target.c_str()) != INVALID_FILE_ATTRIBUTES;
    if (existed && m_newOnly)
        fail(QStringLiteral("o arquivo já existe"));
    bool moved = false;
    if (existed && m_access == Access::Usual) {
        // The replaced file's access list, attributes and creation time stay.
        moved = ReplaceFileW(target.c_str(), temporary.c_str(), nullptr,
                             REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr);
        // Gone meanwhile: then it is a new file after all.
        if (!moved && missing(GetLastError()))
            moved = MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH);
    } else {
        // A private file keeps the access list it was given; a new-only one
        // never replaces a file that appeared meanwhile.
        moved = MoveFileExW(temporary.c_str(), target.c_str(),
                            MOVEFILE_WRITE_THROUGH | (m_newOnly ? 0 : MOVEFILE_REPLACE_EXISTING));
    }
    if (!moved) {
        const DWORD error = GetLastError();
        fail(m_newOnly && (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS)
                 ? QStringLiteral("o arquivo já existe")
                 : data::lastSystemCause());
    }
    m_native->temporary.clear();
    discard();
}

} // namespace report
