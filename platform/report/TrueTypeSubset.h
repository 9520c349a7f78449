#pragma once

#include <QByteArray>
#include <QRawFont>
#include <set>

namespace report {

// A TrueType subset that keeps every glyph number (so glyph numbers are the
// font's own and a PDF's CID map is the identity) but drops the outlines of
// the glyphs not asked for (composite glyphs keep their parts), and the
// tables a PDF reader does not need. Empty when the font has no TrueType
// outlines.
QByteArray subsetTrueType(const QRawFont &raw, std::set<quint32> glyphs);

} // namespace report
