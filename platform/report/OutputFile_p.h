#pragma once

// What both systems' halves of OutputFile share.
#include "OutputFile.h"

#include <QByteArray>
#include <QIODevice>

namespace report {

// How this system compares file names.
extern const Qt::CaseSensitivity fileNameCase;
// Why path is refused by name (see protectName), or empty.
QString nameRefusal(const QString &path);
void forgetProtectedNames();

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
