#include "ArchiveDevice.h"

#include "PageCodec.h"
#include "ReportError.h"
#include "platform/data/SystemCause.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryFile>
#include <cerrno>
#include <libdeflate.h>
#include <new>

namespace report {

namespace {

constexpr quint32 archiveMagic = 0x52414631; // "RAF1"
// Version 1 stored each page's items as they are; version 2 compresses them.
constexpr quint16 plainVersion = 1;
constexpr quint16 archiveVersion = 2;
constexpr quint8 pageMark = 'P';
constexpr quint8 compressedPageMark = 'Z';
constexpr quint8 endMark = 'E';
constexpr int minPaper = 10000;   // 1 cm, in micrometres
constexpr int maxPaper = 5000000; // 5 m
// A page's items take a few hundred kilobytes at most; a larger count is
// damage. Small enough that a page being decoded, beside the archive's
// pictures, keeps the viewer within a few hundred megabytes.
constexpr quint32 maxPageBytes = quint32(32) << 20;

struct FreeCompressor
{
    void operator()(libdeflate_compressor *c) const { libdeflate_free_compressor(c); }
};

QByteArray compressed(const QByteArray &raw)
{
    // libdeflate's fastest level: an archive comes out about as large as
    // the report's PDF, in less time than the uncompressed pages took to
    // write.
    static thread_local std::unique_ptr<libdeflate_compressor, FreeCompressor> compressor(
        libdeflate_alloc_compressor(1));
    if (!compressor)
        throw std::bad_alloc();
    QByteArray out(
        qsizetype(libdeflate_deflate_compress_bound(compressor.get(), size_t(raw.size()))),
        Qt::Uninitialized);
    const size_t size = libdeflate_deflate_compress(
        compressor.get(), raw.constData(), size_t(raw.size()), out.data(), size_t(out.size()));
    out.truncate(qsizetype(size));
    return out;
}

quint32 checksum(const char *data, qsizetype size, quint32 crc = 0)
{
    return quint32(libdeflate_crc32(crc, data, size_t(size)));
}

bool paperFits(const Page &page)
{
    // Paper of a millimetre or of kilometres is damage; drawn at page
    // width, it would overflow every pixel count.
    return page.width >= minPaper && page.height >= minPaper && page.width <= maxPaper &&
           page.height <= maxPaper;
}

} // namespace

ArchiveDevice::ArchiveDevice(const QString &path, const QString &documentName)
    : m_path(path), m_documentName(documentName), m_file(path)
{
}

void ArchiveDevice::addPage(const Page &page)
{
    // The reader refuses a page past its limits: such a page is not written.
    const auto refuse = [&](const QString &why) {
        return ReportError(
            QStringLiteral("A página %1 não pode ser gravada no arquivo de relatório "
                           "\"%2\": %3.")
                .arg(page.number)
                .arg(m_path, why));
    };
    if (const QString why = PageCodec::overLimits(page); !why.isEmpty())
        throw refuse(why);
    if (!m_file.isOpen()) {
        m_file.open();
        m_out.setDevice(&m_file.device());
        PageCodec::prepare(m_out);
        m_out << archiveMagic << archiveVersion << m_documentName;
    }
    m_raw.clear();
    {
        QBuffer buffer(&m_raw);
        buffer.open(QIODevice::WriteOnly);
        QDataStream out(&buffer);
        PageCodec::prepare(out);
        PageCodec::write(out, page);
    }
    if (m_raw.size() > qsizetype(maxPageBytes))
        throw refuse(QStringLiteral("passa do limite de %1 MB por página").arg(maxPageBytes >> 20));
    const QByteArray bytes = compressed(m_raw);
    m_out << compressedPageMark << quint32(m_raw.size()) << quint32(bytes.size())
          << checksum(bytes.constData(), bytes.size());
    m_out.writeRawData(bytes.constData(), int(bytes.size()));
    // Each page reaches the file before the next is made: the first failed
    // write ends the report, and the pages after it would only meet the
    // same full disk.
    m_file.flush();
    ++m_pages;
}

void ArchiveDevice::finish()
{
    if (m_pages == 0)
        throw ReportError(QStringLiteral("Nenhuma página para gravar em \"%1\".").arg(m_path));
    m_out << endMark << m_pages;
    if (m_out.status() != QDataStream::Ok)
        throw ReportError(m_file.failure(m_file.device().errorString()));
    m_file.commit();
}

std::unique_ptr<PageSource> ArchiveReader::read(const QString &path)
{
    auto owned = std::make_unique<QFile>(path);
    QFile &file = *owned;
    errno = 0;
    if (!file.open(QIODevice::ReadOnly)) {
        // Qt's text would be the system's, in English under cron's locale.
        const int cause = errno;
        throw ReportError(QStringLiteral("Não foi possível abrir o arquivo \"%1\": %2.")
                              .arg(path, cause ? data::systemCause(cause) : file.errorString()));
    }
    if (!file.isSequential()) {
        try {
            return readPages(file, path, std::move(owned));
        } catch (const std::bad_alloc &) {
            throw ReportError(
                QStringLiteral("Memória insuficiente para abrir o arquivo \"%1\".").arg(path));
        }
    }
    // A pipe tells nothing of what is left to come, and the reader judges
    // counts by it: the bytes are taken in whole first, up to a limit, into
    // a temporary file (unlinked at once) rather than into memory.
    std::unique_ptr<QIODevice> copy;
    const QString folder = QDir::tempPath(); // empty when TMPDIR names no folder
    if (!folder.isEmpty()) {
        auto spill =
            std::make_unique<QTemporaryFile>(folder + QStringLiteral("/mapeamento-arquivo-XXXXXX"));
        spill->setAutoRemove(false);
        if (spill->open()) {
            QFile::remove(spill->fileName());
            copy = std::move(spill);
        }
    }
    if (!copy) {
        copy = std::make_unique<QBuffer>();
        copy->open(QIODevice::ReadWrite);
    }
    qint64 taken = 0;
    for (;;) {
        const QByteArray chunk = file.read(1 << 20); // waits for the writer; empty at the end
        if (chunk.isEmpty())
            break;
        taken += chunk.size();
        if (taken > maxPipedBytes)
            throw ReportError(QStringLiteral("O arquivo \"%1\" passa do limite de %2 MB para um "
                                             "arquivo lido de um pipe.")
                                  .arg(path)
                                  .arg(maxPipedBytes >> 20));
        errno = 0;
        if (copy->write(chunk) != chunk.size())
            throw ReportError(QStringLiteral("Não foi possível guardar o arquivo \"%1\", lido de "
                                             "um pipe, na pasta temporária %2: %3.")
                                  .arg(path, folder, data::systemCause(errno ? errno : ENOSPC)));
    }
    copy->seek(0);
    try {
        QIODevice &bytes = *copy;
        return readPages(bytes, path, std::move(copy));
    } catch (const std::bad_alloc &) {
        throw ReportError(
            QStringLiteral("Memória insuficiente para abrir o arquivo \"%1\".").arg(path));
    }
}

std::unique_ptr<PageSource> ArchiveReader::read(QIODevice &device, const QString &path)
{
    try {
        // The pages are read later, when asked for: from a copy of the
        // bytes, as the device is the caller's.
        auto copy = std::make_unique<QBuffer>();
        copy->setData(device.readAll());
        copy->open(QIODevice::ReadOnly);
        QBuffer &bytes = *copy;
        return readPages(bytes, path, std::move(copy));
    } catch (const std::bad_alloc &) {
        throw ReportError(
            QStringLiteral("Memória insuficiente para abrir o arquivo \"%1\".").arg(path));
    }
}

std::unique_ptr<PageSource> ArchiveReader::readPages(QIODevice &device, const QString &path,
                                                     std::unique_ptr<QIODevice> owned)
{
    auto invalid = [&](const QString &why) {
        return ReportError(
            QStringLiteral("O arquivo \"%1\" não é um arquivo de relatório válido: %2.")
                .arg(path, why));
    };
    QDataStream in(&device);
    PageCodec::prepare(in);
    quint32 magic = 0;
    quint16 version = 0;
    QString name;
    in >> magic >> version;
    if (magic != archiveMagic)
        throw invalid(QStringLiteral("assinatura desconhecida"));
    if (version != archiveVersion && version != plainVersion)
        throw invalid(QStringLiteral("versão %1 não suportada").arg(version));
    in >> name;
    // The next page's mark; at the end, the count is checked against the
    // pages read.
    auto nextMark = [&](size_t pagesRead) {
        quint8 mark = 0;
        in >> mark;
        if (in.status() != QDataStream::Ok)
            throw invalid(QStringLiteral("arquivo incompleto"));
        if (mark == endMark) {
            quint32 count = 0;
            in >> count;
            if (in.status() != QDataStream::Ok || count != pagesRead)
                throw invalid(QStringLiteral("contagem de páginas não confere"));
        }
        return mark;
    };

    if (version == archiveVersion) {
        // Only where each page lies is read now, each page's bytes checked
        // against their checksum.
        std::vector<ArchivePages::Entry> entries;
        QByteArray chunk;
        for (;;) {
            const quint8 mark = nextMark(entries.size());
            if (mark == endMark)
                break;
            if (mark != compressedPageMark)
                throw invalid(QStringLiteral("marca de página inválida"));
            ArchivePages::Entry entry;
            quint32 crc = 0;
            in >> entry.rawSize >> entry.size >> crc;
            if (in.status() != QDataStream::Ok)
                throw invalid(QStringLiteral("arquivo incompleto"));
            if (entry.rawSize > maxPageBytes || entry.size > maxPageBytes)
                throw invalid(QStringLiteral("página %1 grande demais").arg(entries.size() + 1));
            entry.offset = device.pos();
            quint32 sum = 0;
            for (quint32 left = entry.size; left > 0;) {
                const int step = int(std::min<quint32>(left, 1 << 20));
                chunk.resize(step);
                if (in.readRawData(chunk.data(), step) != step)
                    throw invalid(QStringLiteral("arquivo incompleto"));
                sum = checksum(chunk.constData(), step, sum);
                left -= quint32(step);
            }
            if (sum != crc)
                throw invalid(QStringLiteral("página %1 danificada").arg(entries.size() + 1));
            entries.push_back(entry);
        }
        return std::make_unique<ArchivePages>(name, std::move(owned), std::move(entries), path);
    }

    // The first version stores no page's length: each page is read through
    // once now, to find where it ends and that it is a page, and read again
    // when asked for, as the compressed ones are; pages of any number are
    // never all in memory at once.
    std::vector<ArchivePages::Entry> entries;
    PageCodec::ImageBudget budget;
    for (;;) {
        const quint8 mark = nextMark(entries.size());
        if (mark == endMark)
            break;
        if (mark != pageMark)
            throw invalid(QStringLiteral("marca de página inválida"));
        ArchivePages::Entry entry;
        entry.offset = device.pos();
        entry.compressed = false;
        {
            Page page;
            QString why;
            if (!PageCodec::read(in, page, &why, nullptr, &budget))
                throw invalid(QStringLiteral("página %1: %2").arg(entries.size() + 1).arg(why));
            if (!paperFits(page))
                throw invalid(QStringLiteral("tamanho de página inválido"));
        }
        const qint64 size = device.pos() - entry.offset;
        if (size > qint64(maxPageBytes))
            throw invalid(QStringLiteral("página %1 grande demais").arg(entries.size() + 1));
        entry.size = entry.rawSize = quint32(size);
        entries.push_back(entry);
    }
    return std::make_unique<ArchivePages>(name, std::move(owned), std::move(entries), path);
}

ArchivePages::ArchivePages(QString documentName, std::unique_ptr<QIODevice> device,
                           std::vector<Entry> entries, QString path)
    : m_name(std::move(documentName)), m_device(std::move(device)), m_entries(std::move(entries)),
      m_path(std::move(path))
{
}

ArchivePages::~ArchivePages() = default;

void ArchivePages::FreeDecompressor::operator()(libdeflate_decompressor *d) const
{
    libdeflate_free_decompressor(d);
}

bool ArchivePages::decode(int index, Page &page, QString *why) const
{
    const Entry &entry = m_entries.at(size_t(index));
    QByteArray bytes(qsizetype(entry.size), Qt::Uninitialized);
    if (!m_device->seek(entry.offset) ||
        m_device->read(bytes.data(), bytes.size()) != bytes.size()) {
        *why = QStringLiteral("o arquivo mudou ou não pode mais ser lido");
        return false;
    }
    QByteArray raw;
    if (!entry.compressed) {
        raw = std::move(bytes);
    } else {
        raw = QByteArray(qsizetype(entry.rawSize), Qt::Uninitialized);
        if (!decompress(bytes, raw, why))
            return false;
        bytes = QByteArray(); // the page being decoded is held once
    }
    QBuffer buffer(&raw);
    buffer.open(QIODevice::ReadOnly);
    QDataStream in(&buffer);
    PageCodec::prepare(in);
    if (!PageCodec::read(in, page, why, nullptr, &m_budget))
        return false;
    if (!paperFits(page)) {
        *why = QStringLiteral("tamanho de página inválido");
        return false;
    }
    return true;
}

bool ArchivePages::decompress(const QByteArray &bytes, QByteArray &raw, QString *why) const
{
    if (!m_decompressor) {
        m_decompressor.reset(libdeflate_alloc_decompressor());
        if (!m_decompressor)
            throw std::bad_alloc();
    }
    if (libdeflate_deflate_decompress(m_decompressor.get(), bytes.constData(), size_t(bytes.size()),
                                      raw.data(), size_t(raw.size()),
                                      nullptr) != LIBDEFLATE_SUCCESS) {
        *why = QStringLiteral("conteúdo comprimido inválido");
        return false;
    }
    return true;
}

const Page &ArchivePages::page(int index) const
{
    if (const Page *kept = m_recent.find(index))
        return *kept;
    Page page;
    QString why;
    bool read = false;
    try {
        read = decode(index, page, &why);
    } catch (const std::bad_alloc &) {
        why = QStringLiteral("memória insuficiente");
    }
    if (!read) {
        // Drawn, printed or searched, the page says what became of it; the
        // caller that writes pages out asks fault() and stops.
        m_fault = QStringLiteral("Página %1 do arquivo \"%2\" ilegível: %3.")
                      .arg(index + 1)
                      .arg(m_path, why);
        page = unreadablePage(index + 1, m_fault);
    }
    return m_recent.keep(index, std::move(page));
}

} // namespace report
