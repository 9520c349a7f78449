#include "SessionEnvironment.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QtGlobal>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace ui {

bool sessionHasDisplay()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

namespace {

// Where temporary folders go: TMPDIR when it names an existing folder by an
// absolute path, else /tmp; never the root folder itself.
QByteArray temporaryFolder()
{
    const QString asked = qEnvironmentVariable("TMPDIR");
    if (asked.startsWith(QLatin1Char('/'))) {
        const QByteArray clean = QFile::encodeName(QDir::cleanPath(asked));
        struct stat st;
        if (clean != "/" && ::stat(clean.constData(), &st) == 0 && S_ISDIR(st.st_mode))
            return clean;
    }
    return "/tmp";
}

// A folder made for this run alone goes when the run ends; kept outside
// any object so that it is there for the exit handler.
char madeForThisRun[4096];

void removeFolderOfThisRun()
{
    if (madeForThisRun[0] != '\0')
        ::rmdir(madeForThisRun);
}

} // namespace

void privateRuntimeFolder()
{
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        return;
    const QByteArray base = temporaryFolder();
    const QByteArray path =
        base + "/mapeamento-miudos-runtime-" + QByteArray::number(qulonglong(::geteuid()));
    struct stat st;
    // A folder itself (not a link to one) and the user's own; made private
    // if an umask or the user left it open.
    if ((::mkdir(path.constData(), 0700) == 0 || errno == EEXIST) &&
        ::lstat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
        ((st.st_mode & 07777) == 0700 || ::chmod(path.constData(), 0700) == 0)) {
        qputenv("XDG_RUNTIME_DIR", path);
        return;
    }
    // The name is taken by another user, or is no private folder: one of
    // this run's own, which nobody else can have made.
    QByteArray own = path + "-XXXXXX";
    if (qsizetype(sizeof madeForThisRun) <= own.size() || ::mkdtemp(own.data()) == nullptr)
        return;
    std::memcpy(madeForThisRun, own.constData(), size_t(own.size()) + 1);
    std::atexit(removeFolderOfThisRun);
    qputenv("XDG_RUNTIME_DIR", own);
}

void consoleInUtf8() {}

} // namespace ui
