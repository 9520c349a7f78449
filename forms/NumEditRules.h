#pragma once

#include <QChar>
#include <QString>

// The numeric edit's text rules, apart from the widget: formatting, reading
// the value back and what a typed character does. TNumEdit only applies them.
namespace NumEditRules {

struct Separators
{
    QChar decimal;
    QChar group;

    // The user's regional settings; read again at each use, never cached.
    static Separators current();
};

// The box before the key: caret is where the selection starts (or the caret
// itself when nothing is selected), as the keystroke rules count it.
struct State
{
    QString text;
    int selStart = 0;
    int selLength = 0;
};

enum class Outcome
{
    Refused, // beep, the character is cancelled, nothing changes
    Edited,  // the box takes text and caret (the character may have been cancelled)
    Passed,  // Backspace or a clipboard key: the line edit does its own work
};

struct KeyResult
{
    Outcome outcome = Outcome::Refused;
    QString text;
    int caret = 0;
    bool typed = false; // a character went into the text (as opposed to a sign toggle)
    QChar key;          // the character after the filter (a full stop may have become the comma)
};

// Digits a double always gives back unchanged; more would be silently altered
// the next time the text is re-formatted.
inline constexpr int maxSignificantDigits = 15;

// The value of a text: digits and the first decimal separator count, every
// other character is skipped, a leading minus makes it negative. Empty gives
// 0. A text beyond the range of a double gives an infinity.
double valueFromText(const QString &text, QChar decimalSeparator);

// True when the text's value survives a trip through a double: at most
// maxSignificantDigits from its first to its last non-zero digit, and finite.
bool isReadable(const QString &text, QChar decimalSeparator);

// Fixed notation with exactly `decimals` digits after the separator, rounded
// half away from zero, and to maxSignificantDigits (never the scientific
// notation, which the box could not read back). Group separators only when
// `grouped`. Throws std::invalid_argument for an infinity or NaN.
QString format(double value, int decimals, const Separators &separators, bool grouped);

// What one typed character does to the box.
KeyResult keyPress(const State &state, QChar key, int decimals, const Separators &separators);

} // namespace NumEditRules
