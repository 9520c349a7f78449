/*
 * Turns variants, numbers and dates into report text under a layout's format string and the marks
 * of one locale. A value enters through format(), which sends dates to formatDateTime and numbers
 * to formatNumber, and falls back to the variant's own text. Number formats are parsed once into
 * sections of counts and literal texts, kept in a hash keyed by the format string, and written by
 * formatSection. Date formats are read letter by letter at each call. The constructor turns the
 * locale's own Qt patterns into the layouts' language, so that default dates run through the same
 * reader as explicit formats.
 */
#include "ValueFormatter.h"

#include "platform/data/NumberKind.h"

#include <algorithm>
#include <cmath>

namespace report {

using data::isNumeric;
using data::NumberKind;
using data::numberKind;

namespace {

// The first punctuation mark of a locale's format. Blanks and direction
// marks are no separators: C's "d MMM yyyy" has none, and gets the fallback.
QChar firstSeparator(const QString &qtFormat, QChar fallback)
{
    for (QChar c : qtFormat) {
        // The apostrophe is punctuation too, but in Qt's formats it opens quoted text, so it must
        // not be taken for the separator. For "dd.MM.yy" the result is ".".
        if ((c.isPunct() || c.isSymbol()) && c != QLatin1Char('\''))
            return c;
    }
    return fallback;
}

// Qt's date and time formats to the layouts' own language: months stay "m"
// in dates, minutes become "n", the time-zone letter is dropped.
QString dateFromQt(const QString &qt)
{
    QString out;
    for (QChar c : qt)
        out += (c == QLatin1Char('M')) ? QLatin1Char('m') : c.toLower();
    return out;
}

// Rewrites Qt's time pattern so that formatDateTime can read it: "h:mm:ss AP t" becomes "h:nn:ss
// ampm". "H" and "h" both end as "h", because there the AM/PM marker alone decides between 12 and
// 24 hours.
QString timeFromQt(const QString &qt)
{
    QString out;
    for (qsizetype i = 0; i < qt.size(); ++i) {
        const QChar c = qt[i];
        if (c == QLatin1Char('t'))
            continue;
        // Qt's "AP", "ap", "A" and "a" are the locale's AM/PM text.
        if (c.toLower() == QLatin1Char('a')) {
            // Takes the second letter of "AP" along with the first, or a stray "p" would be
            // printed after the marker.
            if (i + 1 < qt.size() && qt[i + 1].toLower() == QLatin1Char('p'))
                ++i;
            out += QLatin1String("ampm");
            continue;
        }
        if (c == QLatin1Char('m'))
            out += QLatin1Char('n');
        else if (c == QLatin1Char('H'))
            out += QLatin1Char('h');
        else
            out += c;
    }
    // Dropping the zone letter can leave its blank behind: "HH:mm:ss t" has become "hh:nn:ss " by
    // now.
    return out.trimmed();
}

// Cuts a number format at the semicolons outside quotes. The quotes stay in the pieces, since the
// later scans need them to tell literal text from placeholders. The list has at least one entry:
// an empty format gives one empty section, and "0;" gives "0" and an empty one.
QStringList splitSections(const QString &format)
{
    QStringList sections;
    QString current;
    QChar quote;
    for (QChar c : format) {
        // Inside quotes only the same mark closes, so an apostrophe within double quotes is plain
        // text, and so is a semicolon.
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
        } else if (c == QLatin1Char(';')) {
            sections << current;
            current.clear();
            continue;
        }
        current += c;
    }
    sections << current;
    return sections;
}

// Drops the enclosing quote marks and keeps what they hold, including quote marks of the other
// kind. An unclosed quote runs to the end of the text.
QString unquote(const QString &literal)
{
    QString out;
    QChar quote;
    for (QChar c : literal) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                out += c;
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
        } else {
            out += c;
        }
    }
    return out;
}

// Counts the digit placeholders after the decimal point, required and optional alike, and skips
// quoted text: "#,0.0##" gives 3. numberFormat keeps the result as zeroDecimals, the precision at
// which formatNumber tests for zero.
int decimalsOf(const QString &section)
{
    int decimals = 0;
    bool after = false;
    QChar quote;
    for (QChar c : section) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
        } else if (c == QLatin1Char('.')) {
            after = true;
        } else if (after && (c == QLatin1Char('0') || c == QLatin1Char('#'))) {
            ++decimals;
        }
    }
    return decimals;
}

// Halves round away from zero, as a bookkeeper expects. The nudge of one
// part in 10^12 undoes the binary noise that stores 2.0005 as 2.000499999...;
// no value with a sensible number of decimals is that close to a half. It
// stays far below half a unit, or large values would gain a digit.
double roundedUnits(double magnitude, int decimals)
{
    // The table spares a std::pow call for up to 15 decimals; the test below must match its 16
    // entries.
    static const double powers[] = {1,   1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                    1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const double scale = decimals < 16 ? powers[decimals] : std::pow(10.0, decimals);
    // The nudge is proportional up to 1e9 units, where it reaches the cap of 0.001. The magnitude
    // must not be negative, or the nudge would pull towards zero; the callers pass absolute
    // values.
    const double shifted = magnitude * scale;
    return std::round(shifted + std::min(shifted * 1e-12, 1e-3));
}

// The rounded value back in the number's own scale. formatNumber uses it only to compare with
// zero; the printed digits come from roundedUnits directly.
double roundedMagnitude(double magnitude, int decimals)
{
    return roundedUnits(magnitude, decimals) / std::pow(10.0, decimals);
}

} // namespace

// The two patterns are stored already translated, while the separators are picked from Qt's own
// formats. The test for "yyyy" in the body is needed because a four-letter year also contains "yy"
// and would be doubled by the replacement.
ValueFormatter::ValueFormatter(const QLocale &locale)
    : m_locale(locale), m_shortDate(dateFromQt(locale.dateFormat(QLocale::ShortFormat))),
      m_longTime(timeFromQt(locale.timeFormat(QLocale::LongFormat))),
      m_dateSeparator(firstSeparator(locale.dateFormat(QLocale::ShortFormat), '/')),
      m_timeSeparator(firstSeparator(locale.timeFormat(QLocale::ShortFormat), ':')),
      m_decimalPoint(locale.decimalPoint()), m_groupSeparator(locale.groupSeparator()),
      m_negativeSign(locale.negativeSign())
{
    // Four-digit years: a report is read for years.
    if (!m_shortDate.contains(QLatin1String("yyyy")))
        m_shortDate.replace(QLatin1String("yy"), QLatin1String("yyyy"));
}

QString ValueFormatter::format(const QVariant &value, const QString &format) const
{
    // A missing value prints as nothing, whatever the format, so it can be told from a zero.
    if (!value.isValid() || value.isNull())
        return QString();
    switch (value.typeId()) {
    case QMetaType::QDate:
        // A bare date becomes the start of its day, so that one routine serves both types and
        // dateTimeText can leave the time out.
        return formatDateTime(value.toDate().startOfDay(), format);
    case QMetaType::QDateTime:
        return formatDateTime(value.toDateTime(), format);
    default:
        break;
    }
    switch (numberKind(value)) {
    case NumberKind::Whole:
        // Without a format a whole number keeps its own digits and never passes through a double,
        // which is exact only up to 2^53.
        if (format.isEmpty())
            return data::wholeDigits(value);
        return formatNumber(data::numberValue(value), format);
    case NumberKind::Fraction:
        return formatNumber(data::numberValue(value), format);
    case NumberKind::None:
        break;
    }
    return value.toString();
}

// The text of a number without a format, or of one that is not finite. Fifteen significant digits
// hide binary noise, so 0.1 + 0.2 prints as 0.3 with the locale's decimal mark. No thousands
// separators are added.
QString ValueFormatter::plainNumber(double value) const
{
    QString text = QString::number(value, 'g', 15);
    text.replace(QLatin1Char('.'), m_decimalPoint);
    return text;
}

// Returns the parsed format, parsing it at first use; this const method therefore writes to
// m_numberFormats. The reference points into the hash, and a later insertion may move the entries,
// so use it before asking for another format.
const ValueFormatter::NumberFormat &ValueFormatter::numberFormat(const QString &format) const
{
    if (const auto found = m_numberFormats.constFind(format); found != m_numberFormats.cend())
        return *found;
    NumberFormat compiled;
    const QStringList sections = splitSections(format);
    // Sections after the third are ignored. The count is at least 1, so sections[0] can be read
    // without a test.
    compiled.count = int(std::min<qsizetype>(sections.size(), 3));
    for (int s = 0; s < compiled.count; ++s) {
        const QString &section = sections[s];
        NumberSection &out = compiled.sections[s];
        // An empty section counts as not given: with "0.00;;" a negative number falls back to the
        // first section and gets a minus sign.
        out.given = !section.isEmpty();
        out.zeroDecimals = decimalsOf(section);
        // Literal text before the first and after the last digit placeholder.
        int first = -1, last = -1;
        QChar quote;
        for (int i = 0; i < section.size(); ++i) {
            const QChar c = section[i];
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
                // Quoted characters are no placeholders: in "'No. 0' 0" only the last zero is a
                // digit.
                continue;
            }
            if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
                quote = c;
            } else if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
                if (first < 0)
                    first = i;
                last = i;
            }
        }
        // A section without placeholders is literal text, such as a zero section that prints just
        // a dash.
        if (first < 0) {
            out.prefix = unquote(section);
            continue;
        }
        out.hasDigits = true;
        out.prefix = unquote(section.left(first));
        out.suffix = unquote(section.mid(last + 1));
        const QString body = section.mid(first, last - first + 1);
        const int point = int(body.indexOf(QLatin1Char('.')));
        const QString intPart = point < 0 ? body : body.left(point);
        const QString fracPart = point < 0 ? QString() : body.mid(point + 1);
        // Worked example: "#,0.0##" has the integer part "#,0" and the fraction "0##", which gives
        // thousands = true, minInt = 1, maxDec = 3 and minDec = 1. So 1234.5 keeps one decimal and
        // 1234.5678 is rounded to three.
        out.thousands = intPart.contains(QLatin1Char(','));
        out.minInt = int(intPart.count(QLatin1Char('0')));
        out.maxDec = int(fracPart.count(QLatin1Char('0')) + fracPart.count(QLatin1Char('#')));
        out.minDec = int(fracPart.count(QLatin1Char('0')));
    }
    return *m_numberFormats.insert(format, compiled);
}

// Picks the section and decides who writes the minus. With "#,0.000;-#,0.000", -0.0004 rounds to 0
// and goes to the first section as a zero, while -0.0005 rounds to 0.001 and goes to the second.
QString ValueFormatter::formatNumber(double value, const QString &format) const
{
    if (format.isEmpty() || !std::isfinite(value))
        return plainNumber(value);

    // The first section's decimals decide the zero test for negative numbers as well.
    const NumberFormat &f = numberFormat(format);
    // A value that prints as zero prints as a zero, never as "-0,000".
    if (roundedMagnitude(std::abs(value), f.sections[0].zeroDecimals) == 0) {
        if (f.count > 2 && f.sections[2].given)
            return formatSection(0, f.sections[2], false);
        return formatSection(0, f.sections[0], false);
    }
    // A negative section brings its own sign or brackets as literal text, so no minus is added to
    // it.
    if (value < 0 && f.count > 1 && f.sections[1].given)
        return formatSection(-value, f.sections[1], false);
    return formatSection(std::abs(value), f.sections[0], value < 0);
}

// Writes a non-negative magnitude through one section. For 1234.5 and "#,0.000" the units are
// 1234500, split from the right into "1234" and "500", and then joined with the locale's marks.
QString ValueFormatter::formatSection(double magnitude, const NumberSection &section,
                                      bool writeMinus) const
{
    if (!section.hasDigits)
        return section.prefix;
    const int maxDec = section.maxDec;
    // Whole units of the last decimal, written as integer digits: exact, and
    // far cheaper than a floating-point conversion for every row.
    const double units = roundedUnits(magnitude, maxDec);
    // Below 9e15 the double holds each integer exactly and fits a qint64; larger values take the
    // slower conversion, which cannot overflow.
    QString digits = units < 9e15 ? QString::number(qint64(units)) : QString::number(units, 'f', 0);
    // Pads so that at least one integer digit remains after the split: 0.05 with two decimals is 5
    // units, "5" becomes "005", hence "0" and "05".
    if (maxDec > 0 && digits.size() <= maxDec)
        digits = QString(maxDec + 1 - digits.size(), QLatin1Char('0')) + digits;
    QStringView whole = digits, fraction;
    if (maxDec > 0) {
        whole = QStringView(digits).left(digits.size() - maxDec);
        fraction = QStringView(digits).right(maxDec);
        // Removes trailing zeros only down to the required decimals: "500" with minDec 1 becomes
        // "5".
        while (fraction.size() > section.minDec && fraction.endsWith(QLatin1Char('0')))
            fraction.chop(1);
    }
    // An integer part made of "#" alone shows no zero: "#.00" prints 0.5 as the decimal mark and
    // "50".
    if (whole == QLatin1String("0") && section.minInt == 0)
        whole = {};

    // Zeros up to the digits the format asks for, and a separator before
    // each group of three from the right.
    const qsizetype width = std::max<qsizetype>(whole.size(), section.minInt);
    const qsizetype zeros = width - whole.size();
    QString out;
    out.reserve(section.prefix.size() + m_negativeSign.size() +
                width * (1 + m_groupSeparator.size()) + m_decimalPoint.size() + fraction.size() +
                section.suffix.size());
    out += section.prefix;
    // The minus follows the prefix, so a currency text comes before the sign.
    if (writeMinus)
        out += m_negativeSign;
    for (qsizetype k = 0; k < width; ++k) {
        // Counts the digits still to come, padding zeros included: with width 4 a separator goes
        // in before k = 1. The test k > 0 keeps it from leading a number of three or six digits.
        if (section.thousands && k > 0 && (width - k) % 3 == 0)
            out += m_groupSeparator;
        out += k < zeros ? QLatin1Char('0') : whole[k - zeros];
    }
    if (!fraction.isEmpty()) {
        out += m_decimalPoint;
        out += fraction;
    }
    out += section.suffix;
    return out;
}

// Reads the format from left to right, ignoring the case of its letters. Each branch leaves in n
// the length it used, or moves i itself and continues. Unknown characters are copied as written.
QString ValueFormatter::formatDateTime(const QDateTime &value, const QString &format) const
{
    if (format.isEmpty())
        return dateTimeText(value);
    const QDate d = value.date();
    const QTime t = value.time();
    // An AM/PM marker anywhere makes the hours run from 1 to 12.
    const QString lower = format.toLower();
    const bool twelveHours = lower.contains(QLatin1String("ampm")) ||
                             lower.contains(QLatin1String("am/pm")) ||
                             lower.contains(QLatin1String("a/p"));
    // Hour 0 prints as 12 and hour 13 as 1; noon stays 12.
    const int hour = twelveHours ? (t.hour() % 12 == 0 ? 12 : t.hour() % 12) : t.hour();
    const bool morning = t.hour() < 12;
    QString out;
    bool afterHour = false;
    int i = 0;
    // Counts how often the letter repeats from i on; that length selects the form, such as "d",
    // "dd", "ddd" or "dddd".
    auto run = [&](QChar c) {
        int n = 0;
        while (i + n < format.size() && format[i + n].toLower() == c)
            ++n;
        return n;
    };
    while (i < format.size()) {
        const QChar c = format[i].toLower();
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            // Only the same mark closes the quote. Without one, the rest of the format is literal
            // and the loop ends.
            const int end = int(format.indexOf(format[i], i + 1));
            out += format.mid(i + 1, end < 0 ? -1 : end - i - 1);
            i = end < 0 ? int(format.size()) : end + 1;
            continue;
        }
        int n = 1;
        // The markers must be tested before the single letters, or the "m" in them would print a
        // month or the minutes and the "/" a date separator.
        if (lower.mid(i, 4) == QLatin1String("ampm")) {
            out += morning ? m_locale.amText() : m_locale.pmText();
            i += 4;
            continue;
        }
        if (lower.mid(i, 5) == QLatin1String("am/pm")) {
            // The marker in the letters' case as written.
            out += morning ? format.mid(i, 2) : format.mid(i + 3, 2);
            i += 5;
            continue;
        }
        if (lower.mid(i, 3) == QLatin1String("a/p")) {
            out += morning ? format[i] : format[i + 2];
            i += 3;
            continue;
        }
        if (c == QLatin1Char('d')) {
            n = run(c);
            if (n == 1)
                out += QString::number(d.day());
            else if (n == 2)
                out += QStringLiteral("%1").arg(d.day(), 2, 10, QLatin1Char('0'));
            else if (n == 3)
                out += m_locale.dayName(d.dayOfWeek(), QLocale::ShortFormat);
            else
                out += m_locale.dayName(d.dayOfWeek(), QLocale::LongFormat);
        } else if (c == QLatin1Char('m')) {
            // After an hour, a run of one or two "m" means minutes; otherwise, or when longer, it
            // is the month. The flag is cleared after the run, so "hh:mm dd/mm" prints minutes
            // first and then the month.
            n = run(c);
            if (afterHour && n <= 2)
                out += n == 1 ? QString::number(t.minute())
                              : QStringLiteral("%1").arg(t.minute(), 2, 10, QLatin1Char('0'));
            else if (n == 1)
                out += QString::number(d.month());
            else if (n == 2)
                out += QStringLiteral("%1").arg(d.month(), 2, 10, QLatin1Char('0'));
            else if (n == 3)
                out += m_locale.monthName(d.month(), QLocale::ShortFormat);
            else
                out += m_locale.monthName(d.month(), QLocale::LongFormat);
            afterHour = false;
        } else if (c == QLatin1Char('y')) {
            // One or two letters give the year's last two digits, so 2005 prints as "05"; three or
            // more give the full year.
            n = run(c);
            out += n <= 2 ? QStringLiteral("%1").arg(d.year() % 100, 2, 10, QLatin1Char('0'))
                          : QString::number(d.year());
        } else if (c == QLatin1Char('h')) {
            n = run(c);
            out += n == 1 ? QString::number(hour)
                          : QStringLiteral("%1").arg(hour, 2, 10, QLatin1Char('0'));
            afterHour = true;
            i += n;
            continue;
        } else if (c == QLatin1Char('n')) {
            n = run(c);
            out += n == 1 ? QString::number(t.minute())
                          : QStringLiteral("%1").arg(t.minute(), 2, 10, QLatin1Char('0'));
        } else if (c == QLatin1Char('s')) {
            n = run(c);
            out += n == 1 ? QString::number(t.second())
                          : QStringLiteral("%1").arg(t.second(), 2, 10, QLatin1Char('0'));
        } else if (c == QLatin1Char('z')) {
            // A single "z" prints milliseconds unpadded, so 7 stays "7"; a longer run gives "007".
            n = run(c);
            out += n == 1 ? QString::number(t.msec())
                          : QStringLiteral("%1").arg(t.msec(), 3, 10, QLatin1Char('0'));
        } else if (c == QLatin1Char('/')) {
            out += m_dateSeparator;
        } else if (c == QLatin1Char(':')) {
            out += m_timeSeparator;
        } else {
            out += format[i];
        }
        i += n;
    }
    return out;
}

// Also serves formatDateTime when that gets no format, and calls it back with the stored patterns.
// The test for midnight is exact to the millisecond.
QString ValueFormatter::dateTimeText(const QDateTime &value) const
{
    const QString date = formatDateTime(value, m_shortDate);
    if (value.time() == QTime(0, 0))
        return date;
    return date + QLatin1Char(' ') + formatDateTime(value, m_longTime);
}

} // namespace report
