#include "PageSource.h"

#include "PageCodec.h"
#include "ReportError.h"

#include <QBuffer>

namespace report {

GeneratedPages::GeneratedPages(Report &report)
    : m_name(report.layout().documentName), m_generator(report)
{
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
    m_stored.push_back(std::move(stored));

    // The page just made is the one most likely to be shown next.
    Decoded &slot = m_decoded[m_nextSlot++ % m_decoded.size()];
    slot.index = int(m_stored.size()) - 1;
    slot.page = std::move(page);
    return true;
}

const Page &GeneratedPages::page(int index) const
{
    for (const Decoded &d : m_decoded) {
        if (d.index == index)
            return d.page;
    }
    const Stored &stored = m_stored.at(size_t(index));
    Decoded &slot = m_decoded[m_nextSlot++ % m_decoded.size()];
    slot.index = -1;
    QByteArray raw = qUncompress(stored.bytes);
    QBuffer buffer(&raw);
    buffer.open(QIODevice::ReadOnly);
    QDataStream in(&buffer);
    PageCodec::prepare(in);
    QString why;
    if (!PageCodec::read(in, slot.page, &why, &stored.images))
        throw ReportError(
            QStringLiteral("Página %1 ilegível na memória: %2").arg(index + 1).arg(why));
    slot.index = index;
    return slot.page;
}

} // namespace report
