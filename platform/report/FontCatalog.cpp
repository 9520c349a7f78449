/*
 * Measures text in a font's own design units and scales the result to micrometres.
 * FontCatalog::face turns a family with its bold and italic flags into one kept FontFace. That
 * face's width() and glyphs() both take their advances from glyph(), which asks the raw font once
 * per character and then answers from its caches, filled even through const methods.
 */
#include "FontCatalog.h"

#include <QFont>
#include <QStringView>
#include <cmath>

namespace report {

FontFace::FontFace(const QRawFont &raw) : m_raw(raw), m_unitsPerEm(raw.unitsPerEm()) {}

// Looks in the Latin table, then in the hash, and asks the font only on a miss. The reference may
// point into the hash, where a later insertion can move it: use it before asking for another
// character.
const FontFace::Glyph &FontFace::glyph(char32_t c) const
{
    if (c < m_latin.size() && m_latinKnown[c])
        return m_latin[c];
    auto it = m_glyphs.find(c);
    if (it != m_glyphs.end())
        return *it;
    quint32 index = 0;
    int count = 1;
    const QString s = QString::fromUcs4(&c, 1);
    m_raw.glyphIndexesForChars(s.constData(), int(s.size()), &index, &count);
    QPointF advance;
    m_raw.advancesForGlyphIndexes(&index, &advance, 1, QRawFont::UseDesignMetrics);
    if (c < m_latin.size()) {
        m_latinKnown[c] = true;
        return m_latin[c] = Glyph{index, advance.x()};
    }
    return *m_glyphs.insert(c, Glyph{index, advance.x()});
}

int FontFace::width(const QString &text, double pointSize) const
{
    double units = 0;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        char32_t c = text[i].unicode();
        // A surrogate pair is one character: U+1F600 comes as D83D DE00, and ++i steps over the
        // second half.
        if (QChar::isHighSurrogate(c) && i + 1 < size && text[i + 1].isLowSurrogate())
            c = QChar::surrogateToUcs4(char16_t(c), text[++i].unicode());
        units += glyph(c).advance;
    }
    // Rounded once, after the sum, so errors per character do not add up: at 10 pt and 2048 units
    // per em, 1000 units give 1723 micrometres.
    return int(std::lround(units * micrometresPerUnit(pointSize, m_unitsPerEm)));
}

int FontFace::ascent(double pointSize) const
{
    return int(std::lround(m_raw.ascent() * micrometresPerUnit(pointSize, m_unitsPerEm)));
}

int FontFace::descent(double pointSize) const
{
    return int(std::lround(m_raw.descent() * micrometresPerUnit(pointSize, m_unitsPerEm)));
}

void FontFace::glyphs(const QString &text, QList<quint32> *indexes, QList<double> *offsets) const
{
    indexes->clear();
    offsets->clear();
    double pen = 0;
    for (char32_t c : QStringView(text).toUcs4()) {
        const Glyph &g = glyph(c);
        indexes->append(g.index);
        offsets->append(pen);
        pen += g.advance;
    }
}

FontCatalog &FontCatalog::instance()
{
    static FontCatalog catalog;
    return catalog;
}

QString FontCatalog::resolvedFamily(const QString &family)
{
    if (family.compare(QLatin1String("Arial"), Qt::CaseInsensitive) == 0 ||
        family.compare(QLatin1String("Helvetica"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Liberation Sans");
    if (family.compare(QLatin1String("Times New Roman"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Liberation Serif");
    if (family.compare(QLatin1String("Courier New"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Liberation Mono");
    return family;
}

const FontFace &FontCatalog::face(const FontSpec &font)
{
    // Size and colour stay out of the key, as one face is scaled to whatever size is asked.
    const QString key = QStringLiteral("%1|%2|%3")
                            .arg(font.family.toLower())
                            .arg(font.bold ? 'b' : '-')
                            .arg(font.italic ? 'i' : '-');
    auto it = m_faces.find(key);
    if (it != m_faces.end())
        return **it;
    QFont qfont(resolvedFamily(font.family));
    qfont.setBold(font.bold);
    qfont.setItalic(font.italic);
    qfont.setHintingPreference(QFont::PreferNoHinting);
    qfont.setStyleStrategy(QFont::NoFontMerging);
    QRawFont probe = QRawFont::fromFont(qfont);
    // At a pixel size of one em the advances come back in font units.
    QRawFont raw = QRawFont::fromFont(qfont);
    raw.setPixelSize(probe.unitsPerEm());
    // Held by pointer, so the reference returned stays good when the hash grows.
    auto face = std::make_shared<FontFace>(raw);
    m_faces.insert(key, face);
    return *face;
}

} // namespace report
