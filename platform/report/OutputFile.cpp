#include "OutputFile.h"

#include "ReportError.h"

namespace report {

OutputFile::OutputFile(const QString &path) : m_path(path), m_file(path) {}

QString OutputFile::failure(const QString &cause) const
{
    return QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(m_path, cause);
}

void OutputFile::open()
{
    if (!m_file.open(QIODevice::WriteOnly))
        throw ReportError(failure(m_file.errorString()));
}

void OutputFile::write(const QByteArray &bytes)
{
    if (m_file.write(bytes) != bytes.size())
        throw ReportError(failure(m_file.errorString()));
}

void OutputFile::commit()
{
    if (!m_file.commit())
        throw ReportError(failure(m_file.errorString()));
}

} // namespace report
