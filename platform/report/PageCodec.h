#pragma once

#include "Page.h"

#include <QDataStream>
#include <QImage>
#include <QString>
#include <vector>

namespace report {

// One page as bytes: the item encoding of archive files, also used to keep
// generated pages compactly in memory. With an image list, pictures are kept
// aside by index instead of being encoded (they are shared, not copied).
namespace PageCodec {

void prepare(QDataStream &stream);
void write(QDataStream &out, const Page &page, std::vector<QImage> *images = nullptr);
// False, with the reason in *why, when the bytes are not a whole page.
bool read(QDataStream &in, Page &page, QString *why, const std::vector<QImage> *images = nullptr);

} // namespace PageCodec

} // namespace report
