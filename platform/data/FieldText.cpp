/*
 * Turns a field value into the text a user reads. Numbers follow the default locale without group
 * separators, and dates follow one format shared by the whole process, which setShortDateFormat
 * replaces. Field's date parsing uses the same formats, so displayed text can be read back.
 */
#include "FieldText.h"
#include "Decimal.h"
#include "NumberKind.h"

#include <QDateTime>
#include <QLocale>
#include <cmath>

namespace data {

namespace {

QString &dateFormat()
{
    static QString format = QStringLiteral("dd/MM/yyyy");
    return format;
}

QLocale numberLocale()
{
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    return locale;
}

QString doubleText(double d, const QLocale &locale)
{
    // Plain digits across the range an operator reads; the exponent form
    // only where plain digits would mislead (1e20, 1e-9).
    const double magnitude = std::fabs(d);
    if (d == 0 || (magnitude >= 1e-5 && magnitude < 1e15))
        return locale.toString(d, 'f', QLocale::FloatingPointShortest);
    return locale.toString(d, 'g', QLocale::FloatingPointShortest);
}

QString decimalText(const Decimal &d, const QLocale &locale)
{
    // Trailing fraction zeros are dropped for display: 1.50 shows as "1,5" where the locale's
    // decimal sign is a comma.
    QString text = d.normalized().toString();
    text.replace(QLatin1Char('.'), locale.decimalPoint());
    if (text.startsWith(QLatin1Char('-')))
        text.replace(0, 1, locale.negativeSign());
    return text;
}

} // namespace

void setShortDateFormat(const QString &format)
{
    dateFormat() = format;
}

QString shortDateFormat()
{
    return dateFormat();
}

QString longTimeFormat()
{
    return QStringLiteral("HH:mm:ss");
}

QString fieldText(const QVariant &value, FieldType type)
{
    if (!value.isValid() || value.isNull())
        return QString();
    const QLocale locale = numberLocale();
    if (value.metaType() == QMetaType::fromType<Decimal>())
        return decimalText(value.value<Decimal>(), locale);
    switch (numberKind(value)) {
    case NumberKind::Fraction:
        return doubleText(value.toDouble(), locale);
    case NumberKind::Whole:
        // Unsigned 64-bit values are read as such, since those above the signed maximum would not
        // survive toLongLong.
        if (value.typeId() == QMetaType::ULongLong || value.typeId() == QMetaType::ULong)
            return locale.toString(value.toULongLong());
        return locale.toString(value.toLongLong());
    case NumberKind::None:
        break;
    }
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate().toString(dateFormat());
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        // Midnight counts as having no time: 5 March at 00:00 shows the date alone, at 08:30 it
        // also shows "08:30:00". A Date field drops the time in either case.
        if (type == FieldType::Date || dt.time() == QTime(0, 0))
            return dt.date().toString(dateFormat());
        return dt.toString(dateFormat() + QLatin1Char(' ') + longTimeFormat());
    }
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QByteArray:
        return QString::fromLatin1(value.toByteArray());
    default:
        return value.toString();
    }
}

} // namespace data
