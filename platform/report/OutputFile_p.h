#pragma once

// What both systems' halves of OutputFile share.
#include "OutputFile.h"

#include <QByteArray>
#include <QIODevice>
#include <optional>

namespace report {

// A file's identity, the same under every name of it (hard links included):
// device and inode, or volume and file index.
struct FileIdentity
{
    quint64 volume = 0;
    quint64 index = 0;
    bool operator==(const FileIdentity &) const = default;
};

// Each system's: how it compares file names, and the identity of the file a
// path leads to, links followed as a read follows them (none when there is
// no file).
extern const Qt::CaseSensitivity fileNameCase;
std::optional<FileIdentity> identityOf(const QString &path);

// Why a path or the file at it may not be written, as one of the run's
// inputs (see protectInput, protectName); empty when it may.
QString nameRefusal(const QString &path);
QString inputRefusal(const FileIdentity &identity);

// Collects what a stream writes (an archive's page is many small fields)
// and hands it to the file at each flush, so that a failure is met at the
// flush that met it, with the system's cause; after a failure every write
// fails at once.
class OutputFile::Sink : public QIODevice
{
public:
    explicit Sink(Native &native) : m_native(native)
    {
        QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }
    bool isSequential() const override { return true; }

    bool flushBuffer()
    {
        if (m_failed)
            return false;
        QString cause;
        if (!writeNative(m_native, m_buffer.constData(), m_buffer.size(), &cause)) {
            m_failed = true;
            setErrorString(cause);
            return false;
        }
        m_buffer.clear();
        return true;
    }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override
    {
        if (m_failed)
            return -1;
        m_buffer.append(data, size);
        if (m_buffer.size() >= flushAt && !flushBuffer())
            return -1;
        return size;
    }

private:
    static constexpr qsizetype flushAt = 1 << 16;
    Native &m_native;
    bool m_failed = false;
    QByteArray m_buffer;
};

} // namespace report
