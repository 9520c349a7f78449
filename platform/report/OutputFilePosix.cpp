#include "OutputFile.h"
#include "OutputFile_p.h"

#include "ReportError.h"
#include "platform/data/SystemCause.h"
#include "platform/data/UserNamePosix.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

namespace report {

namespace {

QString kindRefusal(mode_t mode)
{
    if (S_ISLNK(mode))
        return QStringLiteral("é um link simbólico, e nenhum arquivo é gravado através de um link");
    if (S_ISDIR(mode))
        return QStringLiteral("é uma pasta");
    if (S_ISFIFO(mode))
        return QStringLiteral("é um FIFO, não um arquivo comum");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("é um dispositivo, não um arquivo comum");
    if (S_ISSOCK(mode))
        return QStringLiteral("é um soquete, não um arquivo comum");
    if (!S_ISREG(mode))
        return QStringLiteral("não é um arquivo comum");
    return {};
}

QString stickyOwnerRefusal(uid_t owner)
{
    return QStringLiteral("o arquivo pertence ao usuário %1, e nesta pasta só o dono de um "
                          "arquivo pode substituí-lo; escolha outro nome")
        .arg(data::userName(owner));
}

FileIdentity identityOf(const struct stat &st)
{
    return {quint64(st.st_dev), quint64(st.st_ino)};
}

// Another user's file in a folder with the sticky bit (/tmp, a shared
// folder) can be replaced only by its owner or the folder's.
QString stickyRefusal(const QByteArray &target, const struct stat &st)
{
    if (st.st_uid == ::geteuid() || ::geteuid() == 0)
        return {};
    QByteArray folder = target.left(target.lastIndexOf('/') + 1);
    if (folder.isEmpty())
        folder = ".";
    struct stat parent;
    if (::stat(folder.constData(), &parent) != 0 || !(parent.st_mode & S_ISVTX) ||
        parent.st_uid == ::geteuid())
        return {};
    return stickyOwnerRefusal(st.st_uid);
}

mode_t currentUmask()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

} // namespace

const Qt::CaseSensitivity fileNameCase = Qt::CaseSensitive;

std::optional<FileIdentity> identityOf(const QString &path)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    return identityOf(st);
}

struct OutputFile::Native
{
    QByteArray folder; // encoded, as the system calls take it
    QByteArray name;
    int fd = -1;
    QByteArray namedTemporary; // only where no unnamed file could be made

    // The file's name for the instant of a library's open or the rename.
    QByteArray temporaryName() const
    {
        return namedTemporary.isEmpty() ? "/proc/self/fd/" + QByteArray::number(fd)
                                        : namedTemporary;
    }
};

bool OutputFile::writeNative(Native &native, const char *data, qsizetype size, QString *cause)
{
    qsizetype done = 0;
    while (done < size) {
        const ssize_t n = ::write(native.fd, data + done, size_t(size - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            *cause = data::systemCause(n < 0 ? errno : ENOSPC);
            return false;
        }
        done += n;
    }
    return true;
}

OutputFile::OutputFile(const QString &path, const QString &what) : m_path(path), m_what(what) {}

OutputFile::~OutputFile()
{
    discard();
}

void OutputFile::discard()
{
    m_sink.reset();
    if (!m_native)
        return;
    if (m_native->fd >= 0)
        ::close(m_native->fd);
    if (!m_native->namedTemporary.isEmpty())
        ::unlink(m_native->namedTemporary.constData());
    m_native.reset();
}

QString OutputFile::refusal(const QString &path)
{
    if (const QString taken = nameRefusal(path); !taken.isEmpty())
        return taken;
    struct stat st;
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return errno == ENOENT ? QString() : data::systemCause(errno);
    if (const QString kind = kindRefusal(st.st_mode); !kind.isEmpty())
        return kind;
    if (const QString input = inputRefusal(identityOf(st)); !input.isEmpty())
        return input;
    return stickyRefusal(QFile::encodeName(path), st);
}

void OutputFile::open()
{
    if (m_path.isEmpty())
        throw ReportError(QStringLiteral("Informe o nome do arquivo."));
    if (const QString why = refusal(m_path); !why.isEmpty())
        fail(why);
    auto native = std::make_unique<Native>();
    native->folder = QFile::encodeName(QFileInfo(m_path).absolutePath());
    native->name = QFile::encodeName(QFileInfo(m_path).fileName());
    // An unnamed file is given its name through /proc at commit.
    const bool unnamed = ::access("/proc/self/fd", X_OK) == 0;
    native->fd =
        unnamed ? ::open(native->folder.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600) : -1;
    if (!unnamed ||
        (native->fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL))) {
        // A file system without unnamed files: a private named one, removed
        // on every failure (only a killed process can leave it).
        QByteArray name = native->folder + "/." + native->name + ".XXXXXX";
        native->fd = ::mkostemp(name.data(), O_CLOEXEC);
        if (native->fd >= 0)
            native->namedTemporary = name;
    }
    if (native->fd < 0)
        fail(data::systemCause(errno));
    m_native = std::move(native);
    m_sink = std::make_unique<Sink>(*m_native);
}

QString OutputFile::temporaryPath() const
{
    return QFile::decodeName(m_native->temporaryName());
}

void OutputFile::commit()
{
    flush();
    // The data on the disk before the name points at it: a crash right after
    // the rename must not leave an empty report in place of the old one.
    if (::fsync(m_native->fd) != 0)
        fail(data::systemCause(errno));

    const QByteArray target = QFile::encodeName(m_path);
    struct stat old;
    const bool existed = ::lstat(target.constData(), &old) == 0;
    if (existed && m_newOnly)
        fail(QStringLiteral("o arquivo já existe"));
    // A file planted by another user (0666 in a shared folder) does not
    // hand its rights to the report: only the user's own file keeps its mode.
    const bool own = existed && old.st_uid == ::geteuid();
    mode_t mode = own ? (old.st_mode & 0777) : (0666 & ~currentUmask());
    if (m_access == Access::Private) {
        mode = existed ? (old.st_mode & 07777 & ~mode_t(S_IWGRP | S_IRWXO)) : 0600;
        if (existed && (old.st_uid != ::geteuid() || old.st_gid != ::getegid()) &&
            ::fchown(m_native->fd, old.st_uid, old.st_gid) != 0)
            fail(QStringLiteral("o dono e o grupo do arquivo não puderam ser mantidos (%1); "
                                "ele não foi alterado")
                     .arg(data::systemCause(errno)));
    }
    if (::fchmod(m_native->fd, mode) != 0)
        fail(data::systemCause(errno));

    // A stop asked for now (Ctrl+C, a stopped job) waits until the file has
    // its one name again: nothing is left beside the target however the
    // run is stopped, SIGKILL aside.
    sigset_t stops;
    sigset_t before;
    sigemptyset(&stops);
    for (const int stop : {SIGINT, SIGTERM, SIGHUP, SIGQUIT})
        sigaddset(&stops, stop);
    pthread_sigmask(SIG_BLOCK, &stops, &before);
    const auto unblock = qScopeGuard([&before] { pthread_sigmask(SIG_SETMASK, &before, nullptr); });
    QByteArray named = m_native->namedTemporary;
    if (named.isEmpty()) {
        // An unnamed file gets a name only for the instant of the rename.
        const QByteArray self = m_native->temporaryName();
        for (int attempt = 0;; ++attempt) {
            named = m_native->folder + "/." + m_native->name + '.' +
                    QByteArray::number(QRandomGenerator::system()->generate64(), 16) + ".tmp";
            if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, named.constData(),
                         AT_SYMLINK_FOLLOW) == 0)
                break;
            if (errno != EEXIST || attempt == 10)
                fail(data::systemCause(errno));
        }
        m_native->namedTemporary = named;
    }
    // Looked at again at the last moment: what was planted since is refused.
    // rename() replaces a name, never what a link points to, so a link made
    // after this look is replaced, not written through.
    if (const QString why = refusal(m_path); !why.isEmpty())
        fail(why);
    if (m_newOnly) {
        // A link fails where a name exists, so a file made meanwhile stays.
        if (::link(named.constData(), target.constData()) != 0)
            fail(errno == EEXIST ? QStringLiteral("o arquivo já existe")
                                 : data::systemCause(errno));
        ::unlink(named.constData());
    } else if (::rename(named.constData(), target.constData()) != 0) {
        const int error = errno;
        struct stat now;
        // Another user's file appeared since the look above.
        if (error == EPERM && ::lstat(target.constData(), &now) == 0 && now.st_uid != ::geteuid())
            fail(stickyOwnerRefusal(now.st_uid));
        fail(data::systemCause(error));
    }
    m_native->namedTemporary.clear();
    const int folder = ::open(m_native->folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    discard();
}

} // namespace report
