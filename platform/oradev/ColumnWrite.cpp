/*
 * Converts a value on its way into a column, through the SQL function oradev_put. putFn looks up
 * the column's declared type in the session, ruleFor parses it into a ColumnRule that SQLite keeps
 * between rows, and the rule's kind picks the conversion. Date texts are parsed by
 * textToStoredDate into the one stored form. Failures are thrown as OraError and caught in putFn,
 * which reports them as the statement's error.
 */
#include "Number.h"
#include "Session.h"
#include "SqlFunctions.h"

#include <QRegularExpression>
#include <memory>
#include <sqlite3.h>

// A value written to a column becomes what the column's Oracle type holds:
// NUMBER(p,s) rounded to its scale, a text read as a number or a date by the
// session's NLS settings, a VARCHAR2 no longer than its length.
namespace oradev {

namespace {

// What ruleFor learned from a declared type. Kind::Other is the default and lets a value through
// unchanged, so a type that ruleFor does not know is never rejected.
struct ColumnRule
{
    enum class Kind
    {
        Other,
        Number,
        Date,
        Text
    } kind = Kind::Other;
    int precision = 0; // NUMBER: 0 for none; texts: the length
    // Empty for a NUMBER without a size, which is then not rounded; that differs from 0, which
    // rounds to whole numbers.
    std::optional<int> scale;
    bool characters = false; // a text's length counts characters, not bytes
    QString quotedName;      // "SCHEMA"."TABLE"."COLUMN", for ORA-12899
};

// "NUMBER(10,2)" gives precision 10 and scale 2, "NUMBER" gives precision 0 and no scale, and
// "VARCHAR2(20 CHAR)" gives length 20 counted in characters. A declaration the pattern does not
// match stays Kind::Other.
ColumnRule ruleFor(const QString &table, const QString &column, const QString &declared)
{
    static const QRegularExpression re(
        QStringLiteral(
            "^\\s*([A-Z0-9_ "
            "]+?)\\s*(?:\\(\\s*(\\d+)\\s*(BYTE|CHAR)?\\s*(?:,\\s*(-?\\d+)\\s*)?\\))?\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    ColumnRule r;
    // Split at the first dot only: "APP.ORDERS" gives schema APP and table ORDERS.
    const QString schema = table.section(QLatin1Char('.'), 0, 0);
    const QString name = table.section(QLatin1Char('.'), 1);
    r.quotedName = QStringLiteral("\"%1\".\"%2\".\"%3\"").arg(schema, name, column);
    const auto m = re.match(declared);
    if (!m.hasMatch())
        return r;
    const QString base = m.captured(1).toUpper();
    const bool sized = m.capturedLength(2) > 0;
    if (base == QLatin1String("NUMBER") || base == QLatin1String("NUMERIC") ||
        base == QLatin1String("DECIMAL")) {
        r.kind = ColumnRule::Kind::Number;
        if (sized) {
            r.precision = m.captured(2).toInt();
            // NUMBER(5) means NUMBER(5,0). The scale may be negative: NUMBER(3,-2) leaves room for
            // 3 - (-2) = 5 integer digits in putFn's check.
            r.scale = m.capturedLength(4) > 0 ? m.captured(4).toInt() : 0;
        }
    } else if (base == QLatin1String("INTEGER") || base == QLatin1String("INT") ||
               base == QLatin1String("SMALLINT")) {
        r.kind = ColumnRule::Kind::Number;
        r.precision = 38;
        r.scale = 0;
    } else if (base == QLatin1String("DATE")) {
        r.kind = ColumnRule::Kind::Date;
    } else if (base == QLatin1String("VARCHAR2") || base == QLatin1String("VARCHAR") ||
               base == QLatin1String("NVARCHAR2") || base == QLatin1String("CHAR") ||
               base == QLatin1String("NCHAR")) {
        r.kind = ColumnRule::Kind::Text;
        // A text type declared without a length holds one.
        r.precision = sized ? m.captured(2).toInt() : 1;
        // The N types count characters whatever the declaration says; the others do so only when
        // it says CHAR, and count UTF-8 bytes otherwise.
        r.characters = base.startsWith(u'N') || m.captured(3).toUpper() == QLatin1String("CHAR");
    }
    return r;
}

QString textOf(sqlite3_value *v)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(v)),
                             sqlite3_value_bytes(v));
}

// 'YYYY-MM-DD HH:MM:SS', as dates are stored, when the text is one.
bool isStoredDate(const QString &text)
{
    static const QRegularExpression stored(
        QStringLiteral("^\\d{4}-\\d{2}-\\d{2}( \\d{2}:\\d{2}:\\d{2})?$"));
    if (!stored.match(text).hasMatch())
        return false;
    // The pattern checks only the shape. "2023-02-30" matches it and is turned down here because
    // there is no such day.
    const QDate d = QDate::fromString(text.left(10), Qt::ISODate);
    return d.isValid() &&
           (text.size() == 10 || QTime::fromString(text.mid(11), Qt::ISODate).isValid());
}

} // namespace

// Oracle's TO_DATE with a format of the elements dateToText writes: fewer
// digits than an element's width are taken, and any punctuation matches
// any other, as Oracle allows.
QString textToStoredDate(const QString &text, const QString &format, int currentYear)
{
    static const char *months[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                   "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    // Format and text are both put in upper case, so "mar" matches MAR and a lower-case format
    // works too.
    const QString f = format.toUpper();
    const QString t = text.trimmed().toUpper();
    // Parts the format does not mention keep these values: the text "2024" read by YYYY gives
    // 2024-01-01 00:00:00.
    int year = currentYear, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    bool pm = false, twelveHour = false;
    // i walks the format and at walks the text; they move separately because an element and its
    // digits may differ in length.
    qsizetype i = 0, at = 0;
    const auto fail = [](int code, const char *message) {
        throw OraError(code, QString::fromLatin1(message));
    };
    // Stops at the first character that is not a digit, so "7/3/2024" read by DD/MM/YYYY gives day
    // 7 and month 3. Text that has run out raises 1840, a character that is no digit 1858.
    const auto number = [&](int width) {
        if (at >= t.size())
            fail(1840, "input value not long enough for date format");
        int value = 0, digits = 0;
        while (digits < width && at < t.size() && t.at(at).isDigit()) {
            value = value * 10 + t.at(at).digitValue();
            ++at;
            ++digits;
        }
        if (digits == 0)
            fail(1858, "a non-numeric character was found where a numeric was expected");
        return value;
    };
    while (i < f.size()) {
        // Consumes the token if the format has it at i. Longer tokens must be tried before those
        // they start with: with YY ahead of YYYY, a four-digit year would be read as two years of
        // two digits.
        const auto take = [&](const char *token) {
            const QLatin1String tok(token);
            if (QStringView(f).mid(i, tok.size()) == tok) {
                i += tok.size();
                return true;
            }
            return false;
        };
        if (take("YYYY") || take("RRRR")) {
            year = number(4);
        } else if (take("RR")) {
            const int y = number(2);
            // The pivot is fixed and does not depend on the current year: 49 gives 2049 and 50
            // gives 1950.
            year = y < 50 ? 2000 + y : 1900 + y;
        } else if (take("YY")) {
            // Keeps the current century whatever the digits are: with current year 2024, "99"
            // gives 2000 + 99 = 2099.
            year = currentYear / 100 * 100 + number(2);
        } else if (take("MON")) {
            const QString name = t.mid(at, 3);
            month = 0;
            for (int k = 0; k < 12; ++k) {
                if (name == QLatin1String(months[k]))
                    month = k + 1;
            }
            if (month == 0)
                fail(1843, "not a valid month");
            at += 3;
        } else if (take("MM")) {
            month = number(2);
        } else if (take("DD")) {
            day = number(2);
        } else if (take("HH24")) {
            hour = number(2);
        } else if (take("HH12") || take("HH")) {
            hour = number(2);
            twelveHour = true;
        } else if (take("MI")) {
            minute = number(2);
        } else if (take("SS")) {
            second = number(2);
        } else if (take("AM") || take("PM")) {
            // Either element accepts either marker. The marker is only noted here, since it may
            // stand before the hour in the format.
            const QString marker = t.mid(at, 2);
            if (marker != QLatin1String("AM") && marker != QLatin1String("PM"))
                fail(1855, "AM/A.M. or PM/P.M. required");
            pm = marker == QLatin1String("PM");
            at += 2;
        } else {
            // Everything that is no element is a literal. A space counts as punctuation too, so
            // "2024/03/07" fits YYYY-MM-DD.
            const QChar expected = f.at(i++);
            // "2024-03-07" read by "YYYY-MM-DD HH24:MI:SS" ends at the space and keeps midnight,
            // while "2024-03-" runs out at DD itself and raises 1840.
            if (at >= t.size())
                break; // Oracle lets trailing punctuation and time go unwritten
            const QChar got = t.at(at);
            const bool bothPunctuation = !expected.isLetterOrNumber() && !got.isLetterOrNumber();
            if (got != expected && !bothPunctuation)
                fail(1861, "literal does not match format string");
            ++at;
        }
    }
    if (at < t.size())
        fail(1830, "date format picture ends before converting entire input string");
    if (twelveHour) {
        if (hour < 1 || hour > 12)
            fail(1849, "hour must be between 1 and 12");
        // The remainder turns 12 into 0 before the marker counts: 12 AM is 0, 12 PM is 12 and 3 PM
        // is 15. With HH24 the marker does not shift the hour.
        hour = hour % 12 + (pm ? 12 : 0);
    }
    if (month < 1 || month > 12)
        fail(1843, "not a valid month");
    if (year < 1 || year > 9999)
        fail(1841, "(full) year must be between -4713 and +9999, and not be 0");
    // The first of the month is a valid date once month and year have passed the checks above, so
    // it can tell the month's length: 28 for February 2023, which makes day 30 fail with 1847.
    const QDate date(year, month, 1);
    if (day < 1 || day > date.daysInMonth())
        fail(1847, "day of month must be between 1 and last day of month");
    if (hour > 23)
        fail(1850, "hour must be between 0 and 23");
    if (minute > 59)
        fail(1851, "minutes must be between 0 and 59");
    if (second > 59)
        fail(1852, "seconds must be between 0 and 59");
    // UTC has no daylight-saving gaps, so each time of day comes out as it was read.
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second), Qt::UTC)
        .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

namespace {

void deleteRule(void *rule)
{
    delete static_cast<ColumnRule *>(rule);
}

// oradev_put(value, 'SCHEMA.TABLE', column name or position, known type):
// the known type is 1 for a value the statement's text shows to be a text,
// 2 for a date, 0 when only the value can tell (a bind, a column).
void putFn(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    Session &session = *static_cast<Session *>(sqlite3_user_data(ctx));
    // An exception must not unwind through SQLite's C frames, so OraError is caught inside this
    // function.
    try {
        // The table and column are constants of the statement: SQLite keeps
        // the rule beside them for the rest of its run.
        auto *rule = static_cast<ColumnRule *>(sqlite3_get_auxdata(ctx, 2));
        std::unique_ptr<ColumnRule> unkept;
        if (!rule) {
            const QString table = textOf(argv[1]);
            const QList<ColumnDefinition> &columns = session.columnsOf(table);
            const ColumnDefinition *column = nullptr;
            if (sqlite3_value_type(argv[2]) == SQLITE_INTEGER) {
                // Positions count from 1; one outside the table's columns raises 913.
                const qsizetype position = sqlite3_value_int64(argv[2]);
                if (position >= 1 && position <= columns.size())
                    column = &columns.at(position - 1);
                else
                    throw OraError(913, QStringLiteral("too many values"));
            } else {
                const QString name = textOf(argv[2]);
                for (const ColumnDefinition &c : columns) {
                    if (c.name.compare(name, Qt::CaseInsensitive) == 0)
                        column = &c;
                }
                if (!column)
                    throw OraError(904, QStringLiteral("\"%1\": invalid identifier").arg(name));
            }
            auto made = std::make_unique<ColumnRule>(ruleFor(table, column->name, column->type));
            // SQLite owns the rule from here and may drop it at once, for instance when memory is
            // short. The pointer is therefore asked for again instead of being used after release.
            sqlite3_set_auxdata(ctx, 2, made.release(), deleteRule);
            rule = static_cast<ColumnRule *>(sqlite3_get_auxdata(ctx, 2));
            if (!rule) {
                // The rule was not kept, so a second one serves this call alone and goes with
                // unkept at its end.
                unkept = std::make_unique<ColumnRule>(ruleFor(table, column->name, column->type));
                rule = unkept.get();
            }
        }
        sqlite3_value *value = argv[0];
        const int type = sqlite3_value_type(value);
        const int known = sqlite3_value_int(argv[3]);
        // A null fits each kind of column and skips the checks below.
        if (type == SQLITE_NULL) {
            sqlite3_result_null(ctx);
            return;
        }
        switch (rule->kind) {
        case ColumnRule::Kind::Number: {
            if (known == 2)
                throw OraError(932,
                               QStringLiteral("inconsistent datatypes: expected NUMBER got DATE"));
            Number n = *Number::fromValue(value, session.textRules());
            // Rounding comes before the size check because it can add a digit. In NUMBER(4,2),
            // 99.994 becomes 99.99 and fits, while 99.996 becomes 100.00, whose three integer
            // digits exceed 4 - 2.
            if (rule->scale)
                n = n.rounded(*rule->scale);
            if (rule->precision > 0 &&
                n.integerDigits() > rule->precision - rule->scale.value_or(0))
                throw OraError(1438, QStringLiteral("value larger than specified precision "
                                                    "allowed for this column"));
            n.setResult(ctx);
            return;
        }
        case ColumnRule::Kind::Date: {
            if (type != SQLITE_TEXT)
                throw OraError(932,
                               QStringLiteral("inconsistent datatypes: expected DATE got NUMBER"));
            // A text literal (known type 1) is read by the session's date format even when it
            // looks like a stored date. Otherwise a value such as "2024-03-07" is taken as stored
            // and gets " 00:00:00".
            const QString text = textOf(value);
            // A bind or a column brings a date as the driver stores it.
            const QString stored =
                known != 1 && isStoredDate(text)
                    ? (text.size() == 10 ? text + QStringLiteral(" 00:00:00") : text)
                    : textToStoredDate(text, session.dateFormat(), session.now().date().year());
            const QByteArray utf8 = stored.toUtf8();
            // SQLITE_TRANSIENT makes SQLite copy the bytes, which are freed when this block ends.
            sqlite3_result_text(ctx, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
            return;
        }
        case ColumnRule::Kind::Text: {
            // A date is written out in the session's date format. A BLOB is accepted only when it
            // holds a number of the driver's arithmetic, which is written as text like other
            // numbers.
            QString text;
            if (type == SQLITE_TEXT && known == 2)
                text = dateToText(
                    QDateTime(QDate::fromString(textOf(value).left(10), Qt::ISODate),
                              QTime::fromString(textOf(value).mid(11, 8), Qt::ISODate), Qt::UTC),
                    session.dateFormat());
            else if (type == SQLITE_TEXT)
                text = textOf(value);
            else if (type == SQLITE_BLOB &&
                     !Number::fromBlob(sqlite3_value_blob(value), sqlite3_value_bytes(value)))
                throw OraError(932,
                               QStringLiteral("inconsistent datatypes: expected CHAR got BINARY"));
            else
                text =
                    Number::fromValue(value, session.textRules())->text(session.decimalCharacter());
            // "é" is one character but two bytes in UTF-8, so it fits VARCHAR2(1 CHAR) and not
            // VARCHAR2(1).
            const qsizetype length = rule->characters ? text.size() : text.toUtf8().size();
            if (length > rule->precision)
                throw OraError(12899, QStringLiteral("value too large for column %1 (actual: %2, "
                                                     "maximum: %3)")
                                          .arg(rule->quotedName)
                                          .arg(length)
                                          .arg(rule->precision));
            const QByteArray utf8 = text.toUtf8();
            sqlite3_result_text(ctx, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
            return;
        }
        case ColumnRule::Kind::Other:
            sqlite3_result_value(ctx, value);
            return;
        }
    } catch (const OraError &e) {
        resultError(ctx, e);
    }
}

} // namespace

// The rows are static, so the returned span stays valid for the life of the program.
std::span<const SqlFunction> columnWriteFunctions()
{
    // oradev_put(value, type, precision, scale): a value as the column it is
    // written to holds it.
    static const SqlFunction rows[] = {{"oradev_put", 4, putFn, Needs::Session, false, true}};
    return rows;
}

} // namespace oradev
