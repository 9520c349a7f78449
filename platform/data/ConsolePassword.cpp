#include "ConsolePassword.h"

#include "ConsoleInput.h"
#include "DataError.h"
#include "PrivateFile.h"

#include <cstdio>
#include <string>

namespace data {

namespace {

// The line without its end (LF or CR LF); nothing else is trimmed, blanks
// may belong to the password.
QString withoutLineEnd(std::string line)
{
    // LF goes first, as it hides the CR before it: "abc" CR LF becomes "abc".
    if (!line.empty() && line.back() == '\n')
        line.pop_back();
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return QString::fromLocal8Bit(line.data(), qsizetype(line.size()));
}

// True when a line end came, or when input stopped after at least one character, so a last line
// without LF counts. The LF stays in line. A bare LF is a line too and gives an empty password.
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

// A password is a line; what a file holds past this is no password.
constexpr qint64 MaxPasswordFile = 1 << 20;

} // namespace

QString passwordFromFile(const QString &path)
{
    // Not blocking: opening a FIFO would wait for a writer forever, and a
    // scheduled job would never end. Only a regular file is read.
    PrivateFile file(path);
    if (!file.known())
        throw DataError(QStringLiteral("Não foi possível ler o arquivo de senha \"%1\": %2.")
                            .arg(path, file.cause()));
    if (!file.isRegular())
        throw DataError(
            QStringLiteral("O arquivo de senha \"%1\" não é um arquivo comum (um FIFO, um "
                           "dispositivo ou uma pasta não guardam uma senha).")
                .arg(path));
    if (file.owner() == PrivateFile::Owner::Other)
        throw DataError(
            QStringLiteral("O arquivo de senha \"%1\" pertence a outro usuário; ele deve ser "
                           "seu.")
                .arg(path));
    if (file.groupMayRead() || file.groupMayWrite() || file.othersMayReadOrWrite())
        throw DataError(
            QStringLiteral("O arquivo de senha \"%1\" pode ser lido ou alterado por outros "
                           "usuários; torne-o privado (%2).")
                .arg(path, PrivateFile::privateCommand(path)));
    const std::optional<QByteArray> content = file.readAll(MaxPasswordFile + 1);
    if (!content)
        throw DataError(QStringLiteral("Não foi possível ler o arquivo de senha \"%1\": %2.")
                            .arg(path, file.cause()));
    // The first line, as a terminal would give it.
    const qsizetype end = content->indexOf('\n');
    if (end < 0 && content->size() > MaxPasswordFile)
        throw DataError(QStringLiteral("O arquivo de senha \"%1\" não guarda uma senha: a sua "
                                       "primeira linha passa de 1 MiB.")
                            .arg(path));
    const std::string line = (end < 0 ? *content : content->left(end + 1)).toStdString();
    if (line.empty())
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
    bool read = false;
    {
        // Echo is off before the prompt shows: nothing typed after it is seen.
        const EchoOff quiet;
        std::fputs(prompt.toLocal8Bit().constData(), stderr);
        std::fflush(stderr);
        read = readLine(stdin, line);
    }
    if (!read)
        throw DataError(QStringLiteral("Nenhuma senha foi digitada."));
    return withoutLineEnd(line);
}

} // namespace data
