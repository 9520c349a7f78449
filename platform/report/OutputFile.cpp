/*
 * Keeps two process-wide lists of what the run reads, one by file identity and one by name, and
 * answers with a refusal text when an output would land on either. The platform files consult both
 * before opening and again before replacing the target. The rest is the shared write path, where a
 * failure drops the temporary file and throws.
 */
#include "OutputFile.h"
#include "OutputFile_p.h"

#include "ReportError.h"

#include <QDir>
#include <QFileInfo>
#include <vector>

namespace report {

namespace {

struct Input
{
    FileIdentity identity;
    QString path;
    QString what;
};

struct ProtectedName
{
    QString name; // as fullName gives it
    QString path; // as given, for the message
    QString what;
};

// What this run reads, by identity, and the names its inputs take.
std::vector<Input> &inputs()
{
    static std::vector<Input> list;
    return list;
}

std::vector<ProtectedName> &protectedNames()
{
    static std::vector<ProtectedName> list;
    return list;
}

// The path with its folder's real name: a link to the folder or a ".."
// leads to the same name.
QString fullName(const QString &path)
{
    const QFileInfo file(path);
    // Empty when the folder does not exist, hence the cleaned path instead. The last component is
    // not resolved, so a link keeps its own name.
    const QString folder = QFileInfo(file.absolutePath()).canonicalFilePath();
    return (folder.isEmpty() ? QDir::cleanPath(file.absolutePath()) : folder) + QLatin1Char('/') +
           file.fileName();
}

} // namespace

void OutputFile::protectInput(const QString &path, const QString &what)
{
    if (path.isEmpty())
        return;
    // A file that does not exist yet has no identity and is not listed; protectName covers it by
    // name.
    if (const std::optional<FileIdentity> identity = identityOf(path))
        inputs().push_back({*identity, QFileInfo(path).absoluteFilePath(), what});
}

void OutputFile::protectName(const QString &path, const QString &what)
{
    if (path.isEmpty())
        return;
    protectedNames().push_back({fullName(path), QFileInfo(path).absoluteFilePath(), what});
    protectInput(path, what);
}

void OutputFile::forgetInputs()
{
    inputs().clear();
    protectedNames().clear();
}

QString inputRefusal(const FileIdentity &identity)
{
    for (const Input &input : inputs()) {
        // Identity also matches a hard link or another spelling of the path.
        if (input.identity == identity)
            return QStringLiteral("é o mesmo arquivo que %1 \"%2\" que esta execução lê")
                .arg(input.what, input.path);
    }
    return {};
}

QString nameRefusal(const QString &path)
{
    if (protectedNames().empty())
        return {};
    const QString name = fullName(path);
    for (const ProtectedName &taken : protectedNames()) {
        if (name.compare(taken.name, fileNameCase) == 0)
            return QStringLiteral("é o nome reservado para %1 \"%2\", que esta execução cria e "
                                  "apaga")
                .arg(taken.what, taken.path);
    }
    return {};
}

QString OutputFile::failure(const QString &cause) const
{
    return QStringLiteral("Não foi possível gravar %1 \"%2\": %3").arg(m_what, m_path, cause);
}

void OutputFile::fail(const QString &cause)
{
    // Discarding first closes and removes the temporary file; the message needs only the path and
    // description, which remain.
    discard();
    throw ReportError(failure(cause));
}

QIODevice &OutputFile::device()
{
    return *m_sink;
}

void OutputFile::write(const QByteArray &bytes)
{
    // A short count is a failure too.
    if (m_sink->write(bytes) != bytes.size())
        fail(m_sink->errorString());
    flush();
}

void OutputFile::flush()
{
    if (!m_sink->flushBuffer())
        fail(m_sink->errorString());
}

} // namespace report
