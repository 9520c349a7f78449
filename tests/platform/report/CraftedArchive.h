#pragma once

// Archives written byte by byte, as a hostile or damaged file would be: the
// writer's own checks are passed by, the reader's are not.
#include "platform/report/Page.h"
#include "platform/report/PageCodec.h"

#include <QBuffer>
#include <QByteArray>
#include <QDataStream>
#include <libdeflate.h>
#include <vector>

namespace craftedArchive {

// version 1 stores the pages as they are; version 2 compresses each, as
// the archive writer does, so that a page of hundreds of megabytes takes
// one in the file.
inline QByteArray bytes(const std::vector<report::Page> &pages, int version = 2)
{
    using namespace report;
    QByteArray file;
    QDataStream out(&file, QIODevice::WriteOnly);
    PageCodec::prepare(out);
    out << quint32(0x52414631) << quint16(version) << QStringLiteral("Arquivo");
    for (const Page &page : pages) {
        QByteArray raw;
        {
            QBuffer buffer(&raw);
            buffer.open(QIODevice::WriteOnly);
            QDataStream pageOut(&buffer);
            PageCodec::prepare(pageOut);
            PageCodec::write(pageOut, page);
        }
        if (version == 1) {
            out << quint8('P');
            out.writeRawData(raw.constData(), int(raw.size()));
            continue;
        }
        libdeflate_compressor *compressor = libdeflate_alloc_compressor(6);
        QByteArray packed(
            qsizetype(libdeflate_deflate_compress_bound(compressor, size_t(raw.size()))),
            Qt::Uninitialized);
        packed.truncate(
            qsizetype(libdeflate_deflate_compress(compressor, raw.constData(), size_t(raw.size()),
                                                  packed.data(), size_t(packed.size()))));
        libdeflate_free_compressor(compressor);
        out << quint8('Z') << quint32(raw.size()) << quint32(packed.size())
            << quint32(libdeflate_crc32(0, packed.constData(), size_t(packed.size())));
        out.writeRawData(packed.constData(), int(packed.size()));
    }
    out << quint8('E') << quint32(pages.size());
    return file;
}

} // namespace craftedArchive
