/*
 * Moves values across the SQLite boundary and writes numbers and dates as Oracle text. On the way
 * in, bindValue picks a storage class from the QVariant's type; on the way out, columnValue hands
 * the column to toVariant, which goes by the storage class of the value itself. Dates are bound as
 * text in one fixed layout and therefore come back as plain text. Empty texts and empty byte
 * arrays are bound as NULL.
 */
#include "Session.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>
#include <sqlite3.h>

// Values between Qt and SQLite as Oracle would pass them: binding, reading,
// and Oracle's implicit conversions to text.
namespace oradev {

// The text and blob pointers belong to SQLite, so the bytes are copied into the QVariant. SQL NULL
// takes the default branch and becomes an invalid QVariant.
QVariant toVariant(sqlite3_value *v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_value_int64(v)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_value_double(v));
    case SQLITE_TEXT:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(v)),
                                          sqlite3_value_bytes(v)));
    case SQLITE_BLOB:
        return QVariant(
            QByteArray(static_cast<const char *>(sqlite3_value_blob(v)), sqlite3_value_bytes(v)));
    default:
        return QVariant();
    }
}

QString numberToText(double value, QChar decimalCharacter)
{
    if (std::isnan(value) || std::isinf(value))
        return value > 0 ? QStringLiteral("~") : QStringLiteral("-~");
    // Whole numbers below 1e15 fit a qint64 exactly and skip the exponent handling; negative zero
    // comes out as "0" here.
    if (value == std::trunc(value) && std::fabs(value) < 1e15)
        return QString::number(qint64(value));
    // Oracle writes at most 40 significant characters and drops the leading
    // zero of a fraction: 0.5 is ".5".
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    // The shortest form may use an exponent even for moderate sizes. 1e15 is rewritten with 40
    // decimals, loses its zeros back to the point and then the point itself, leaving
    // "1000000000000000"; the point is what stops the loop from eating the zeros of the whole
    // part.
    if (text.contains(QLatin1Char('e'))) {
        const double magnitude = std::fabs(value);
        if (magnitude >= 1e-30 && magnitude < 1e40) {
            text = QString::number(value, 'f', 40);
            while (text.endsWith(QLatin1Char('0')))
                text.chop(1);
            if (text.endsWith(QLatin1Char('.')))
                text.chop(1);
        } else {
            // Outside that range the exponent stays and the zeros before it go: 1.5e40 becomes
            // "1.5E+40".
            text = QString::number(value, 'E', 15)
                       .replace(QRegularExpression(QStringLiteral("0+E")), QStringLiteral("E"));
        }
    }
    if (text.startsWith(QLatin1String("0.")))
        text.remove(0, 1);
    else if (text.startsWith(QLatin1String("-0.")))
        text.remove(1, 1);
    // Comes last because the tests above look for a point. With a comma as decimal character,
    // -0.25 passes through "-.25" to "-,25".
    text.replace(QLatin1Char('.'), decimalCharacter);
    return text;
}

// Walks the format from left to right, replacing each known element and copying any other
// character. The format is upper-cased first, so copied letters come out in upper case too. For 5
// March 2024, "DD-MON-RR" gives "05-MAR-24". The value must hold a valid date, since its month
// indexes the table of names.
QString dateToText(const QDateTime &value, const QString &format)
{
    static const char *months[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                   "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    QString out;
    const QString f = format.toUpper();
    for (qsizetype i = 0; i < f.size();) {
        // Moves i only on a match, so a failed try leaves the position for the next one. Longer
        // elements must be tried before their own prefixes: with YY first, YYYY would print 2024
        // as "2424", and HH would leave the 24 of HH24 behind as text.
        auto take = [&](const char *token) {
            const QLatin1String t(token);
            if (f.mid(i, t.size()) == t) {
                i += t.size();
                return true;
            }
            return false;
        };
        const QDate d = value.date();
        const QTime t = value.time();
        if (take("YYYY") || take("RRRR"))
            out += QString::number(d.year()).rightJustified(4, QLatin1Char('0'));
        else if (take("YY") || take("RR"))
            out += QString::number(d.year() % 100).rightJustified(2, QLatin1Char('0'));
        else if (take("MON"))
            out += QLatin1String(months[d.month() - 1]);
        else if (take("MM"))
            out += QString::number(d.month()).rightJustified(2, QLatin1Char('0'));
        else if (take("DD"))
            out += QString::number(d.day()).rightJustified(2, QLatin1Char('0'));
        else if (take("HH24"))
            out += QString::number(t.hour()).rightJustified(2, QLatin1Char('0'));
        else if (take("HH"))
            out += QString::number(t.hour() % 12 == 0 ? 12 : t.hour() % 12)
                       .rightJustified(2, QLatin1Char('0'));
        else if (take("MI"))
            out += QString::number(t.minute()).rightJustified(2, QLatin1Char('0'));
        else if (take("SS"))
            out += QString::number(t.second()).rightJustified(2, QLatin1Char('0'));
        else
            out += f.at(i++);
    }
    return out;
}

// The index follows SQLite's numbering of parameters, which starts at 1. The result codes of the
// bind calls are not passed on to the caller.
void bindValue(sqlite3_stmt *stmt, int index, const QVariant &value)
{
    if (value.isNull() || !value.isValid()) {
        sqlite3_bind_null(stmt, index);
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Char:
        sqlite3_bind_int64(stmt, index, value.toLongLong());
        return;
    // An unsigned 64-bit value can exceed SQLite's signed integers, so it is bound as a double,
    // which holds whole numbers exactly only up to 2^53.
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        sqlite3_bind_double(stmt, index, value.toDouble());
        return;
    // The text made here goes through bindValue again and ends in the text branch. An invalid date
    // formats as an empty text and is therefore bound as NULL.
    case QMetaType::QDate:
        // A day is its midnight on the wall clock, whatever the local zone
        // makes of that moment.
        bindValue(stmt, index, value.toDate().toString(QStringLiteral("yyyy-MM-dd 00:00:00")));
        return;
    // Writes the clock fields as the value holds them, without zone conversion, and drops
    // fractions of a second.
    case QMetaType::QDateTime:
        bindValue(stmt, index, value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        return;
    case QMetaType::QByteArray: {
        const QByteArray b = value.toByteArray();
        if (b.isEmpty())
            sqlite3_bind_null(stmt, index);
        else
            sqlite3_bind_blob(stmt, index, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        return;
    }
    case QMetaType::QString:
    case QMetaType::QChar:
        break;
    default: {
        // Types of our own (an exact decimal) travel as their number when they have one.
        bool ok = false;
        const QString text = value.toString();
        // The integer is tried first so that whole numbers keep all their digits: "42" is bound as
        // an integer, "12.50" fails that test and is bound as the double 12.5. Text that is no
        // number falls through to the text binding below.
        const qlonglong asInt = text.toLongLong(&ok);
        if (ok) {
            sqlite3_bind_int64(stmt, index, asInt);
            return;
        }
        const double asDouble = text.toDouble(&ok);
        if (ok) {
            sqlite3_bind_double(stmt, index, asDouble);
            return;
        }
        break;
    }
    }
    const QByteArray text = value.toString().toUtf8();
    if (text.isEmpty())
        sqlite3_bind_null(stmt, index); // Oracle stores no empty texts
    else
        sqlite3_bind_text(stmt, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
}

// Columns count from 0, unlike the parameter index of bindValue. The statement must be standing on
// a row.
QVariant columnValue(sqlite3_stmt *stmt, int column)
{
    return toVariant(sqlite3_column_value(stmt, column));
}

} // namespace oradev
