#pragma once

namespace ui {

// The windows name the fonts of the platform they were drawn for ("MS Sans
// Serif", "Tahoma"); here they are Liberation Sans, which measures close to
// them, instead of whatever wider face the system would pick. Safe to call
// again.
void installFontSubstitutes();

} // namespace ui
