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
    // The distinct pictures of one archive, decoded.
    static constexpr qint64 maxBytes = qint64(256) << 20;
    qint64 used = 0;
    QHash<QByteArray, QImage> seen; // by their stored bytes
};

void prepare(QDataStream &stream);
void write(QDataStream &out, const Page &page, std::vector<QImage> *images = nullptr);
// False, with the reason in *why, when the bytes are not a whole page.
// Pictures stored in the page are decoded within the budget, one of the
// call's own when none is given.
bool read(QDataStream &in, Page &page, QString *why, const std::vector<QImage> *images = nullptr,
          ImageBudget *budget = nullptr);

} // namespace PageCodec

} // namespace report
