#pragma once

#include <QString>

// The multiple-selection lookup's grid has a fixed set of column slots,
// bound to the result's fields by name at each opening.
namespace lookup {

inline constexpr int SlotCount = 11;
inline constexpr int MarkSlot = 0;    // the check boxes, in multiple-selection mode
inline constexpr int ActiveSlot = 10; // the active flag, never shown

// The mark column, first in multiple-selection mode.
inline const QString MarkField = QStringLiteral("SEL");

} // namespace lookup
