#include "OutputFile.h"
#include "OutputFile_p.h"

#include "ReportError.h"

#include <QFileInfo>

namespace report {

QString OutputFile::failure(const QString &cause) const
{
    return QStringLiteral("Não foi possível gravar %1 \"%2\": %3").arg(m_what, m_path, cause);
}

void OutputFile::fail(const QString &cause)
{
    discard();
    throw ReportError(failure(cause));
}

QIODevice &OutputFile::device()
{
    return *m_sink;
}

void OutputFile::write(const QByteArray &bytes)
{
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
