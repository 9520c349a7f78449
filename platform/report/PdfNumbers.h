#pragma once

#include <QColor>
#include <cmath>
#include <string>

// How the PDF device writes numbers and colours: points with two decimals.
namespace report::pdf {

// Points from micrometres, written with two decimals: 3.5 micrometres of
// resolution, far below what any printer shows.
template <typename Buffer> inline void appendHundredths(Buffer &out, long long hundredths)
{
    // Written back to front into a small buffer and appended at once: the
    // content streams hold several numbers for every text and rule.
    char text[32];
    char *end = text + sizeof text;
    char *p = end;
    const bool negative = hundredths < 0;
    unsigned long long rest =
        negative ? 0ULL - (unsigned long long)hundredths : (unsigned long long)hundredths;
    const int fraction = int(rest % 100);
    rest /= 100;
    if (fraction) {
        if (fraction % 10)
            *--p = char('0' + fraction % 10);
        *--p = char('0' + fraction / 10);
        *--p = '.';
    }
    do {
        *--p = char('0' + rest % 10);
        rest /= 10;
    } while (rest);
    if (negative)
        *--p = '-';
    out.append(p, end - p);
}

// std::llround, inline: halves away from zero. Below 2^63 the truncated
// value's remainder is exact, so the comparison with a half is too.
inline long long roundedHalfAway(double value)
{
    if (!(std::fabs(value) < 9.2e18))
        return std::llround(value);
    long long whole = static_cast<long long>(value);
    const double rest = value - static_cast<double>(whole);
    if (rest >= 0.5)
        ++whole;
    else if (rest <= -0.5)
        --whole;
    return whole;
}

inline long long hundredths(double value)
{
    return roundedHalfAway(value * 100);
}

template <typename Buffer> inline void appendNumber(Buffer &out, double value)
{
    appendHundredths(out, hundredths(value));
}

constexpr double pointsPerMicrometre = 72.0 / 25400.0;

inline void appendColour(std::string &out, const QColor &c, const char *op)
{
    appendNumber(out, c.redF());
    out += ' ';
    appendNumber(out, c.greenF());
    out += ' ';
    appendNumber(out, c.blueF());
    out += ' ';
    out += op;
    out += '\n';
}

} // namespace report::pdf
