#include "forms/NumEditRules.h"

#include <QString>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace {

[[noreturn]] void finding(const char *what, const QString &text)
{
    std::fprintf(stderr, "NumEdit rules: %s: \"%s\"\n", what, qPrintable(text));
    std::abort();
}

// The keys worth trying: digits, both separators, the sign, Backspace, the
// clipboard keys, and anything else as a key the filter must refuse.
QChar keyOf(uint8_t byte)
{
    static const char16_t keys[] = {u'0', u'1', u'5', u'9', u',', u'.', u'-', 8,
                                    3,    22,   24,   u'a', u' ', u'+', u'e', 0x00A0};
    if (byte < 0x80)
        return QChar(keys[byte % std::size(keys)]);
    return QChar(char16_t(0x0660 + byte % 16)); // Arabic-Indic digits are no digits here
}

} // namespace

// A box of some decimals under Brazilian or English separators, a starting
// text, then keystrokes with a selection each, applied as the control applies
// them. The box never holds a text it cannot give back unchanged once it held
// one it could, the caret stays inside the text, and every value it shows
// formats and reads back the same.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 3)
        return 0;
    const int decimals = data[0] % 8;
    const NumEditRules::Separators separators =
        data[1] & 1 ? NumEditRules::Separators{QLatin1Char(','), QLatin1Char('.')}
                    : NumEditRules::Separators{QLatin1Char('.'), QLatin1Char(',')};
    const size_t textLength = std::min<size_t>(data[2], size - 3);
    NumEditRules::State state;
    state.text = QString::fromUtf8(reinterpret_cast<const char *>(data + 3), qsizetype(textLength));

    for (size_t at = 3 + textLength; at + 2 < size; at += 3) {
        state.selStart = data[at + 1] % (state.text.size() + 2) - 1;
        state.selLength = data[at + 2] % (state.text.size() + 2) - 1;
        const bool wasReadable = NumEditRules::isReadable(state.text, separators.decimal);
        const NumEditRules::KeyResult r =
            NumEditRules::keyPress(state, keyOf(data[at]), decimals, separators);
        if (r.outcome != NumEditRules::Outcome::Edited)
            continue;
        if (r.caret < 0 || r.caret > r.text.size())
            finding("the caret left the text", r.text);
        if (wasReadable && !NumEditRules::isReadable(r.text, separators.decimal))
            finding("a keystroke made the text unreadable", r.text);
        state.text = r.text;

        const double value = NumEditRules::valueFromText(state.text, separators.decimal);
        if (!std::isfinite(value))
            continue;
        try {
            const QString shown = NumEditRules::format(value, decimals, separators, true);
            if (!NumEditRules::isReadable(shown, separators.decimal))
                finding("the display is unreadable", shown);
            const double back = NumEditRules::valueFromText(shown, separators.decimal);
            if (NumEditRules::format(back, decimals, separators, true) != shown)
                finding("the display does not read back", shown);
        } catch (const std::invalid_argument &) {
            finding("a finite value did not format", state.text);
        }
    }
    return 0;
}
