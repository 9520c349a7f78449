#include "forms/NumEditRules.h"

#include <QLocale>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

namespace NumEditRules {

namespace {

constexpr char16_t ctrlC = 3;
constexpr char16_t backspace = 8;
constexpr char16_t ctrlV = 22;
constexpr char16_t ctrlX = 24;

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// The digits the value is made of, with '.' for the first decimal separator,
// behind a leading "0" so that an empty text reads as 0.
std::string workingString(const QString &text, QChar decimalSeparator)
{
    std::string working = "0";
    bool haveSeparator = false;
    for (const QChar c : text) {
        if (isDigit(c)) {
            working += char(c.unicode());
        } else if (c == decimalSeparator && !haveSeparator) {
            working += '.';
            haveSeparator = true;
        }
    }
    return working;
}

double parse(const std::string &working)
{
    double value = 0;
    const auto [end, error] = std::from_chars(working.data(), working.data() + working.size(),
                                              value, std::chars_format::fixed);
    (void)end;
    if (error == std::errc::result_out_of_range) {
        // Too many digits before the separator overflow; only a long run of
        // zeros after it can underflow, and that is 0.
        const auto point = working.find('.');
        const bool big = working.find_first_not_of('0') < std::min(point, working.size());
        return big ? std::numeric_limits<double>::infinity() : 0.0;
    }
    return value;
}

int significantDigits(const std::string &working)
{
    int first = -1;
    int last = -1;
    int position = 0;
    for (const char c : working) {
        if (c == '.')
            continue;
        if (c != '0') {
            if (first < 0)
                first = position;
            last = position;
        }
        ++position;
    }
    return first < 0 ? 0 : last - first + 1;
}

bool isClipboardKey(QChar key)
{
    return key == QChar(ctrlC) || key == QChar(ctrlV) || key == QChar(ctrlX);
}

KeyResult refused(const State &state)
{
    return {Outcome::Refused, state.text, state.selStart, false, QChar()};
}

} // namespace

Separators Separators::current()
{
    const QLocale locale;
    const QString decimal = locale.decimalPoint();
    const QString group = locale.groupSeparator();
    return {decimal.isEmpty() ? QLatin1Char('.') : decimal.at(0),
            group.isEmpty() ? QChar() : group.at(0)};
}

double valueFromText(const QString &text, QChar decimalSeparator)
{
    const std::string working = workingString(text, decimalSeparator);
    double value = parse(working);
    if (working != "0" && text.startsWith(QLatin1Char('-')))
        value = -value;
    return value;
}

bool isReadable(const QString &text, QChar decimalSeparator)
{
    const std::string working = workingString(text, decimalSeparator);
    return significantDigits(working) <= maxSignificantDigits && std::isfinite(parse(working));
}

QString format(double value, int decimals, const Separators &separators, bool grouped)
{
    if (!std::isfinite(value))
        throw std::invalid_argument(
            "Valor inválido para o campo numérico: infinito ou indefinido.");
    if (decimals < 0 || decimals > 255)
        throw std::invalid_argument("Número de casas decimais inválido (de 0 a 255).");

    // The value as maxSignificantDigits decimal digits and the count of them
    // that stand before the decimal point (negative for 0,00x).
    // to_chars, not printf: the C library's locale (a host's, or one whose
    // decimal point takes two bytes) never reaches the digits.
    char buffer[48];
    char *end = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                              std::chars_format::scientific, maxSignificantDigits - 1)
                    .ptr;
    std::string digits(1, buffer[0]);
    digits.append(buffer + 2, maxSignificantDigits - 1);
    const char *exponent = std::find(buffer, end, 'e') + 1;
    if (*exponent == '+')
        ++exponent;
    int point = 0;
    std::from_chars(exponent, end, point);
    ++point;

    const int keep = point + decimals;
    if (keep < int(digits.size())) {
        const bool roundUp = keep >= 0 && digits[keep] >= '5';
        digits.resize(std::max(keep, 0));
        if (roundUp) {
            int i = int(digits.size()) - 1;
            while (i >= 0 && digits[i] == '9')
                digits[i--] = '0';
            if (i >= 0) {
                ++digits[i];
            } else {
                digits.insert(digits.begin(), '1');
                ++point;
            }
        }
    }
    const auto digitFor = [&](int power) {
        const int index = point - 1 - power;
        return index >= 0 && index < int(digits.size()) ? QLatin1Char(digits[index])
                                                        : QLatin1Char('0');
    };

    QString integer;
    for (int power = point - 1; power >= 0; --power)
        integer += digitFor(power);
    if (integer.isEmpty())
        integer = QStringLiteral("0");
    if (grouped && !separators.group.isNull()) {
        for (int i = integer.size() - 3; i > 0; i -= 3)
            integer.insert(i, separators.group);
    }

    QString result;
    if (value < 0 && digits.find_first_not_of('0') != std::string::npos)
        result += QLatin1Char('-');
    result += integer;
    if (decimals > 0) {
        result += separators.decimal;
        for (int power = -1; power >= -decimals; --power)
            result += digitFor(power);
    }
    return result;
}

KeyResult keyPress(const State &given, QChar key, int decimals, const Separators &separators)
{
    State state = given;
    const int length = state.text.size();
    state.selStart = std::clamp(state.selStart, 0, length);
    state.selLength = std::clamp(state.selLength, 0, length - state.selStart);
    const QString &text = state.text;
    const bool allSelected = state.selLength == length;
    const QChar decimal = separators.decimal;
    const double value = valueFromText(text, decimal);

    // The filter: either key of the keypad's or the keyboard's separator types
    // the regional one; nothing may go in front of a minus sign.
    if (key == QLatin1Char(',') || key == QLatin1Char('.'))
        key = decimal;
    const bool allowed = isDigit(key) || key == QLatin1Char('-') || key == decimal ||
                         key == QChar(backspace) || isClipboardKey(key);
    if (!allowed)
        return refused(state);
    if (value < 0 && state.selStart == 0 && state.selLength == 0 && key != QLatin1Char('-'))
        return refused(state);
    if (key == decimal && decimals == 0)
        return refused(state);

    // Backspace and the clipboard keys are the line edit's own work. The
    // clipboard keys never push out a decimal: copying must not change the text.
    if (key == QChar(backspace) || isClipboardKey(key))
        return {Outcome::Passed, text, state.selStart, false, key};

    QString result = text;
    int replaceLength = state.selLength;
    if (key == QLatin1Char('-')) {
        if (!allSelected) {
            // A sign toggle, not a character: the caret stays beside its digit.
            if (value > 0)
                result.prepend(QLatin1Char('-'));
            else if (value < 0)
                result.remove(0, 1);
            const int caret = std::max(0, state.selStart + int(result.size()) - length);
            return {Outcome::Edited, result, caret, false, key};
        }
    } else if (key == decimal) {
        if (text.contains(decimal) && !allSelected)
            return {Outcome::Edited, text, int(text.indexOf(decimal)) + 1, false, key};
        if (!allSelected && length - state.selStart > decimals) {
            result = text.left(state.selStart + decimals);
            replaceLength = 0;
        }
    } else {
        // A full decimal part: the typed digit pushes out the last one, or,
        // at the very end, has no room.
        const int separatorAt = int(text.indexOf(decimal));
        if (separatorAt >= 0 && state.selStart > separatorAt &&
            length - separatorAt - 1 >= decimals && state.selLength == 0) {
            if (state.selStart == length)
                return refused(state);
            result.chop(1);
        }
    }
    result.replace(state.selStart, replaceLength, key);

    // A digit the box could not give back unchanged is refused like any other
    // character that does not fit.
    if (isReadable(text, decimal) && !isReadable(result, decimal))
        return refused(state);
    return {Outcome::Edited, result, state.selStart + 1, true, key};
}

} // namespace NumEditRules
