#pragma once

#include "OutputFile.h"
#include "PageCodec.h"
#include "PageDevice.h"
#include "PageSource.h"

#include <QDataStream>
#include <QString>
#include <memory>
#include <vector>

struct libdeflate_decompressor;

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
    QByteArray m_raw; // a page's encoding, reused
    QByteArray m_compressed;
};

class ArchiveReader
{
public:
    // ReportError for a file that cannot be read or is not a whole archive.
    // Pages of a compressed archive are read as they are asked for; those of
    // the first version's files, all at once.
    static std::unique_ptr<PageSource> read(const QString &path);
    // The same from an open device; path names it in messages.
    static std::unique_ptr<PageSource> read(QIODevice &device, const QString &path);

    // An archive read from a pipe is copied whole before it is read, to an
    // unlinked file in TMPDIR (in memory where there is none).
    static constexpr qint64 maxPipedBytes = qint64(1) << 30;

private:
    static std::unique_ptr<PageSource> readPages(QIODevice &device, const QString &path,
                                                 std::unique_ptr<QIODevice> owned);
};

// The pages of an archive, found when it is opened (each compressed page's
// checksum checked, each page of the first version read through) and
// decoded when asked for; a few decoded pages are kept. A page whose content
// turns out unreadable is given as a page that says so, and fault() tells
// why.
class ArchivePages : public PageSource
{
public:
    struct Entry
    {
        qint64 offset = 0; // of the page's stored bytes
        quint32 size = 0;  // stored
        quint32 rawSize = 0;
        bool compressed = true; // false for the first version's plain pages
    };
    ArchivePages(QString documentName, std::unique_ptr<QIODevice> device,
                 std::vector<Entry> entries, QString path);
    ~ArchivePages() override;

    QString documentName() const override { return m_name; }
    bool isComplete() const override { return true; }
    int availablePages() const override { return int(m_entries.size()); }
    bool generateNext() override { return false; }
    const Page &page(int index) const override;
    QString fault() const override { return m_fault; }

private:
    bool decode(int index, Page &page, QString *why) const;
    bool decompress(const QByteArray &bytes, QByteArray &raw, QString *why) const;
    struct FreeDecompressor
    {
        void operator()(libdeflate_decompressor *d) const;
    };

    QString m_name;
    std::unique_ptr<QIODevice> m_device;
    std::vector<Entry> m_entries;
    QString m_path;
    mutable RecentPages m_recent;
    mutable PageCodec::ImageBudget m_budget;
    mutable QString m_fault;
    mutable std::unique_ptr<libdeflate_decompressor, FreeDecompressor> m_decompressor;
};

} // namespace report
