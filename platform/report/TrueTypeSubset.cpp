/*
 * Builds a smaller TrueType font that holds the outlines of the requested glyphs while every glyph
 * keeps its number. The glyph set is first extended by the parts of composite glyphs, then the
 * outlines and their offset table are rebuilt, and last the table directory and the padded tables
 * are written. No character map is included, so the result is addressed by glyph number. The
 * result is empty when a required table is missing or too short.
 */
#include "TrueTypeSubset.h"

#include <QtEndian>
#include <algorithm>
#include <utility>
#include <vector>

namespace report {

namespace {

quint32 tableChecksum(const QByteArray &table)
{
    quint32 sum = 0;
    QByteArray padded = table;
    // The sum runs over whole 32-bit words, so a table of 54 bytes gets two zeros; one of 56 gets
    // none. Overflow wraps, as the format's checksum expects.
    padded.append((4 - padded.size() % 4) % 4, '\0');
    for (qsizetype i = 0; i < padded.size(); i += 4)
        sum += qFromBigEndian<quint32>(padded.constData() + i);
    return sum;
}

} // namespace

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
    // Short offsets are stored halved: 150 means byte 300. An entry beyond the table reads as 0,
    // which makes the glyph's end no greater than its start, so it counts as empty.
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
        // A contour count of zero or more marks a simple glyph, which refers to no others.
        if (qFromBigEndian<qint16>(data) >= 0)
            continue;
        quint32 at = 10;
        for (;;) {
            if (at + 4 > end - start)
                break;
            const quint16 flags = qFromBigEndian<quint16>(data + at);
            const quint16 component = qFromBigEndian<quint16>(data + at + 2);
            // Only a newly inserted glyph is queued, so shared parts are read once and glyphs
            // referring to each other cannot loop forever.
            if (glyphs.insert(component).second)
                pending.push_back(component);
            // Steps over flags, glyph number, arguments and an optional scale of 2, 4 or 8 bytes.
            // With flags 0x0021 the arguments are words and another part follows, so 10 becomes
            // 18.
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
        // A dropped glyph gets an offset but no data, so it has zero length. Numbers stay valid
        // for composites, metrics and the copied maxp.
        if (!glyphs.count(quint32(g)))
            continue;
        const quint32 start = offset(g), end = offset(g + 1);
        if (end > start && end <= quint32(glyf.size())) {
            newGlyf.append(glyf.constData() + start, end - start);
            newGlyf.append((4 - newGlyf.size() % 4) % 4, '\0');
        }
    }
    // One entry more than there are glyphs: it marks the end of the last one.
    appendOffset(quint32(newGlyf.size()));

    QByteArray newHead = head;
    qToBigEndian<quint32>(0, newHead.data() + 8); // checkSumAdjustment
    // Must agree with appendOffset, which writes four bytes per entry whatever the source font
    // used.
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
    // Finds the largest power of two within the count for the directory's search fields: 9 tables
    // give 8 and 3, written as 128, 3 and 16.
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
        // Advances by the padded size (54 counts as 56), matching the zeros appended below; both
        // loops must keep the same order and padding.
        at += (quint32(data.size()) + 3) & ~3u;
    }
    for (const auto &[tag, data] : tables) {
        out += data;
        out.append((4 - data.size() % 4) % 4, '\0');
    }
    return out;
}

} // namespace report
