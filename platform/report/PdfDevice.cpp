/*
 * Writes a PDF object by object as pages arrive. Each page's items become one compressed content
 * stream followed by its page object, and fonts and pictures met on the way are registered once
 * and reused. Drawing text marks glyphs as used; finish turns those marks into embedded subsets,
 * then writes the shared font list, the page tree and the cross-reference table. Every byte has to
 * pass through the one counting writer, because the table is built from its offsets. Pages come
 * first, then a single finish.
 */
#include "PdfDevice.h"

#include "FontCatalog.h"
#include "PdfContent.h"
#include "PdfNumbers.h"
#include "ReportError.h"
#include "TrueTypeSubset.h"

#include <QCryptographicHash>
#include <QImage>
#include <QtEndian>
#include <cmath>
#include <libdeflate.h>
#include <new>

namespace report {

using namespace pdf;

namespace {

// Four hex digits for each UTF-16 unit, so "Aç" becomes <FEFF004100E7>. Without the zero padding,
// a bare 41 would shift every digit after it. A character outside the basic plane goes out as its
// two surrogates.
QByteArray pdfString(const QString &text)
{
    // UTF-16 with a byte order mark, as hex: any title is safe.
    QByteArray hex = "<FEFF";
    for (QChar c : text)
        hex += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
    return hex + '>';
}

} // namespace

PdfDevice::PdfDevice(const QString &path, const QString &title)
    : m_path(path), m_title(title), m_file(path)
{
    // Object 0 heads the free list of a PDF and is never a real object, so it takes a slot here.
    // The page tree becomes object 1 and the shared font list object 2; pages refer to both long
    // before finish writes them.
    m_offsets.push_back(0);
    m_pagesObject = reserveObject();
    m_resourcesObject = reserveObject();
}

PdfDevice::~PdfDevice() = default;

// Hands out the next number without writing anything, so that an object can refer to one that
// comes later in the file. The number needs its beginObject before the table is written.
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
    // Taken before the heading goes out: the table must point at the "N 0 obj" itself.
    m_offsets[size_t(object)] = m_offset;
    write(QByteArray::number(object) + " 0 obj\n");
}

void PdfDevice::FreeCompressor::operator()(libdeflate_compressor *c) const
{
    libdeflate_free_compressor(c);
}

const QByteArray &PdfDevice::deflated(const QByteArray &data)
{
    // libdeflate's fastest level: twice as fast as zlib's and still smaller.
    // Page streams are repetitive; zlib's level 6 took a third of the time of
    // a long report for a file 15% smaller.
    if (!m_compressor) {
        m_compressor.reset(libdeflate_alloc_compressor(1));
        if (!m_compressor)
            throw std::bad_alloc();
    }
    // The bound is the largest result this input can give, so the call cannot run out of room; the
    // buffer is cut to the true size afterwards.
    const size_t bound = libdeflate_zlib_compress_bound(m_compressor.get(), size_t(data.size()));
    m_deflated.resize(qsizetype(bound));
    const size_t size = libdeflate_zlib_compress(m_compressor.get(), data.constData(),
                                                 size_t(data.size()), m_deflated.data(), bound);
    m_deflated.resize(qsizetype(size));
    return m_deflated;
}

void PdfDevice::writeStream(int object, const QByteArray &dictionary, const QByteArray &data,
                            bool compress)
{
    // Compressed before the heading is written, since /Length must state the size of the bytes
    // that follow, not of the data passed in.
    const QByteArray &body = compress ? deflated(data) : data;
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

// Compares the spelling as given and leaves the size out: runs at 8 and 12 points use the same
// Font. "Arial" and "ARIAL" make two entries here that point to the one Font fontByKey finds for
// both.
PdfDevice::Font &PdfDevice::namedFont(const FontSpec &spec)
{
    for (const SeenFont &seen : m_seenFonts) {
        if (seen.bold == spec.bold && seen.italic == spec.italic && seen.family == spec.family)
            return *seen.font;
    }
    Font &font = fontByKey(spec);
    m_seenFonts.push_back({spec.family, spec.bold, spec.italic, &font});
    return font;
}

PdfDevice::Font &PdfDevice::fontByKey(const FontSpec &spec)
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
    // The result is written as a PDF name, which a space would end. "DejaVu Sans" in bold becomes
    // "DejaVuSans-Bold".
    name.replace(' ', "");
    if (spec.bold || spec.italic)
        name += QByteArray("-") + (spec.bold ? "Bold" : "") + (spec.italic ? "Italic" : "");
    f->baseName = name;
    // m_fonts and m_fontObjects grow together, and finish pairs them by index. Each Font lives on
    // the heap, so the pointers kept in the look-up tables stay good when the vector grows.
    m_fonts.push_back(std::move(f));
    m_fontObjects.push_back(reserveObject());
    m_fontsByKey.insert(key, m_fonts.back().get());
    return *m_fonts.back();
}

// The key is that of the picture as passed in, so a shared copy of a QImage finds the stored
// object without converting pixels again. The reference points into the hash: use it before the
// next call, which may insert and move entries.
const PdfDevice::Image &PdfDevice::image(const QImage &picture)
{
    auto it = m_images.find(picture.cacheKey());
    if (it != m_images.end())
        return *it;
    // This format fixes the byte order as red, green, blue, alpha on any machine, which the
    // offsets below rely on. Both buffers leave out scan line padding: 2 by 1 pixels give 6 colour
    // bytes and 2 alpha bytes.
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
    // PDF keeps transparency in a second, grey image named by /SMask. A single pixel below 255
    // calls for it; an opaque picture saves the object.
    if (!opaque) {
        const int mask = reserveObject();
        writeStream(mask, "/Type /XObject /Subtype /Image /ColorSpace /DeviceGray" + size, alpha,
                    true);
        dict += " /SMask " + QByteArray::number(mask) + " 0 R";
    }
    writeStream(img.object, dict, rgb, true);
    return *m_images.insert(picture.cacheKey(), img);
}

int PdfDevice::encode(const TextRun &t, Font &f)
{
    const FontFace &face = *f.face;
    // The glyph codes, two bytes each as the font's encoding wants them; the
    // width comes from the same pass.
    std::string &codes = m_codes;
    const QString &text = t.text;
    codes.resize(size_t(text.size()) * 4); // two bytes a glyph, each escaped at most
    char *code = codes.data();
    double units = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        // A surrogate pair is one character and one glyph, so ++i steps over its second half.
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            c = QChar::surrogateToUcs4(char16_t(c), text[++i].unicode());
        const FontFace::Glyph &glyph = face.glyph(c);
        units += glyph.advance;
        const quint32 g = glyph.index;
        // Grows to hold the glyph, but to 256 entries at least: glyph 40 gives 256, glyph 700
        // gives 701.
        if (g >= f.used.size())
            f.used.resize(std::max<size_t>(g + 1, 256), Font::Unused);
        // When two characters share a glyph, extracted text shows the first one for both.
        if (f.used[g] == Font::Unused)
            f.used[g] = c;
        // High byte first, as Identity-H reads codes. Glyph 0x0128 gives the bytes 01 28, and 28
        // is "(", so it goes out as 01 5C 28; a bare parenthesis could end or nest the string.
        for (const char byte : {char(g >> 8), char(g)}) {
            switch (byte) {
            case '(':
            case ')':
            case '\\':
                *code++ = '\\';
                *code++ = byte;
                break;
            case '\r': // a bare CR in a string would read as a line end
                *code++ = '\\';
                *code++ = 'r';
                break;
            default:
                *code++ = byte;
            }
        }
    }
    codes.resize(size_t(code - codes.data()));
    // Summed in font units and rounded once, so a long run does not gather a rounding error for
    // each glyph.
    return int(
        std::lround(units * FontFace::micrometresPerUnit(t.font.pointSize, face.unitsPerEm())));
}

void PdfDevice::addPage(const Page &page)
{
    // The first page opens the file. The header also keeps any object from starting at offset 0,
    // the value that stands for not written.
    if (!m_file.isOpen()) {
        m_file.open();
        write("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
    }
    const double height = page.height * pointsPerMicrometre;
    auto x = [](int um) { return um * pointsPerMicrometre; };
    // A std::string: appending a character is inlined, which a page of some
    // ten thousand numbers notices.
    std::string &out = m_content;
    PdfContent content(out, page.height);
    QList<QByteArray> images;
    for (const Primitive &item : page.items) {
        if (const TextRun *t = std::get_if<TextRun>(&item)) {
            Font &f = font(t->font);
            // encode overwrites m_codes, so it runs right before the text call that takes them.
            const int width = encode(*t, f);
            content.text(*t, &f, f.resource, m_codes, width);
        } else if (const RectShape *r = std::get_if<RectShape>(&item)) {
            content.rect(*r);
        } else if (const LineShape *l = std::get_if<LineShape>(&item)) {
            content.line(*l);
        } else if (const ImageShape *i = std::get_if<ImageShape>(&item)) {
            if (i->image.isNull())
                continue;
            const Image &img = image(i->image);
            if (!images.contains(img.resource))
                images << img.resource;
            content.image(*i, img.resource);
        }
    }
    content.finish();

    const int contents = reserveObject();
    // fromRawData does not copy: the bytes are read straight from m_content, which must stay
    // unchanged until writeStream returns.
    writeStream(contents, QByteArray(), QByteArray::fromRawData(out.data(), qsizetype(out.size())),
                true);
    const int pageObject = reserveObject();
    beginObject(pageObject);
    // The page size is in points: 210000 by 297000 micrometres (A4) gives 595.28 by 841.89.
    QByteArray dict =
        "<</Type /Page /Parent " + QByteArray::number(m_pagesObject) + " 0 R /MediaBox [0 0 ";
    appendNumber(dict, x(page.width));
    dict += ' ';
    appendNumber(dict, height);
    dict += "] /Contents " + QByteArray::number(contents) + " 0 R /Resources ";
    // The fonts are a reference to the object finish writes, since later pages can still add some.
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

// Has to run after the last page, when f.used is complete. The object passed in is the number
// reserved when the font was first met, which the shared font list names.
void PdfDevice::writeFont(const Font &f, int object)
{
    const FontFace &face = *f.face;
    const QRawFont &raw = face.raw();
    // PDF measures glyphs in thousandths of the em: with 2048 units to the em, an advance of 1229
    // becomes 600.1.
    const double unit = 1000.0 / face.unitsPerEm();
    std::set<quint32> glyphs;
    std::vector<std::pair<quint32, char32_t>> pairs;
    for (size_t g = 0; g < f.used.size(); ++g) {
        if (f.used[g] != Font::Unused) {
            glyphs.insert(quint32(g));
            pairs.emplace_back(quint32(g), f.used[g]);
        }
    }

    // The subset's tag: six capitals, the same for the same glyphs.
    QByteArray digest = QCryptographicHash::hash(
        f.baseName + QByteArray::number(qHash(QList<quint32>(glyphs.begin(), glyphs.end()))),
        QCryptographicHash::Md5);
    QByteArray tag;
    // quint8 keeps the remainder positive: byte 200 gives 18, the letter S. As a signed char it
    // would be -56, and the result would fall before A.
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

    // One entry a glyph, such as "36 [600.1]". With /DW 0 a glyph left out would have no width,
    // and the next one would be drawn over it.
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
    // Signed 16-bit big-endian values, scaled to thousandths of the em. A table that is too short
    // gives 0 instead of a read past its end.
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
    // The exception leaves finish before commit is reached.
    if (subset.isEmpty())
        throw ReportError(
            QStringLiteral("A fonte \"%1\" não pode ser embutida no PDF.").arg(raw.familyName()));
    writeStream(file, "/Length1 " + QByteArray::number(subset.size()), subset, true);

    QByteArray cmap = "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n"
                      "/CIDSystemInfo <</Registry (Adobe) /Ordering (UCS) /Supplement 0>> def\n"
                      "/CMapName /Adobe-Identity-UCS def /CMapType 2 def\n"
                      "1 begincodespacerange <0000> <FFFF> endcodespacerange\n";
    // A bfchar block may hold 100 entries at most, and its count comes first: 250 glyphs give
    // blocks of 100, 100 and 50.
    for (size_t start = 0; start < pairs.size(); start += 100) {
        const size_t end = std::min(pairs.size(), start + 100);
        cmap += QByteArray::number(int(end - start)) + " beginbfchar\n";
        for (size_t i = start; i < end; ++i) {
            cmap += "<" + QByteArray::number(pairs[i].first, 16).rightJustified(4, '0') + "> <";
            // The target is UTF-16: glyph 36 drawn for "A" gives "<0024> <0041>", and a glyph
            // drawn for U+1F600 gets both surrogates, D83DDE00.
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
    // writeFont reserves further objects, so it must run before the table is sized.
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
    // The position is taken before the table is written, as startxref must point at its start.
    // Entries are exactly 20 bytes, because readers find an object's entry by multiplying: offset
    // 15 is "0000000015 00000 n", a space and a line end.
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
