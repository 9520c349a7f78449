#pragma once

#include "OutputFile.h"
#include "PageDevice.h"
#include "PageSource.h"

#include <QDataStream>
#include <QString>
#include <memory>

namespace report {

// The engine's own page format: the primitives of every page as they were
// generated, so a viewer shows the pages again exactly, without the data.
// Layout of the file: see this folder's README.
class ArchiveDevice : public PageDevice
{
public:
    ArchiveDevice(const QString &path, const QString &documentName);

    void addPage(const Page &page) override;
    void finish() override;

private:
    QString m_path;
    QString m_documentName;
    OutputFile m_file;
    QDataStream m_out;
    quint32 m_pages = 0;
};

class ArchiveReader
{
public:
    // ReportError for a file that cannot be read or is not a whole archive.
    static std::unique_ptr<StoredPages> read(const QString &path);
    // The same from an open device; path names it in messages.
    static std::unique_ptr<StoredPages> read(QIODevice &device, const QString &path);

    // An archive read from a pipe is held in memory whole before it is read.
    static constexpr qint64 maxPipedBytes = qint64(1) << 30;

private:
    static std::unique_ptr<StoredPages> readPages(QIODevice &device, const QString &path);
};

} // namespace report
