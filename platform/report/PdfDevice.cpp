#include "PdfDevice.h"

#include "FontCatalog.h"
#include "ReportError.h"

#include <QCryptographicHash>
#include <QImage>
#include <QtEndian>
#include <cmath>

namespace report {

namespace {

// Points from micrometres, written with two decimals: 3.5 micrometres of
// resolution, far below what any printer shows.
template <typename Buffer> void appendNumber(Buffer &out, double value)
{
    long long hundredths = std::llround(value * 100);
    if (hundredths < 0) {
        out += '-';
        hundredths = -hundredths;
    }
    char digits[24];
    int n = 0;
    long long whole = hundredths / 100;
    do {
        digits[n++] = char('0' + whole % 10);
        whole /= 10;
    } while (whole);
    while (n)
        out += digits[--n];
    const int fraction = int(hundredths % 100);
    if (fraction) {
        out += '.';
        out += char('0' + fraction / 10);
        if (fraction % 10)
            out += char('0' + fraction % 10);
    }
}

constexpr double pointsPerMicrometre = 72.0 / 25400.0;

void appendColour(std::string &out, const QColor &c, const char *op)
{
    appendNumber(out, c.redF());
    out += ' ';
    appendNumber(out, c.greenF());
    out += ' ';
    appendNumber(out, c.blueF());
    out += ' ';
    out += op;
    out += '\n';
}

QByteArray deflate(const QByteArray &data)
{
    // qCompress writes zlib's stream after a four-byte length of its own.
    // The fastest level: page streams are repetitive, and level 6 took a
    // third of the time of a long report for a file 15% smaller.
    return qCompress(data, 1).mid(4);
}

QByteArray pdfString(const QString &text)
{
    // UTF-16 with a byte order mark, as hex: any title is safe.
    QByteArray hex = "<FEFF";
    for (QChar c : text)
        hex += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
    return hex + '>';
}

quint32 tableChecksum(const QByteArray &table)
{
    quint32 sum = 0;
    QByteArray padded = table;
    padded.append((4 - padded.size() % 4) % 4, '\0');
    for (qsizetype i = 0; i < padded.size(); i += 4)
        sum += qFromBigEndian<quint32>(padded.constData() + i);
    return sum;
}

// A TrueType subset that keeps every glyph number (so glyph numbers are the
// font's own and the CID map is the identity) but drops the outlines of the
// glyphs no page uses, and the tables a PDF reader does not need.
QByteArray subsetTrueType(const QRawFont &raw, std::set<quint32> glyphs)
{
    const QByteArray head = raw.fontTable("head");
    const QByteArray maxp = raw.fontTable("maxp");
    const QByteArray loca = raw.fontTable("loca");
    const QByteArray glyf = raw.fontTable("glyf");
    if (head.size() < 54 || maxp.size() < 6 || loca.isEmpty() || glyf.isEmpty())
        return QByteArray();
    const int glyphCount = qFromBigEndian<quint16>(maxp.constData() + 4);
    const bool longOffsets = qFromBigEndian<qint16>(head.constData() + 50) == 1;
    auto offset = [&](int g) -> quint32 {
        if (longOffsets)
            return (g + 1) * 4 <= loca.size() ? qFromBigEndian<quint32>(loca.constData() + g * 4)
                                              : 0;
        return (g + 1) * 2 <= loca.size() ? 2u * qFromBigEndian<quint16>(loca.constData() + g * 2)
                                          : 0;
    };

    glyphs.insert(0); // .notdef
    // Composite glyphs draw other glyphs: keep those too.
    std::vector<quint32> pending(glyphs.begin(), glyphs.end());
    while (!pending.empty()) {
        const quint32 g = pending.back();
        pending.pop_back();
        if (int(g) >= glyphCount)
            continue;
        const quint32 start = offset(g), end = offset(g + 1);
        if (end <= start + 10 || end > quint32(glyf.size()))
            continue;
        const char *data = glyf.constData() + start;
        if (qFromBigEndian<qint16>(data) >= 0)
            continue;
        quint32 at = 10;
        for (;;) {
            if (at + 4 > end - start)
                break;
            const quint16 flags = qFromBigEndian<quint16>(data + at);
            const quint16 component = qFromBigEndian<quint16>(data + at + 2);
            if (glyphs.insert(component).second)
                pending.push_back(component);
            at += 4 + ((flags & 0x0001) ? 4 : 2);
            if (flags & 0x0008)
                at += 2;
            else if (flags & 0x0040)
                at += 4;
            else if (flags & 0x0080)
                at += 8;
            if (!(flags & 0x0020))
                break;
        }
    }

    QByteArray newGlyf, newLoca;
    newLoca.reserve((glyphCount + 1) * 4);
    auto appendOffset = [&](quint32 value) {
        char bytes[4];
        qToBigEndian(value, bytes);
        newLoca.append(bytes, 4);
    };
    for (int g = 0; g < glyphCount; ++g) {
        appendOffset(quint32(newGlyf.size()));
        if (!glyphs.count(quint32(g)))
            continue;
        const quint32 start = offset(g), end = offset(g + 1);
        if (end > start && end <= quint32(glyf.size())) {
            newGlyf.append(glyf.constData() + start, end - start);
            newGlyf.append((4 - newGlyf.size() % 4) % 4, '\0');
        }
    }
    appendOffset(quint32(newGlyf.size()));

    QByteArray newHead = head;
    qToBigEndian<quint32>(0, newHead.data() + 8); // checkSumAdjustment
    qToBigEndian<qint16>(1, newHead.data() + 50); // long loca offsets

    std::vector<std::pair<QByteArray, QByteArray>> tables = {
        {"glyf", newGlyf}, {"head", newHead}, {"loca", newLoca}, {"maxp", maxp}};
    for (const char *tag : {"cvt ", "fpgm", "hhea", "hmtx", "prep"}) {
        const QByteArray t = raw.fontTable(tag);
        if (!t.isEmpty())
            tables.emplace_back(tag, t);
    }
    std::sort(tables.begin(), tables.end());

    const quint16 count = quint16(tables.size());
    quint16 power = 1, log2 = 0;
    while (power * 2 <= count) {
        power *= 2;
        ++log2;
    }
    QByteArray out;
    auto put16 = [&](quint16 v) {
        char b[2];
        qToBigEndian(v, b);
        out.append(b, 2);
    };
    auto put32 = [&](quint32 v) {
        char b[4];
        qToBigEndian(v, b);
        out.append(b, 4);
    };
    put32(0x00010000);
    put16(count);
    put16(power * 16);
    put16(log2);
    put16(count * 16 - power * 16);
    quint32 at = 12 + 16 * count;
    for (const auto &[tag, data] : tables) {
        out.append(tag.constData(), 4);
        put32(tableChecksum(data));
        put32(at);
        put32(quint32(data.size()));
        at += (quint32(data.size()) + 3) & ~3u;
    }
    for (const auto &[tag, data] : tables) {
        out += data;
        out.append((4 - data.size() % 4) % 4, '\0');
    }
    return out;
}

} // namespace

PdfDevice::PdfDevice(const QString &path, const QString &title)
    : m_path(path), m_title(title), m_file(path)
{
    m_offsets.push_back(0);
    m_pagesObject = reserveObject();
    m_resourcesObject = reserveObject();
}

PdfDevice::~PdfDevice() = default;

int PdfDevice::reserveObject()
{
    m_offsets.push_back(0);
    return int(m_offsets.size()) - 1;
}

void PdfDevice::write(const QByteArray &bytes)
{
    m_file.write(bytes);
    m_offset += bytes.size();
}

void PdfDevice::beginObject(int object)
{
    m_offsets[size_t(object)] = m_offset;
    write(QByteArray::number(object) + " 0 obj\n");
}

void PdfDevice::writeStream(int object, const QByteArray &dictionary, const QByteArray &data,
                            bool compress)
{
    const QByteArray body = compress ? deflate(data) : data;
    beginObject(object);
    write("<<" + dictionary + (compress ? " /Filter /FlateDecode" : "") + " /Length " +
          QByteArray::number(body.size()) + ">>\nstream\n");
    write(body);
    write("\nendstream\nendobj\n");
}

PdfDevice::Font &PdfDevice::font(const FontSpec &spec)
{
    // Runs of texts share a font: most look-ups end here.
    if (m_lastFont && spec == m_lastSpec)
        return *m_lastFont;
    m_lastSpec = spec;
    m_lastFont = &namedFont(spec);
    return *m_lastFont;
}

PdfDevice::Font &PdfDevice::namedFont(const FontSpec &spec)
{
    const QString key = spec.family.toLower() + QLatin1Char(spec.bold ? 'b' : '-') +
                        QLatin1Char(spec.italic ? 'i' : '-');
    auto it = m_fontsByKey.find(key);
    if (it != m_fontsByKey.end())
        return **it;
    auto f = std::make_unique<Font>();
    f->face = &FontCatalog::instance().face(spec);
    f->resource = "F" + QByteArray::number(m_fonts.size() + 1);
    QByteArray name = f->face->raw().familyName().toLatin1();
    name.replace(' ', "");
    if (spec.bold || spec.italic)
        name += QByteArray("-") + (spec.bold ? "Bold" : "") + (spec.italic ? "Italic" : "");
    f->baseName = name;
    m_fonts.push_back(std::move(f));
    m_fontObjects.push_back(reserveObject());
    m_fontsByKey.insert(key, m_fonts.back().get());
    return *m_fonts.back();
}

const PdfDevice::Image &PdfDevice::image(const QImage &picture)
{
    auto it = m_images.find(picture.cacheKey());
    if (it != m_images.end())
        return *it;
    const QImage rgba = picture.convertToFormat(QImage::Format_RGBA8888);
    QByteArray rgb, alpha;
    rgb.reserve(rgba.width() * rgba.height() * 3);
    bool opaque = true;
    for (int y = 0; y < rgba.height(); ++y) {
        const uchar *line = rgba.constScanLine(y);
        for (int x = 0; x < rgba.width(); ++x) {
            rgb.append(reinterpret_cast<const char *>(line + x * 4), 3);
            alpha.append(char(line[x * 4 + 3]));
            opaque = opaque && line[x * 4 + 3] == 255;
        }
    }
    const QByteArray size = " /Width " + QByteArray::number(rgba.width()) + " /Height " +
                            QByteArray::number(rgba.height()) + " /BitsPerComponent 8";
    Image img;
    img.object = reserveObject();
    img.resource = "I" + QByteArray::number(m_images.size() + 1);
    QByteArray dict = "/Type /XObject /Subtype /Image /ColorSpace /DeviceRGB" + size;
    if (!opaque) {
        const int mask = reserveObject();
        writeStream(mask, "/Type /XObject /Subtype /Image /ColorSpace /DeviceGray" + size, alpha,
                    true);
        dict += " /SMask " + QByteArray::number(mask) + " 0 R";
    }
    writeStream(img.object, dict, rgb, true);
    return *m_images.insert(picture.cacheKey(), img);
}

void PdfDevice::addPage(const Page &page)
{
    if (!m_file.isOpen()) {
        m_file.open();
        write("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
    }
    const double height = page.height * pointsPerMicrometre;
    auto x = [](int um) { return um * pointsPerMicrometre; };
    auto y = [&](int um) { return height - um * pointsPerMicrometre; };
    // A std::string: appending a character is inlined, which a page of some
    // ten thousand numbers notices.
    std::string &out = m_content;
    out.clear();
    QList<QByteArray> images;
    QColor textColour = Qt::black;
    out += "0 0 0 rg\n";

    for (const Primitive &item : page.items) {
        if (const TextRun *t = std::get_if<TextRun>(&item)) {
            Font &f = font(t->font);
            const FontFace &face = *f.face;
            const int width = face.width(t->text, t->font.pointSize);
            const bool clip = t->x < t->clip.left() || t->x + width > t->clip.x() + t->clip.width();
            if (clip) {
                out += "q ";
                appendNumber(out, x(t->clip.x()));
                out += ' ';
                appendNumber(out, y(t->clip.y() + t->clip.height() * 2));
                out += ' ';
                appendNumber(out, x(t->clip.width()));
                out += ' ';
                appendNumber(out, x(t->clip.height() * 3));
                out += " re W n\n";
            }
            if (t->font.color != textColour) {
                textColour = t->font.color;
                appendColour(out, textColour, "rg");
            }
            out += "BT /";
            out += f.resource.constData();
            out += ' ';
            appendNumber(out, t->font.pointSize);
            out += " Tf ";
            appendNumber(out, x(t->x));
            out += ' ';
            appendNumber(out, y(t->baseline));
            out += " Td <";
            static const char hex[] = "0123456789ABCDEF";
            const QString &text = t->text;
            for (qsizetype i = 0; i < text.size(); ++i) {
                char32_t c = text[i].unicode();
                if (QChar::isHighSurrogate(c) && i + 1 < text.size() &&
                    text[i + 1].isLowSurrogate())
                    c = QChar::surrogateToUcs4(char16_t(c), text[++i].unicode());
                const quint32 g = face.glyphIndex(c);
                f.used.emplace(g, c);
                out += hex[(g >> 12) & 15];
                out += hex[(g >> 8) & 15];
                out += hex[(g >> 4) & 15];
                out += hex[g & 15];
            }
            out += "> Tj ET\n";
            if (clip)
                out += "Q\n";
        } else if (const RectShape *r = std::get_if<RectShape>(&item)) {
            out += "q ";
            if (r->fill.isValid())
                appendColour(out, r->fill, "rg");
            if (r->penWidth > 0) {
                appendNumber(out, x(r->penWidth));
                out += " w 0 0 0 RG ";
            }
            appendNumber(out, x(r->rect.x()));
            out += ' ';
            appendNumber(out, y(r->rect.y() + r->rect.height()));
            out += ' ';
            appendNumber(out, x(r->rect.width()));
            out += ' ';
            appendNumber(out, x(r->rect.height()));
            out += r->fill.isValid() ? (r->penWidth > 0 ? " re B Q\n" : " re f Q\n") : " re S Q\n";
        } else if (const LineShape *l = std::get_if<LineShape>(&item)) {
            out += "q ";
            if (l->color != Qt::black)
                appendColour(out, l->color, "RG");
            appendNumber(out, x(l->width));
            out += " w ";
            appendNumber(out, x(l->from.x()));
            out += ' ';
            appendNumber(out, y(l->from.y()));
            out += " m ";
            appendNumber(out, x(l->to.x()));
            out += ' ';
            appendNumber(out, y(l->to.y()));
            out += " l S Q\n";
        } else if (const ImageShape *i = std::get_if<ImageShape>(&item)) {
            if (i->image.isNull())
                continue;
            const Image &img = image(i->image);
            if (!images.contains(img.resource))
                images << img.resource;
            out += "q ";
            appendNumber(out, x(i->clip.x()));
            out += ' ';
            appendNumber(out, y(i->clip.y() + i->clip.height()));
            out += ' ';
            appendNumber(out, x(i->clip.width()));
            out += ' ';
            appendNumber(out, x(i->clip.height()));
            out += " re W n ";
            appendNumber(out, x(i->target.width()));
            out += " 0 0 ";
            appendNumber(out, x(i->target.height()));
            out += ' ';
            appendNumber(out, x(i->target.x()));
            out += ' ';
            appendNumber(out, y(i->target.y() + i->target.height()));
            out += " cm /";
            out += img.resource.constData();
            out += " Do Q\n";
        }
    }

    const int contents = reserveObject();
    writeStream(contents, QByteArray(), QByteArray::fromRawData(out.data(), qsizetype(out.size())),
                true);
    const int pageObject = reserveObject();
    beginObject(pageObject);
    QByteArray dict =
        "<</Type /Page /Parent " + QByteArray::number(m_pagesObject) + " 0 R /MediaBox [0 0 ";
    appendNumber(dict, x(page.width));
    dict += ' ';
    appendNumber(dict, height);
    dict += "] /Contents " + QByteArray::number(contents) + " 0 R /Resources ";
    if (images.isEmpty()) {
        dict += "<</Font " + QByteArray::number(m_resourcesObject) + " 0 R>>";
    } else {
        // Pages with pictures name them beside the shared fonts.
        dict += "<</Font " + QByteArray::number(m_resourcesObject) + " 0 R /XObject <<";
        for (const QByteArray &name : images) {
            for (const Image &img : m_images) {
                if (img.resource == name)
                    dict += "/" + name + " " + QByteArray::number(img.object) + " 0 R ";
            }
        }
        dict += ">> >>";
    }
    write(dict + ">>\nendobj\n");
    m_pageObjects.push_back(pageObject);
}

void PdfDevice::writeFont(const Font &f, int object)
{
    const FontFace &face = *f.face;
    const QRawFont &raw = face.raw();
    const double unit = 1000.0 / face.unitsPerEm();
    std::set<quint32> glyphs;
    for (const auto &[g, c] : f.used)
        glyphs.insert(g);

    // The subset's tag: six capitals, the same for the same glyphs.
    QByteArray digest = QCryptographicHash::hash(
        f.baseName + QByteArray::number(qHash(QList<quint32>(glyphs.begin(), glyphs.end()))),
        QCryptographicHash::Md5);
    QByteArray tag;
    for (int i = 0; i < 6; ++i)
        tag += char('A' + quint8(digest[i]) % 26);
    const QByteArray name = tag + "+" + f.baseName;

    const int descendant = reserveObject();
    const int descriptor = reserveObject();
    const int file = reserveObject();
    const int toUnicode = reserveObject();

    beginObject(object);
    write("<</Type /Font /Subtype /Type0 /BaseFont /" + name +
          " /Encoding /Identity-H /DescendantFonts [" + QByteArray::number(descendant) +
          " 0 R] /ToUnicode " + QByteArray::number(toUnicode) + " 0 R>>\nendobj\n");

    QByteArray widths = "[";
    for (quint32 g : glyphs) {
        QPointF advance;
        quint32 index = g;
        raw.advancesForGlyphIndexes(&index, &advance, 1, QRawFont::UseDesignMetrics);
        widths += QByteArray::number(g) + " [";
        appendNumber(widths, advance.x() * unit);
        widths += "] ";
    }
    widths += "]";
    beginObject(descendant);
    write("<</Type /Font /Subtype /CIDFontType2 /BaseFont /" + name +
          " /CIDSystemInfo <</Registry (Adobe) /Ordering (Identity) /Supplement 0>>"
          " /FontDescriptor " +
          QByteArray::number(descriptor) + " 0 R /CIDToGIDMap /Identity /DW 0 /W " + widths +
          ">>\nendobj\n");

    const QByteArray head = raw.fontTable("head");
    auto headValue = [&](int at) {
        return head.size() >= at + 2 ? qFromBigEndian<qint16>(head.constData() + at) * unit : 0.0;
    };
    QByteArray d = "<</Type /FontDescriptor /FontName /" + name + " /Flags " +
                   QByteArray::number(raw.style() == QFont::StyleNormal ? 32 : 32 + 64) +
                   " /FontBBox [";
    for (int at : {36, 38, 40, 42}) {
        appendNumber(d, headValue(at));
        d += ' ';
    }
    d += "] /ItalicAngle " + QByteArray(raw.style() == QFont::StyleNormal ? "0" : "-12") +
         " /Ascent ";
    appendNumber(d, raw.ascent() * unit);
    d += " /Descent ";
    appendNumber(d, -raw.descent() * unit);
    d += " /CapHeight ";
    appendNumber(d, raw.capHeight() * unit);
    d += " /StemV 80 /FontFile2 " + QByteArray::number(file) + " 0 R>>\nendobj\n";
    beginObject(descriptor);
    write(d);

    const QByteArray subset = subsetTrueType(raw, glyphs);
    if (subset.isEmpty())
        throw ReportError(
            QStringLiteral("A fonte \"%1\" não pode ser embutida no PDF.").arg(raw.familyName()));
    writeStream(file, "/Length1 " + QByteArray::number(subset.size()), subset, true);

    QByteArray cmap = "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n"
                      "/CIDSystemInfo <</Registry (Adobe) /Ordering (UCS) /Supplement 0>> def\n"
                      "/CMapName /Adobe-Identity-UCS def /CMapType 2 def\n"
                      "1 begincodespacerange <0000> <FFFF> endcodespacerange\n";
    std::vector<std::pair<quint32, char32_t>> pairs(f.used.begin(), f.used.end());
    for (size_t start = 0; start < pairs.size(); start += 100) {
        const size_t end = std::min(pairs.size(), start + 100);
        cmap += QByteArray::number(int(end - start)) + " beginbfchar\n";
        for (size_t i = start; i < end; ++i) {
            cmap += "<" + QByteArray::number(pairs[i].first, 16).rightJustified(4, '0') + "> <";
            const QString s = QString::fromUcs4(&pairs[i].second, 1);
            for (QChar c : s)
                cmap += QByteArray::number(c.unicode(), 16).rightJustified(4, '0');
            cmap += ">\n";
        }
        cmap += "endbfchar\n";
    }
    cmap += "endcmap CMapName currentdict /CMap defineresource pop end end\n";
    writeStream(toUnicode, QByteArray(), cmap, true);
}

void PdfDevice::finish()
{
    if (m_pageObjects.empty())
        throw ReportError(QStringLiteral("Nenhuma página para gravar em \"%1\".").arg(m_path));
    for (size_t i = 0; i < m_fonts.size(); ++i)
        writeFont(*m_fonts[i], m_fontObjects[i]);

    beginObject(m_resourcesObject);
    QByteArray fonts = "<<";
    for (size_t i = 0; i < m_fonts.size(); ++i)
        fonts += "/" + m_fonts[i]->resource + " " + QByteArray::number(m_fontObjects[i]) + " 0 R ";
    write(fonts + ">>\nendobj\n");

    beginObject(m_pagesObject);
    QByteArray kids =
        "<</Type /Pages /Count " + QByteArray::number(m_pageObjects.size()) + " /Kids [";
    for (int page : m_pageObjects)
        kids += QByteArray::number(page) + " 0 R ";
    write(kids + "]>>\nendobj\n");

    const int info = reserveObject();
    beginObject(info);
    write("<</Title " + pdfString(m_title) + " /Producer " + pdfString("platform report") +
          ">>\nendobj\n");
    const int catalog = reserveObject();
    beginObject(catalog);
    write("<</Type /Catalog /Pages " + QByteArray::number(m_pagesObject) + " 0 R>>\nendobj\n");

    // Objects reserved for fonts of a report that printed no text are unused.
    const qint64 xref = m_offset;
    QByteArray table =
        "xref\n0 " + QByteArray::number(m_offsets.size()) + "\n0000000000 65535 f \n";
    for (size_t i = 1; i < m_offsets.size(); ++i) {
        if (m_offsets[i] > 0)
            table += QByteArray::number(m_offsets[i]).rightJustified(10, '0') + " 00000 n \n";
        else
            table += "0000000000 65535 f \n";
    }
    table += "trailer\n<</Size " + QByteArray::number(m_offsets.size()) + " /Root " +
             QByteArray::number(catalog) + " 0 R /Info " + QByteArray::number(info) +
             " 0 R>>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    write(table);
    m_file.commit();
}

} // namespace report
