/*
 * Opens the path once and answers everything from that descriptor. The constructor records how
 * opening went and takes one fstat() snapshot; the questions about owner and access read the
 * snapshot, and readAll() reads through the same descriptor. A later rename or chmod therefore
 * changes neither the answers nor which file is read. Callers look at opening() and known() before
 * they rely on the facts.
 */
#include "PrivateFile.h"

#include "SystemCause.h"
#include "UserNamePosix.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace data {

// Without an account entry, or with one too long for the buffer, the number alone is the answer,
// such as "uid 1000".
QString userName(uid_t uid)
{
    struct passwd entry
    {
    };
    struct passwd *found = nullptr;
    char buffer[4096];
    if (::getpwuid_r(uid, &entry, buffer, sizeof buffer, &found) == 0 && found)
        return QStringLiteral("\"%1\" (uid %2)")
            .arg(QString::fromLocal8Bit(found->pw_name))
            .arg(uid);
    return QStringLiteral("uid %1").arg(uid);
}

namespace {

// Falls back to the bare number, which chown takes in place of a name.
QString groupOf(gid_t gid)
{
    struct group entry
    {
    };
    struct group *found = nullptr;
    char buffer[4096];
    if (::getgrgid_r(gid, &entry, buffer, sizeof buffer, &found) == 0 && found)
        return QString::fromLocal8Bit(found->gr_name);
    return QString::number(gid);
}

} // namespace

struct PrivateFile::Data
{
    int fd = -1;
    Opening opening = Opening::Failed;
    QString cause;
    // All zero until fstat() fills it, and uid 0 reads as Administrator in owner(): the facts
    // count only when known is true.
    struct stat status
    {
    };
    bool known = false;
};

PrivateFile::PrivateFile(const QString &path, Links links) : d(std::make_unique<Data>())
{
    const QByteArray native = QFile::encodeName(path);
    // O_NONBLOCK lets a FIFO without a writer open at once, and O_NOCTTY keeps a terminal at the
    // path from becoming the controlling one.
    d->fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK |
                                           (links == Links::Refuse ? O_NOFOLLOW : 0));
    if (d->fd < 0) {
        const int error = errno;
        // With O_NOFOLLOW a link at the end of the path is reported as ELOOP. When links are
        // followed the same code means too many of them, an ordinary failure.
        d->opening = error == ENOENT                            ? Opening::Missing
                     : error == EACCES                          ? Opening::Denied
                     : error == ELOOP && links == Links::Refuse ? Opening::Link
                                                                : Opening::Failed;
        d->cause = systemCause(error);
        return;
    }
    d->opening = Opening::Opened;
    // On failure here opening() still says Opened; known() stays false and cause() tells why.
    if (::fstat(d->fd, &d->status) != 0) {
        d->cause = systemCause(errno);
        return;
    }
    d->known = true;
}

PrivateFile::~PrivateFile()
{
    if (d->fd >= 0)
        ::close(d->fd);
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
    return S_ISREG(d->status.st_mode);
}

PrivateFile::Owner PrivateFile::owner() const
{
    // root's file is the administrator's, also for root itself.
    if (d->status.st_uid == 0)
        return Owner::Administrator;
    // The effective user, since that is whose rights count when a file is opened.
    return d->status.st_uid == ::geteuid() ? Owner::User : Owner::Other;
}

QString PrivateFile::ownerName() const
{
    return userName(d->status.st_uid);
}

bool PrivateFile::groupMayRead() const
{
    return d->status.st_mode & S_IRGRP;
}

bool PrivateFile::groupMayWrite() const
{
    return d->status.st_mode & S_IWGRP;
}

bool PrivateFile::othersMayReadOrWrite() const
{
    return d->status.st_mode & (S_IROTH | S_IWOTH);
}

QString PrivateFile::groupName() const
{
    // Root's own group counts as no group.
    return d->status.st_gid == 0 ? QString() : groupOf(d->status.st_gid);
}

QString PrivateFile::permissions() const
{
    // The file type and the set-id bits are masked off: mode 0100640 gives 640 in octal, padded to
    // "0640".
    return QStringLiteral("%1").arg(d->status.st_mode & 0777, 4, 8, QLatin1Char('0'));
}

std::optional<QByteArray> PrivateFile::readAll(qint64 maxBytes)
{
    QByteArray content;
    char buffer[8192];
    for (;;) {
        // Whole buffers are read and the surplus cut off: with maxBytes 10000 two full reads give
        // 16384 bytes, of which 10000 are returned. The descriptor's position has moved on, so a
        // second call does not start over.
        if (maxBytes >= 0 && content.size() >= maxBytes)
            return content.left(maxBytes);
        const ssize_t n = ::read(d->fd, buffer, sizeof buffer);
        if (n == 0)
            return content;
        if (n < 0) {
            // A signal arrived before any byte was read; the read is simply repeated.
            if (errno == EINTR)
                continue;
            d->cause = systemCause(errno);
            return std::nullopt;
        }
        content.append(buffer, n);
    }
}

QString PrivateFile::currentUserName()
{
    return userName(::geteuid());
}

QString PrivateFile::administratorPhrase()
{
    return QStringLiteral("ao root");
}

QString PrivateFile::privateCommand(const QString &)
{
    return QStringLiteral("chmod 600");
}

QString PrivateFile::sharedSystemFileRecipe(const QString &path, const QString &defaultGroup)
{
    // Looked up by name: the file may be one the user cannot open.
    QString group = defaultGroup;
    struct stat status
    {
    };
    // A file that cannot be looked up, or that still has root's group, leaves defaultGroup in the
    // recipe.
    if (::stat(QFile::encodeName(path).constData(), &status) == 0 && status.st_gid != 0)
        group = groupOf(status.st_gid);
    return QStringLiteral("o arquivo do sistema deve pertencer ao root e ao grupo dos usuários do "
                          "módulo, com permissões 0640: sudo chown root:%1 %2; sudo chmod 640 %2 "
                          "(e cada usuário no grupo: sudo usermod -aG %1 USUÁRIO)")
        .arg(group, path);
}

} // namespace data
