#include "ArchiveDevice.h"

#include "PageCodec.h"
#include "ReportError.h"
#include "platform/data/SystemCause.h"

#include <QBuffer>
#include <QFile>
#include <cerrno>
#include <new>

namespace report {

namespace {

constexpr quint32 archiveMagic = 0x52414631; // "RAF1"
constexpr quint16 archiveVersion = 1;
constexpr quint8 pageMark = 'P';
constexpr quint8 endMark = 'E';
constexpr int minPaper = 10000;   // 1 cm, in micrometres
constexpr int maxPaper = 5000000; // 5 m
} // namespace

ArchiveDevice::ArchiveDevice(const QString &path, const QString &documentName)
    : m_path(path), m_documentName(documentName), m_file(path)
{
}

void ArchiveDevice::addPage(const Page &page)
{
    if (!m_file.isOpen()) {
        m_file.open();
        m_out.setDevice(&m_file.device());
        PageCodec::prepare(m_out);
        m_out << archiveMagic << archiveVersion << m_documentName;
    }
    m_out << pageMark;
    PageCodec::write(m_out, page);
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

std::unique_ptr<StoredPages> ArchiveReader::read(const QString &path)
{
    QFile file(path);
    errno = 0;
    if (!file.open(QIODevice::ReadOnly)) {
        // Qt's text would be the system's, in English under cron's locale.
        const int cause = errno;
        throw ReportError(QStringLiteral("Não foi possível abrir o arquivo \"%1\": %2.")
                              .arg(path, cause ? data::systemCause(cause) : file.errorString()));
    }
    if (!file.isSequential())
        return read(file, path);
    // A pipe tells nothing of what is left to come, and the reader judges
    // counts by it: the bytes are taken in whole first, up to a limit.
    QByteArray bytes;
    for (;;) {
        const QByteArray chunk = file.read(1 << 20); // waits for the writer; empty at the end
        if (chunk.isEmpty())
            break;
        if (bytes.size() + chunk.size() > maxPipedBytes)
            throw ReportError(QStringLiteral("O arquivo \"%1\" passa do limite de %2 MB para um "
                                             "arquivo lido de um pipe.")
                                  .arg(path)
                                  .arg(maxPipedBytes >> 20));
        bytes += chunk;
    }
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return read(buffer, path);
}

std::unique_ptr<StoredPages> ArchiveReader::read(QIODevice &device, const QString &path)
{
    try {
        return readPages(device, path);
    } catch (const std::bad_alloc &) {
        throw ReportError(
            QStringLiteral("Memória insuficiente para abrir o arquivo \"%1\".").arg(path));
    }
}

std::unique_ptr<StoredPages> ArchiveReader::readPages(QIODevice &device, const QString &path)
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
    if (version != archiveVersion)
        throw invalid(QStringLiteral("versão %1 não suportada").arg(version));
    in >> name;

    std::vector<Page> pages;
    PageCodec::ImageBudget budget;
    for (;;) {
        quint8 mark = 0;
        in >> mark;
        if (in.status() != QDataStream::Ok)
            throw invalid(QStringLiteral("arquivo incompleto"));
        if (mark == endMark) {
            quint32 count = 0;
            in >> count;
            if (in.status() != QDataStream::Ok || count != pages.size())
                throw invalid(QStringLiteral("contagem de páginas não confere"));
            break;
        }
        if (mark != pageMark)
            throw invalid(QStringLiteral("marca de página inválida"));
        Page page;
        QString why;
        if (!PageCodec::read(in, page, &why, nullptr, &budget))
            throw invalid(why);
        // Paper of a millimetre or of kilometres is damage; drawn at page
        // width, it would overflow every pixel count.
        if (page.width < minPaper || page.height < minPaper || page.width > maxPaper ||
            page.height > maxPaper)
            throw invalid(QStringLiteral("tamanho de página inválido"));
        pages.push_back(std::move(page));
    }
    return std::make_unique<StoredPages>(name, std::move(pages));
}

} // namespace report
