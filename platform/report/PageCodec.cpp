/*
 * Stores a page as a short header and tagged items, and reads it back with checks along the way.
 * write() sends the items through a visitor and read() takes the fields in the same order, so the
 * two must change together. String lengths, colours and picture sizes are looked at before they
 * are read, so that damaged data ends in a Portuguese reason and not in a huge allocation. Both
 * sides must run prepare() on the stream first, because the helpers that peek count on its byte
 * order. With an image list, pictures stay outside the stream, and read() needs that same list.
 */
#include "PageCodec.h"

#include <QColor>
#include <QIODevice>
#include <QLocale>
#include <QtEndian>

namespace report::PageCodec {

namespace {

// The byte that opens an item, so changing a value makes stored pages unreadable. None is 0, which
// is what a read past the end leaves in the type, so the end of the data cannot pass for an item.
enum : quint8
{
    textItem = 1,
    rectItem = 2,
    lineItem = 3,
    imageItem = 4,
    imageIndexItem = 5
};

struct Writer
{
    QDataStream &out;
    std::vector<QImage> *images;
    void operator()(const TextRun &t) const
    {
        out << textItem << t.clip << qint32(t.x) << qint32(t.baseline) << t.font.family
            << t.font.pointSize << t.font.bold << t.font.italic << t.font.color << t.text;
    }
    void operator()(const RectShape &r) const
    {
        out << rectItem << r.rect << qint32(r.penWidth) << r.fill;
    }
    void operator()(const LineShape &l) const
    {
        out << lineItem << l.from << l.to << qint32(l.width) << l.color;
    }
    void operator()(const ImageShape &i) const
    {
        // A stream that already failed would make the image encoder report
        // each of its own writes again.
        if (out.status() != QDataStream::Ok)
            return;
        // The index is the list's size before the push, so the first picture added to an empty
        // list is stored as 0. A picture drawn twice gets two entries, which cost little because
        // copies of a QImage share their pixels.
        if (images) {
            out << imageIndexItem << i.target << i.clip << quint32(images->size());
            images->push_back(i.image);
        } else {
            out << imageItem << i.target << i.clip << i.image;
        }
    }
};

// Far beyond any paper, yet small enough that sums of two stay in an int.
constexpr qint64 maxReach = 100'000'000;

bool inReach(qint64 v)
{
    return v >= -maxReach && v <= maxReach;
}

bool inReach(const QPoint &p)
{
    return inReach(p.x()) && inReach(p.y());
}

bool inReach(const QRect &r)
{
    // The corners as stored: width() and height() would overflow on damage.
    return inReach(r.topLeft()) && inReach(r.bottomRight());
}

// Qt takes a colour's spec byte as it comes; one outside the enumeration is
// no colour at all.
bool colorAhead(QDataStream &in)
{
    // Peeking leaves the byte for the colour's own read. A byte of 0xff is refused whether char is
    // signed or not, since -1 and 255 both lie outside the range.
    char spec = 0;
    return in.device() && in.device()->peek(&spec, 1) == 1 && spec >= QColor::Invalid &&
           spec <= QColor::ExtendedRgb;
}

// How many characters the string ahead holds, without reading it: -1 for
// one whose length is no length (damage or a size beyond 32 bits).
qint64 charsAhead(QDataStream &in)
{
    char bytes[4];
    if (!in.device() || in.device()->peek(bytes, 4) != 4)
        return 0; // the read itself will say the file ends
    // QDataStream stores a string as its size in bytes and then two-byte UTF-16 units, so a stored
    // 10 means 5 characters. Little-endian here must match the order set in prepare().
    const quint32 length = qFromLittleEndian<quint32>(bytes);
    if (length == 0xffffffffu) // a null string
        return 0;
    if (length >= 0xfffffffeu)
        return -1;
    return qint64(length) / 2;
}

QString thousands(qint64 n)
{
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(n);
}

QString tooManyItems(qint64 count)
{
    return QStringLiteral("página de %1 elementos, acima do limite de %2")
        .arg(thousands(count), thousands(PageLimits::maxItems));
}

QString tooLongText(qint64 chars)
{
    return QStringLiteral("texto de %1 caracteres, acima do limite de %2 por texto")
        .arg(chars < 0 ? QStringLiteral("mais de 2 bilhões de") : thousands(chars),
             thousands(PageLimits::maxTextChars));
}

QString tooMuchText()
{
    return QStringLiteral("os textos da página passam do limite de %1 caracteres")
        .arg(thousands(PageLimits::maxPageTextChars));
}

QString tooLongFontName()
{
    return QStringLiteral("nome de fonte acima do limite de %1 caracteres")
        .arg(PageLimits::maxFontNameChars);
}

QString tooManyPixels()
{
    return QStringLiteral("as imagens da página passam do limite de %1 milhões de pixels")
        .arg(PageLimits::maxPagePixels / 1'000'000);
}

// The smallest item as stored (a rectangle or a line: type, corners, width,
// colour), so that an item count can be judged against the bytes left.
constexpr qint64 minItemBytes = 32;

// A picture as QDataStream stores it (a marker, then a PNG file), read
// chunk by chunk so that its size is known before anything is decoded.
bool readImage(QDataStream &in, QImage &image, ImageBudget &budget, QString *why)
{
    qint32 marker = 0;
    in >> marker;
    if (in.status() != QDataStream::Ok) {
        *why = QStringLiteral("arquivo incompleto");
        return false;
    }
    if (marker == 0) {
        image = QImage();
        return true;
    }
    // From here the bytes come from the device itself. The stream keeps no read-ahead, so both
    // stand at the same position, and after the IEND chunk the stream goes on with the next item.
    QIODevice &device = *in.device();
    QByteArray png = device.read(8);
    if (png != QByteArrayView("\x89PNG\r\n\x1a\n")) {
        *why = png.size() < 8 ? QStringLiteral("arquivo incompleto")
                              : QStringLiteral("imagem inválida");
        return false;
    }
    qint64 pixels = -1;
    for (;;) {
        const QByteArray head = device.read(8);
        if (head.size() != 8) {
            *why = QStringLiteral("arquivo incompleto");
            return false;
        }
        // A PNG chunk is a four-byte big-endian length, a four-byte type, the data and a four-byte
        // CRC. The length is compared with what the device still holds before the read, so a
        // damaged one cannot ask for a huge buffer.
        const quint32 length = qFromBigEndian<quint32>(head.constData());
        const QByteArray type = head.mid(4);
        if (length > 0x7fffffffu || qint64(length) + 4 > device.bytesAvailable()) {
            *why = QStringLiteral("arquivo incompleto");
            return false;
        }
        const QByteArray body = device.read(qint64(length) + 4); // data and CRC
        if (pixels < 0) {
            if (type != "IHDR" || length != 13) {
                *why = QStringLiteral("imagem inválida");
                return false;
            }
            const quint32 width = qFromBigEndian<quint32>(body.constData());
            const quint32 height = qFromBigEndian<quint32>(body.constData() + 4);
            pixels = qint64(width) * qint64(height);
            if (width == 0 || height == 0 || pixels > ImageBudget::maxPixels) {
                *why = QStringLiteral("imagem de %1 × %2 pixels, acima do limite de %3 milhões "
                                      "de pixels por imagem")
                           .arg(width)
                           .arg(height)
                           .arg(ImageBudget::maxPixels / 1'000'000);
                return false;
            }
        }
        png += head;
        png += body;
        if (type == "IEND")
            break;
    }
    // The whole PNG is the key, so a repeated picture returns the decoded copy and is not charged
    // again. This holds across pages when the caller passes the same budget to each read().
    if (const auto known = budget.seen.constFind(png); known != budget.seen.constEnd()) {
        image = *known;
        return true;
    }
    // Counted at four bytes a pixel: a picture of 32,000,000 pixels takes 128,000,000 of the
    // 167,772,160 bytes allowed, so a second, different one of that size is refused. The test
    // precedes the decoding and the charge follows it, so a picture that fails to decode costs
    // nothing.
    if (budget.used + pixels * 4 > ImageBudget::maxBytes) {
        *why = QStringLiteral("as imagens do arquivo passam do limite de %1 MB de memória")
                   .arg(ImageBudget::maxBytes >> 20);
        return false;
    }
    image = QImage::fromData(png, "PNG");
    if (image.isNull()) {
        *why = QStringLiteral("imagem inválida");
        return false;
    }
    budget.used += pixels * 4;
    budget.seen.insert(png, image);
    return true;
}

} // namespace

// Measures as read() does, with texts in UTF-16 units and pictures counted once per drawing. If
// the two drifted apart, a page could be written that cannot be read back.
QString overLimits(const Page &page)
{
    if (page.items.size() > PageLimits::maxItems)
        return tooManyItems(qint64(page.items.size()));
    qint64 chars = 0, pixels = 0;
    for (const Primitive &item : page.items) {
        if (const TextRun *t = std::get_if<TextRun>(&item)) {
            if (t->text.size() > PageLimits::maxTextChars)
                return tooLongText(t->text.size());
            if (t->font.family.size() > PageLimits::maxFontNameChars)
                return tooLongFontName();
            chars += t->text.size();
        } else if (const ImageShape *i = std::get_if<ImageShape>(&item)) {
            pixels += qint64(i->image.width()) * i->image.height();
        }
    }
    if (chars > PageLimits::maxPageTextChars)
        return tooMuchText();
    if (pixels > PageLimits::maxPagePixels)
        return tooManyPixels();
    return {};
}

// Pins the encoding to one Qt version, so that a newer Qt writes and reads the same bytes. Must
// come before the first field passes through the stream.
void prepare(QDataStream &stream)
{
    stream.setVersion(QDataStream::Qt_6_4);
    stream.setByteOrder(QDataStream::LittleEndian);
    stream.setFloatingPointPrecision(QDataStream::DoublePrecision);
}

// The count goes ahead of the items because there is no end mark. Nothing is returned: a failed
// write shows in the stream's status, which is the caller's to check.
void write(QDataStream &out, const Page &page, std::vector<QImage> *images)
{
    out << qint32(page.number) << qint32(page.width) << qint32(page.height)
        << quint32(page.items.size());
    const Writer writer{out, images};
    for (const Primitive &item : page.items)
        std::visit(writer, item);
}

bool read(QDataStream &in, Page &page, QString *why, const std::vector<QImage> *images,
          ImageBudget *budget)
{
    // Without a shared budget, a picture is decoded once within this page and again for the next.
    ImageBudget ownBudget;
    if (!budget)
        budget = &ownBudget;
    auto fail = [&](const char *reason) {
        *why = QString::fromUtf8(reason);
        return false;
    };
    qint32 number = 0, width = 0, height = 0;
    quint32 count = 0;
    in >> number >> width >> height >> count;
    // Each item takes some bytes: a count beyond what is left is a damaged
    // file, not a reason to reserve gigabytes.
    const qint64 left = in.device() ? in.device()->bytesAvailable() : 0;
    if (in.status() != QDataStream::Ok)
        return fail("arquivo incompleto");
    // The smallest item is 1 + 16 + 4 + 11 = 32 bytes, so with 320 bytes left a count of 10 goes
    // on and 11 is refused. A page of no items passes.
    if (width <= 0 || height <= 0 || qint64(count) * minItemBytes > left)
        return fail("cabeçalho de página inválido");
    // A page of a file keeps the limits; one kept in memory is this process's own.
    const bool limited = images == nullptr;
    if (limited && count > PageLimits::maxItems) {
        *why = tooManyItems(count);
        return false;
    }
    qint64 pageChars = 0, pagePixels = 0;
    // From here the caller's page is overwritten: after a false return it may hold part of the
    // items and is not to be used.
    page.number = number;
    page.width = width;
    page.height = height;
    page.items.clear();
    page.items.reserve(count);
    for (quint32 i = 0; i < count; ++i) {
        quint8 type = 0;
        in >> type;
        qint32 a = 0, b = 0;
        switch (type) {
        case textItem: {
            TextRun t;
            in >> t.clip >> a >> b;
            // Checks like this one are skipped once the stream has failed, so that the short file
            // is reported after the switch and not as a bad font name.
            if (limited && in.status() == QDataStream::Ok) {
                const qint64 chars = charsAhead(in);
                if (chars < 0 || chars > PageLimits::maxFontNameChars) {
                    *why = tooLongFontName();
                    return false;
                }
            }
            in >> t.font.family >> t.font.pointSize >> t.font.bold >> t.font.italic;
            if (in.status() == QDataStream::Ok && !colorAhead(in))
                return fail("cor inválida");
            in >> t.font.color;
            if (limited && in.status() == QDataStream::Ok) {
                // Judged before the text is read: its count alone could be gigabytes.
                const qint64 chars = charsAhead(in);
                if (chars < 0 || chars > PageLimits::maxTextChars) {
                    *why = tooLongText(chars);
                    return false;
                }
                pageChars += chars;
                if (pageChars > PageLimits::maxPageTextChars) {
                    *why = tooMuchText();
                    return false;
                }
            }
            in >> t.text;
            t.x = a;
            t.baseline = b;
            // Written as a negated range so that NaN, which fails both comparisons, is refused
            // too.
            if (in.status() == QDataStream::Ok &&
                !(t.font.pointSize > 0 && t.font.pointSize < 1000))
                return fail("tamanho de fonte inválido");
            if (!inReach(t.clip) || !inReach(a) || !inReach(b))
                return fail("posição fora da página");
            page.items.emplace_back(std::move(t));
            break;
        }
        case rectItem: {
            RectShape r;
            in >> r.rect >> a;
            if (in.status() == QDataStream::Ok && !colorAhead(in))
                return fail("cor inválida");
            in >> r.fill;
            r.penWidth = a;
            if (!inReach(r.rect) || !inReach(a))
                return fail("posição fora da página");
            page.items.emplace_back(r);
            break;
        }
        case lineItem: {
            LineShape l;
            in >> l.from >> l.to >> a;
            if (in.status() == QDataStream::Ok && !colorAhead(in))
                return fail("cor inválida");
            in >> l.color;
            l.width = a;
            if (!inReach(l.from) || !inReach(l.to) || !inReach(a))
                return fail("posição fora da página");
            page.items.emplace_back(l);
            break;
        }
        case imageItem: {
            ImageShape image;
            in >> image.target >> image.clip;
            if (in.status() != QDataStream::Ok)
                return fail("arquivo incompleto");
            if (!inReach(image.target) || !inReach(image.clip))
                return fail("posição fora da página");
            if (!readImage(in, image.image, *budget, why))
                return false;
            // Each drawing of a picture costs its pixels, shared or not.
            pagePixels += qint64(image.image.width()) * image.image.height();
            if (limited && pagePixels > PageLimits::maxPagePixels) {
                *why = tooManyPixels();
                return false;
            }
            page.items.emplace_back(std::move(image));
            break;
        }
        case imageIndexItem: {
            ImageShape image;
            quint32 index = 0;
            in >> image.target >> image.clip >> index;
            // A page of a file comes without a list, so an index item in it is refused, as is an
            // index past the list's end.
            if (!images || index >= images->size())
                return fail("elemento de página desconhecido");
            if (!inReach(image.target) || !inReach(image.clip))
                return fail("posição fora da página");
            image.image = (*images)[index];
            page.items.emplace_back(std::move(image));
            break;
        }
        default:
            return fail("elemento de página desconhecido");
        }
        // The fields of a failed read are no data, so the page is refused even though the item has
        // already been added.
        if (in.status() != QDataStream::Ok)
            return fail("arquivo incompleto");
    }
    return true;
}

} // namespace report::PageCodec
