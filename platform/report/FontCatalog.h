#pragma once

#include "Layout.h"

#include <QHash>
#include <QList>
#include <QRawFont>
#include <QString>
#include <array>
#include <memory>

namespace report {

// One resolved font with its design metrics. Text is measured here in the
// font's own units and never through a device's hinted metrics: that is what
// makes the screen, the printer and a PDF put every character in the same place.
class FontFace
{
public:
    explicit FontFace(const QRawFont &raw);

    const QRawFont &raw() const { return m_raw; }
    double unitsPerEm() const { return m_unitsPerEm; }

    // In micrometres for a size in points.
    int width(const QString &text, double pointSize) const;
    int ascent(double pointSize) const;
    int descent(double pointSize) const;

    struct Glyph
    {
        quint32 index;
        double advance; // font units
    };
    const Glyph &glyph(char32_t c) const;

    // Glyphs and the pen position before each one, in font units.
    void glyphs(const QString &text, QList<quint32> *indexes, QList<double> *offsets) const;

    static double micrometresPerUnit(double pointSize, double unitsPerEm)
    {
        return pointSize * 25400.0 / 72.0 / unitsPerEm;
    }

private:
    QRawFont m_raw;
    double m_unitsPerEm;
    mutable QHash<char32_t, Glyph> m_glyphs;
    // Latin text never leaves this table.
    mutable std::array<Glyph, 512> m_latin{};
    mutable std::array<bool, 512> m_latinKnown{};
};

class FontCatalog
{
public:
    static FontCatalog &instance();

    // "Arial" and the other core Windows faces resolve to their
    // metric-compatible Liberation faces, so layouts drawn for Arial keep
    // their widths.
    const FontFace &face(const FontSpec &font);
    static QString resolvedFamily(const QString &family);

private:
    QHash<QString, std::shared_ptr<FontFace>> m_faces;
};

} // namespace report
