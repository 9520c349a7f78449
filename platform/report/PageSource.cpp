/*
 * Encodes each page the generator makes into a compressed byte array, and decodes it again when it
 * is asked for by index. generateNext() leaves the bytes in memory while they fit the budget and
 * otherwise hands them to spill(), which appends them to one temporary file. page() looks among
 * the recently kept pages first, then decodes from memory or file with the same codec setup that
 * wrote the bytes. A failed read yields a substitute page instead of an error to the caller.
 */
#include "PageSource.h"

#include "PageCodec.h"

#include <QBuffer>
#include <QDir>
#include <QTemporaryFile>

namespace report {

GeneratedPages::GeneratedPages(Report &report, qint64 keptBytes)
    : m_name(report.layout().documentName), m_generator(report), m_keptBytes(keptBytes)
{
}

GeneratedPages::~GeneratedPages() = default;

bool GeneratedPages::spill(Stored &stored)
{
    // One failure ends spilling for good, but m_spill stays open if it was made, so pages already
    // in it can still be read.
    if (m_spillFailed)
        return false;
    if (!m_spill) {
        // Qt gives no folder at all when TMPDIR names one that does not exist.
        const QString folder = QDir::tempPath();
        if (folder.isEmpty()) {
            m_spillFailed = true;
            return false;
        }
        auto spill =
            std::make_unique<QTemporaryFile>(folder + QStringLiteral("/mapeamento-paginas-XXXXXX"));
        spill->setAutoRemove(false);
        if (!spill->open()) {
            m_spillFailed = true;
            return false;
        }
        // Unlinked at once: a process that is killed leaves nothing behind.
        QFile::remove(spill->fileName());
        m_spill = std::move(spill);
    }
    const qint64 offset = m_spill->size();
    if (!m_spill->seek(offset) || m_spill->write(stored.bytes) != stored.bytes.size() ||
        !m_spill->flush()) {
        // A full disk: the page stays in memory, as pages did before.
        m_spillFailed = true;
        return false;
    }
    // Set only after the write and flush succeed, so on failure the entry still holds its bytes
    // and an offset of -1, which page() takes as "in memory".
    stored.offset = offset;
    stored.size = stored.bytes.size();
    stored.bytes = QByteArray();
    ++m_spilled;
    return true;
}

bool GeneratedPages::generateNext()
{
    if (m_generator.atEnd())
        return false;
    Page page = m_generator.nextPage();
    Stored stored;
    QByteArray raw;
    {
        QDataStream out(&raw, QIODevice::WriteOnly);
        PageCodec::prepare(out);
        PageCodec::write(out, page, &stored.images);
    }
    stored.bytes = qCompress(raw, 1);
    // qCompress leaves room for the worst case; give it back.
    stored.bytes.squeeze();
    stored.size = stored.bytes.size();
    // Pages are judged one by one: with a budget of 100 and 90 kept, a page of 20 is spilled, yet
    // a later one of 8 still stays in memory. If spilling fails, m_kept grows past the budget.
    if (m_kept + stored.size <= m_keptBytes || !spill(stored))
        m_kept += stored.size;
    m_stored.push_back(std::move(stored));

    // The page just made is the one most likely to be shown next.
    m_recent.keep(int(m_stored.size()) - 1, std::move(page));
    return true;
}

const Page &GeneratedPages::page(int index) const
{
    if (const Page *kept = m_recent.find(index))
        return *kept;
    const Stored &stored = m_stored.at(size_t(index));
    Page page;
    QString why;
    QByteArray bytes = stored.bytes;
    if (stored.offset >= 0) {
        bytes.resize(stored.size);
        if (!m_spill->seek(stored.offset) ||
            m_spill->read(bytes.data(), stored.size) != stored.size)
            why = QStringLiteral("o arquivo temporário das páginas não pode ser lido: %1")
                      .arg(m_spill->errorString());
    }
    if (why.isEmpty()) {
        QByteArray raw = qUncompress(bytes);
        QBuffer buffer(&raw);
        buffer.open(QIODevice::ReadOnly);
        QDataStream in(&buffer);
        PageCodec::prepare(in);
        PageCodec::read(in, page, &why, &stored.images);
    }
    if (!why.isEmpty()) {
        m_fault = QStringLiteral("Página %1 ilegível: %2.").arg(index + 1).arg(why);
        page = unreadablePage(index + 1, m_fault);
    }
    // Four more keeps overwrite this slot, and generateNext() uses one up too. A substitute page
    // is kept likewise, so the read is not retried until it is displaced.
    return m_recent.keep(index, std::move(page));
}

Page unreadablePage(int number, const QString &message)
{
    Page page;
    page.number = number;
    // Micrometres: 210 by 297 mm, with the message's baseline 20 mm down.
    page.width = 210000;
    page.height = 297000;
    TextRun text;
    text.clip = QRect(10000, 10000, 190000, 20000);
    text.x = 10000;
    text.baseline = 20000;
    text.font.color = QColor(192, 0, 0);
    text.text = message;
    page.items.emplace_back(std::move(text));
    return page;
}

} // namespace report
