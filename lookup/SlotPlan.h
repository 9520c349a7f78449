#pragma once

#include <QString>
#include <QStringList>
#include <array>

// The multiple-selection lookup's statement contract and what an opening
// does with the grid's fixed column slots, worked out from the result's
// field names alone.
//
// The contract: in multiple-selection mode SEL, the mark, first and the
// value to return next; in single mode the value first; the active flag,
// when there is one, last; at most SlotCount fields with the marks, one
// fewer without them.
namespace lookup {

inline constexpr int SlotCount = 11;
inline constexpr int MarkSlot = 0;    // the check boxes, in multiple-selection mode
inline constexpr int ActiveSlot = 10; // the active flag, never shown

// The mark column, first in multiple-selection mode.
inline const QString MarkField = QStringLiteral("SEL");
// The active flag looked for when the caller names none.
inline const QString DetectedActiveField = QStringLiteral("ATIVO");

// The result's position of the value an opening returns.
constexpr int valueField(bool multiple)
{
    return multiple ? 1 : 0;
}

struct SlotPlan
{
    // The field each slot is bound to by this opening. An empty entry binds
    // nothing: the slot keeps what an earlier opening bound, hidden.
    std::array<QString, SlotCount> fields;
    std::array<bool, SlotCount> shown{};
    // The result's own spelling of the active-flag column; empty: no active
    // filter.
    QString activeField;
    // The search-column list: the data columns, neither SEL nor the flag.
    QStringList searchColumns;
    // More than three columns (SEL counted) would be squeezed by an even
    // share of the grid's width: each is sized to its content instead.
    bool sizeToContent = false;
};

// The plan for a result with these field names. askedActiveField is the
// caller's flag column, blanks around it ignored; empty: ATIVO when the
// result has it. Names compare without regard to case, as the row set's
// do. A result that breaks the contract raises an error that says how.
SlotPlan planSlots(const QStringList &fieldNames, bool multiple, const QString &askedActiveField);

} // namespace lookup
