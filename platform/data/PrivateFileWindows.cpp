/*
 * Opens the path once and works out in the constructor who may reach the file: the owner and the
 * access list are read from the open handle and summed up as a few flags, a group name and a list
 * of texts. The accessors return those stored results, so a later change of the access list does
 * not show in them. readAll() uses the same handle, which stays open until the destructor.
 */
#include "PrivateFile.h"

#include "SystemCause.h"

#include <QDir>
#include <QStringList>
#include <aclapi.h>
#include <sddl.h>
#include <vector>
#include <windows.h>

namespace data {

namespace {

// The SID of the user running the program (from its token).
std::vector<BYTE> currentUserSid()
{
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return {};
    DWORD size = 0;
    // Asked without a buffer, the call only reports the size needed; the SID lies in the same
    // block, behind the TOKEN_USER.
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<BYTE> buffer(size);
    const bool ok = size && GetTokenInformation(token, TokenUser, buffer.data(), size, &size);
    CloseHandle(token);
    if (!ok)
        return {};
    // Points into buffer, which ends with this function; hence the copy that is returned.
    const PSID sid = reinterpret_cast<TOKEN_USER *>(buffer.data())->User.Sid;
    std::vector<BYTE> copy(GetLengthSid(sid));
    CopySid(DWORD(copy.size()), copy.data(), sid);
    return copy;
}

// Gives DOMAIN\name, or the SID in its S-1-... form when no name is found for it, as with a
// deleted account. Empty when both fail.
QString accountName(PSID sid)
{
    wchar_t name[256];
    wchar_t domain[256];
    DWORD nameSize = 256;
    DWORD domainSize = 256;
    SID_NAME_USE use;
    if (LookupAccountSidW(nullptr, sid, name, &nameSize, domain, &domainSize, &use)) {
        const QString account = QString::fromWCharArray(name);
        // On success domainSize is the length without the terminator, so 0 means an account
        // without a domain, which then gets no backslash.
        return domainSize ? QString::fromWCharArray(domain) + QLatin1Char('\\') + account : account;
    }
    wchar_t *text = nullptr;
    QString said;
    if (ConvertSidToStringSidW(sid, &text)) {
        said = QString::fromWCharArray(text);
        LocalFree(text);
    }
    return said;
}

// Compares with these two SIDs themselves: a personal account that is a member of the
// Administrators does not match.
bool isAdministrator(PSID sid)
{
    return IsWellKnownSid(sid, WinLocalSystemSid) ||
           IsWellKnownSid(sid, WinBuiltinAdministratorsSid);
}

// Accounts that stand for everyone, or nearly: an entry for one of them is
// never "the group" of a shared file.
bool isEveryone(PSID sid)
{
    for (const WELL_KNOWN_SID_TYPE broad :
         {WinWorldSid, WinAuthenticatedUserSid, WinBuiltinUsersSid, WinBuiltinGuestsSid,
          WinAnonymousSid, WinInteractiveSid, WinNetworkSid, WinBuiltinAnyPackageSid}) {
        if (IsWellKnownSid(sid, broad))
            return true;
    }
    return false;
}

// Tested for any bit in common, so one of these rights is enough. Generic rights are listed too
// because an entry can hold them unmapped.
constexpr ACCESS_MASK ReadRights = FILE_READ_DATA | GENERIC_READ | GENERIC_ALL;
// Who may change the file, or its access list and so grant themselves the rest.
constexpr ACCESS_MASK WriteRights =
    FILE_WRITE_DATA | FILE_APPEND_DATA | GENERIC_WRITE | GENERIC_ALL | WRITE_DAC | WRITE_OWNER;

} // namespace

// The defaults are what the accessors return when the constructor stops early: owner Other and
// every flag false. False then means "not found out", so known() has to be asked first.
struct PrivateFile::Data
{
    HANDLE handle = INVALID_HANDLE_VALUE;
    Opening opening = Opening::Failed;
    QString cause;
    bool known = false;
    bool regular = false;
    Owner owner = Owner::Other;
    QString ownerName;
    bool groupRead = false;
    bool groupWrite = false;
    bool othersAny = false;
    QString groupName;
    QStringList entries;
};

PrivateFile::PrivateFile(const QString &path, Links links) : d(std::make_unique<Data>())
{
    // FILE_SHARE_READ shares reading alone: while this handle is open no one else can open the
    // file to write or delete it, and a file already open for writing fails to open here. With
    // links refused, FILE_FLAG_OPEN_REPARSE_POINT opens the link itself instead of its target, so
    // it can be recognised below.
    const std::wstring native = QDir::toNativeSeparators(path).toStdWString();
    // READ_CONTROL: the access list is read from this handle, what is read.
    d->handle = CreateFileW(
        native.c_str(), GENERIC_READ | READ_CONTROL, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
        links == Links::Refuse ? FILE_FLAG_OPEN_REPARSE_POINT : FILE_ATTRIBUTE_NORMAL, nullptr);
    if (d->handle == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        // A missing file and a missing folder on the way to it have different codes; both count as
        // Missing.
        d->opening = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND
                         ? Opening::Missing
                     : error == ERROR_ACCESS_DENIED ? Opening::Denied
                                                    : Opening::Failed;
        d->cause = lastSystemCause();
        return;
    }
    d->opening = Opening::Opened;
    // Zeroed because the call that fills it is skipped when the handle is no disk file, and the
    // attributes are tested again below.
    BY_HANDLE_FILE_INFORMATION information{};
    d->regular = GetFileType(d->handle) == FILE_TYPE_DISK &&
                 GetFileInformationByHandle(d->handle, &information) &&
                 !(information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
    // The link did open, so Opened is taken back here. known() stays false, and the handle is left
    // for the destructor to close.
    if (links == Links::Refuse && (information.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        d->opening = Opening::Link;
        d->cause = QStringLiteral("é um link simbólico");
        return;
    }

    PSID owner = nullptr;
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    // owner and dacl point into descriptor, the one block to free, so they can be used only until
    // LocalFree() below.
    const DWORD got = GetSecurityInfo(d->handle, SE_FILE_OBJECT,
                                      OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION,
                                      &owner, nullptr, &dacl, nullptr, &descriptor);
    if (got != ERROR_SUCCESS) {
        // GetSecurityInfo() returns its error instead of setting the thread's last error, which
        // lastSystemCause() reads.
        SetLastError(got);
        d->cause = lastSystemCause();
        return;
    }
    // user points into self, so self must live as long as user is used. Without a SID user is
    // null, and a file that is not the administrators' then counts as Other's.
    std::vector<BYTE> self = currentUserSid();
    const PSID user = self.empty() ? nullptr : PSID(self.data());
    d->owner = owner && isAdministrator(owner)          ? Owner::Administrator
               : owner && user && EqualSid(owner, user) ? Owner::User
                                                        : Owner::Other;
    d->ownerName = owner ? accountName(owner) : QString();
    if (!dacl) {
        // No access list at all: everyone may do everything.
        d->othersAny = true;
        d->entries << QStringLiteral("sem lista de acesso (todos: controle total)");
    } else {
        // The first account outside the owner, the user, the administrators and the broad groups
        // becomes the group. With entries for Administrators (full), Clerks (read) and Auditors
        // (read), the first is passed over, Clerks sets groupRead and Auditors sets othersAny.
        PSID group = nullptr;
        for (DWORD i = 0; i < dacl->AceCount; ++i) {
            void *entry = nullptr;
            if (!GetAce(dacl, i, &entry))
                continue;
            const auto *header = static_cast<ACE_HEADER *>(entry);
            // Entries for the files made inside a folder do not apply here.
            if (header->AceType != ACCESS_ALLOWED_ACE_TYPE || (header->AceFlags & INHERIT_ONLY_ACE))
                continue;
            const auto *allowed = static_cast<ACCESS_ALLOWED_ACE *>(entry);
            // The SID has no fixed length and is stored in the entry itself, beginning at
            // SidStart.
            const PSID sid = PSID(&allowed->SidStart);
            const bool reads = allowed->Mask & ReadRights;
            const bool writes = allowed->Mask & WriteRights;
            // Entries that grant neither, such as one for reading attributes alone, are not even
            // listed.
            if (!reads && !writes)
                continue;
            d->entries << QStringLiteral("%1: %2").arg(
                accountName(sid),
                writes ? (reads ? QStringLiteral("leitura e escrita") : QStringLiteral("escrita"))
                       : QStringLiteral("leitura"));
            // These are listed in the entries above but count neither as group nor as others.
            if ((owner && EqualSid(sid, owner)) || (user && EqualSid(sid, user)) ||
                isAdministrator(sid))
                continue;
            // A broad account goes to othersAny even when it comes first, and leaves the place of
            // the group free for a later entry.
            if (!isEveryone(sid) && (!group || EqualSid(sid, group))) {
                group = sid;
                d->groupName = accountName(sid);
                // One group can have several entries, so the rights add up: a read entry and a
                // write entry together set both flags.
                d->groupRead = d->groupRead || reads;
                d->groupWrite = d->groupWrite || writes;
            } else {
                d->othersAny = true;
            }
        }
    }
    // From here on owner, dacl and the SIDs of the entries are gone; what is kept of them was
    // copied into strings and flags.
    LocalFree(descriptor);
    d->known = true;
}

PrivateFile::~PrivateFile()
{
    if (d->handle != INVALID_HANDLE_VALUE)
        CloseHandle(d->handle);
}

PrivateFile::Opening PrivateFile::opening() const
{
    return d->opening;
}

QString PrivateFile::cause() const
{
    return d->cause;
}

bool PrivateFile::known() const
{
    return d->known;
}

bool PrivateFile::isRegular() const
{
    return d->regular;
}

PrivateFile::Owner PrivateFile::owner() const
{
    return d->owner;
}

QString PrivateFile::ownerName() const
{
    return QLatin1Char('"') + d->ownerName + QLatin1Char('"');
}

bool PrivateFile::groupMayRead() const
{
    return d->groupRead;
}

bool PrivateFile::groupMayWrite() const
{
    return d->groupWrite;
}

bool PrivateFile::othersMayReadOrWrite() const
{
    return d->othersAny;
}

QString PrivateFile::groupName() const
{
    return d->groupName;
}

QString PrivateFile::permissions() const
{
    return d->entries.join(QStringLiteral("; "));
}

std::optional<QByteArray> PrivateFile::readAll(qint64 maxBytes)
{
    QByteArray content;
    char buffer[8192];
    for (;;) {
        // The limit is checked between whole buffers and the surplus cut off: for maxBytes 100 up
        // to 8192 bytes are read and at most 100 returned. With 0 nothing is read.
        if (maxBytes >= 0 && content.size() >= maxBytes)
            return content.left(maxBytes);
        DWORD n = 0;
        if (!ReadFile(d->handle, buffer, sizeof buffer, &n, nullptr)) {
            d->cause = lastSystemCause();
            return std::nullopt;
        }
        // A successful read of zero bytes is the end of the file.
        if (n == 0)
            return content;
        content.append(buffer, qsizetype(n));
    }
}

QString PrivateFile::currentUserName()
{
    std::vector<BYTE> self = currentUserSid();
    // When the token could not be read, this is a pair of quotes with nothing between.
    return QLatin1Char('"') + (self.empty() ? QString() : accountName(PSID(self.data()))) +
           QLatin1Char('"');
}

QString PrivateFile::administratorPhrase()
{
    return QStringLiteral("ao SYSTEM ou aos Administradores");
}

QString PrivateFile::privateCommand(const QString &path)
{
    // arg() replaces %1 alone and leaves %USERNAME% for the command prompt to expand.
    // /inheritance:r drops the inherited entries, and /grant:r replaces the user's earlier ones.
    return QStringLiteral("icacls \"%1\" /inheritance:r /grant:r \"%USERNAME%\":F")
        .arg(QDir::toNativeSeparators(path));
}

QString PrivateFile::sharedSystemFileRecipe(const QString &path, const QString &defaultGroup)
{
    // By SID: the Administrators' and SYSTEM's names depend on the language
    // of Windows.
    const QString native = QDir::toNativeSeparators(path);
    // The star tells icacls that a SID follows instead of a name. Both arguments are put in by one
    // arg() call, so a "%2" within the path is left as it is.
    return QStringLiteral("o arquivo do sistema deve pertencer aos Administradores e ser lido só "
                          "pelo grupo dos usuários do módulo: icacls \"%1\" /setowner "
                          "*S-1-5-32-544; icacls \"%1\" /inheritance:r /grant:r *S-1-5-32-544:F "
                          "*S-1-5-18:F %2:R")
        .arg(native, defaultGroup);
}

} // namespace data
