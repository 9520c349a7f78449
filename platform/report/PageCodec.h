#pragma once

#include "Page.h"

#include <QByteArray>
#include <QDataStream>
#include <QHash>
#include <QImage>
#include <QString>
#include <vector>

namespace report {

// One page as bytes: the item encoding of archive files, also used to keep
// generated pages compactly in memory. With an image list, pictures are kept
// aside by index instead of being encoded (they are shared, not copied).
namespace PageCodec {

// What reading stored pages may decode. A picture's size is read from its
// header before it is decoded, so that a few bytes of a blank picture cannot
// claim gigabytes; a picture stored on every page (the logo) is decoded once
// and shared.
struct ImageBudget
{
    // Qt's image reader refuses more than 128 MB a picture; ours says why.
    static constexpr qint64 maxPixels = 32'000'000;
    // The distinct pictures of one archive, decoded: with a page being
    // decoded beside them, the viewer stays under 300 MB.
    static constexpr qint64 maxBytes = qint64(160) << 20;
    qint64 used = 0;
    QHash<QByteArray, QImage> seen; // by their stored bytes
};

// What one page of a file may hold, so that drawing any page read from a
// file takes the memory and time of an ordinary report's order: a listing's
// page holds a few thousand items, tens of thousands of characters and a
// logo. The archive writer holds its pages to the same limits, so that
// every archive it writes can be read.
struct PageLimits
{
    static constexpr quint32 maxItems = 100'000;
    static constexpr qint64 maxTextChars = 65'536;        // one text
    static constexpr qint64 maxPageTextChars = 1'000'000; // all the page's texts
    static constexpr qint64 maxFontNameChars = 256;
    static constexpr qint64 maxPagePixels = 64'000'000; // the page's pictures together
};
// Why the page passes one of the limits, or empty when it keeps them all.
QString overLimits(const Page &page);

void prepare(QDataStream &stream);
void write(QDataStream &out, const Page &page, std::vector<QImage> *images = nullptr);
// False, with the reason in *why, when the bytes are not a whole page.
// Pictures stored in the page are decoded within the budget, one of the
// call's own when none is given. A page of a file (no image list) is held to
// PageLimits as it is read, before anything past them is allocated; a page
// kept in memory (an image list) is one this process made.
bool read(QDataStream &in, Page &page, QString *why, const std::vector<QImage> *images = nullptr,
          ImageBudget *budget = nullptr);

} // namespace PageCodec

} // namespace report
