/*
 * Builds the whole image in memory in one pass: the 54 header bytes go out field by field, then
 * each pixel is decided from its position and appended. Nothing is patched afterwards, so the
 * sizes in the header must match what the loops append.
 */
#include "LogoBitmap.h"

#include <cmath>

namespace devdb {

namespace {

// Lowest byte first, whatever the machine's own order: 54 in four bytes gives 36 00 00 00 in hex.
void putLe(QByteArray &out, quint32 value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.append(char((value >> (8 * i)) & 0xff));
}

} // namespace

QByteArray makeLogoBitmap(int width, int height, quint32 backgroundRgb, quint32 markRgb)
{
    // Width 5 needs 15 bytes and gets 16; width 4 needs 12 and stays at 12.
    const int rowBytes = (width * 3 + 3) & ~3; // rows are padded to four bytes
    const quint32 pixelBytes = quint32(rowBytes) * quint32(height);
    QByteArray bmp;
    bmp.reserve(54 + int(pixelBytes));
    bmp.append("BM");
    putLe(bmp, 54 + pixelBytes, 4);
    putLe(bmp, 0, 4);
    putLe(bmp, 54, 4);
    putLe(bmp, 40, 4); // BITMAPINFOHEADER
    putLe(bmp, quint32(width), 4);
    putLe(bmp, quint32(height), 4);
    putLe(bmp, 1, 2);
    putLe(bmp, 24, 2);
    putLe(bmp, 0, 4); // no compression
    putLe(bmp, pixelBytes, 4);
    putLe(bmp, 2835, 4); // 72 dpi
    putLe(bmp, 2835, 4);
    putLe(bmp, 0, 4);
    putLe(bmp, 0, 4);

    // A ring with a bar through it on a plain ground, inside a thin frame.
    const double cx = width / 2.0, cy = height / 2.0;
    const double radius = std::min(width, height) * 0.38;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Measured from the pixel's centre, hence the 0.5, which keeps the figure symmetrical.
            const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
            const bool frame = x == 0 || y == 0 || x == width - 1 || y == height - 1;
            const bool ring = std::fabs(d - radius) < radius * 0.12;
            const bool bar =
                std::fabs(y + 0.5 - cy) < radius * 0.15 && std::fabs(x + 0.5 - cx) < radius;
            const quint32 rgb = frame || ring || bar ? markRgb : backgroundRgb;
            // The format stores blue first, then green and red.
            bmp.append(char(rgb & 0xff));
            bmp.append(char((rgb >> 8) & 0xff));
            bmp.append(char((rgb >> 16) & 0xff));
        }
        for (int pad = width * 3; pad < rowBytes; ++pad)
            bmp.append('\0');
    }
    return bmp;
}

} // namespace devdb
