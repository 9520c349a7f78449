#include "ConsolePassword.h"

#include "DataError.h"
#include "SystemCause.h"

#include <QFile>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace data {

namespace {

// The line without its end (LF or CR LF); nothing else is trimmed, blanks
// may belong to the password.
QString withoutLineEnd(std::string line)
{
    if (!line.empty() && line.back() == '\n')
        line.pop_back();
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return QString::fromLocal8Bit(line.data(), qsizetype(line.size()));
}

bool readLine(FILE *in, std::string &line)
{
    line.clear();
    for (int c; (c = std::fgetc(in)) != EOF;) {
        line += char(c);
        if (c == '\n')
            return true;
    }
    return !line.empty();
}

// Echo comes back on however the prompt ends, a signal included.
termios savedTerminal;
volatile std::sig_atomic_t echoOff = 0;

void restoreEcho()
{
    if (echoOff) {
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &savedTerminal);
        echoOff = 0;
    }
}

void restoreEchoAndRaise(int signal)
{
    restoreEcho();
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

constexpr int promptSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

} // namespace

bool standardInputIsTerminal()
{
    return isatty(STDIN_FILENO) == 1;
}

QString passwordFromFile(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    // Not blocking: opening a FIFO would wait for a writer forever, and a
    // scheduled job would never end. Only a regular file is read.
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        throw DataError(QStringLiteral("Não foi possível ler o arquivo de senha \"%1\": %2.")
                            .arg(path, systemCause(errno)));
    struct stat st
    {
    };
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        throw DataError(
            QStringLiteral("O arquivo de senha \"%1\" não é um arquivo comum (um FIFO, um "
                           "dispositivo ou uma pasta não guardam uma senha).")
                .arg(path));
    }
    if (st.st_uid != ::geteuid() && st.st_uid != 0) {
        ::close(fd);
        throw DataError(
            QStringLiteral("O arquivo de senha \"%1\" pertence a outro usuário; ele deve ser "
                           "seu.")
                .arg(path));
    }
    if (st.st_mode & (S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH)) {
        ::close(fd);
        throw DataError(
            QStringLiteral("O arquivo de senha \"%1\" pode ser lido ou alterado por outros "
                           "usuários; torne-o privado (chmod 600).")
                .arg(path));
    }
    FILE *in = ::fdopen(fd, "r");
    if (!in) {
        ::close(fd);
        throw DataError(QStringLiteral("Não foi possível ler o arquivo de senha \"%1\": %2.")
                            .arg(path, systemCause(errno)));
    }
    std::string line;
    const bool read = readLine(in, line);
    std::fclose(in);
    if (!read)
        throw DataError(QStringLiteral("O arquivo de senha \"%1\" está vazio.").arg(path));
    return withoutLineEnd(line);
}

QString passwordFromConsole(const QString &prompt)
{
    std::string line;
    if (!standardInputIsTerminal()) {
        if (!readLine(stdin, line))
            throw DataError(QStringLiteral("Nenhuma senha na entrada padrão."));
        return withoutLineEnd(line);
    }
    struct sigaction previous[std::size(promptSignals)] = {};
    const bool quiet = tcgetattr(STDIN_FILENO, &savedTerminal) == 0;
    if (quiet) {
        struct sigaction restore = {};
        restore.sa_handler = restoreEchoAndRaise;
        sigemptyset(&restore.sa_mask);
        for (size_t i = 0; i < std::size(promptSignals); ++i)
            ::sigaction(promptSignals[i], &restore, &previous[i]);
        termios silent = savedTerminal;
        silent.c_lflag &= ~tcflag_t(ECHO);
        silent.c_lflag |= ECHONL; // the user still sees the line end
        echoOff = 1;
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &silent);
    }
    // Echo is off before the prompt shows: nothing typed after it is seen.
    std::fputs(prompt.toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
    const bool read = readLine(stdin, line);
    if (quiet) {
        restoreEcho();
        for (size_t i = 0; i < std::size(promptSignals); ++i)
            ::sigaction(promptSignals[i], &previous[i], nullptr);
    }
    if (!read)
        throw DataError(QStringLiteral("Nenhuma senha foi digitada."));
    return withoutLineEnd(line);
}

} // namespace data
