// Driver types to field types: the source type from the driver's metadata,
// the map rules, and the exact conversion of the values.
#include "platform/data/DataError.h"
#include "platform/data/Decimal.h"
#include "platform/data/TypeMapping.h"
#include "session/SessionMapRules.h"

#include <QSqlField>
#include <QtTest>

using namespace data;

// Takes a database column from driver metadata to a field value in separate steps. sourceTypeOf
// reads a QSqlField into type, precision and scale; mapType runs that triple through a rule list;
// convertValue turns the raw value into the chosen type; bindableValue goes the other way, for
// parameters. The steps are tested apart from each other, with fields and values built by hand and
// no database opened. Most tests pair a slot with a _data slot that fills its rows. FieldType is
// declared as a metatype because those rows carry it inside a QVariant.
Q_DECLARE_METATYPE(data::FieldType)

namespace {

// QSqlField holds a number's precision in its length and the scale in its precision, so the
// arguments change names on the way in: NUMBER(18,4) is length 18, precision 4. Swapping the two
// setters would make every row with a scale fail.
QSqlField oracleField(int typeCode, int precision, int scale, QMetaType meta = QMetaType())
{
    QSqlField f(QStringLiteral("C"), meta);
    f.setSqlType(typeCode);
    f.setLength(precision);
    f.setPrecision(scale);
    return f;
}

} // namespace

class tst_TypeMapping : public QObject
{
    Q_OBJECT

private slots:
    void sessionRules_data()
    {
        QTest::addColumn<FieldType>("source");
        QTest::addColumn<int>("precision");
        QTest::addColumn<int>("scale");
        QTest::addColumn<FieldType>("target");
        QTest::newRow("large decimal of scale 2 becomes a double")
            << FieldType::FmtBCD << 20 << 2 << FieldType::Double;
        QTest::newRow("large decimal of scale 38")
            << FieldType::FmtBCD << 38 << 38 << FieldType::Double;
        QTest::newRow("large decimal without fraction stays exact")
            << FieldType::FmtBCD << 38 << 0 << FieldType::FmtBCD;
        // Whole decimals narrow to the smallest integer that holds all their digits: 99 fits 8
        // bits, 9999 fits 16, 99999999 fits 32. Nine digits would still fit 32 bits, yet the rules
        // stop at 8, so that boundary is tested on both sides.
        QTest::newRow("precision 1") << FieldType::BCD << 1 << 0 << FieldType::SByte;
        QTest::newRow("precision 2") << FieldType::BCD << 2 << 0 << FieldType::SByte;
        QTest::newRow("precision 3") << FieldType::BCD << 3 << 0 << FieldType::Int16;
        QTest::newRow("precision 4") << FieldType::BCD << 4 << 0 << FieldType::Int16;
        QTest::newRow("precision 5") << FieldType::BCD << 5 << 0 << FieldType::Int32;
        QTest::newRow("precision 6") << FieldType::BCD << 6 << 0 << FieldType::Int32;
        QTest::newRow("precision 8") << FieldType::BCD << 8 << 0 << FieldType::Int32;
        QTest::newRow("precision 9 stays exact") << FieldType::BCD << 9 << 0 << FieldType::BCD;
        QTest::newRow("precision 6 with a fraction stays exact")
            << FieldType::BCD << 6 << 2 << FieldType::BCD;
        QTest::newRow("date") << FieldType::DateTime << 0 << 0 << FieldType::DateTimeStamp;
        QTest::newRow("text untouched") << FieldType::String << 40 << 0 << FieldType::String;
    }
    void sessionRules()
    {
        QFETCH(FieldType, source);
        QFETCH(int, precision);
        QFETCH(int, scale);
        QFETCH(FieldType, target);
        QCOMPARE(mapType(sessionMapRules(), {source, precision, scale}), target);
    }

    void noRulesKeepTheDriversTypeAndTheFirstMatchWins()
    {
        QCOMPARE(mapType({}, {FieldType::BCD, 6, 0}), FieldType::BCD);
        // Both rules match precision 6 and scale 0: the first leaves its ranges open, the second
        // spans 0 to 8 and 0 to 0. Int64 as the answer shows that list order decides, not the
        // narrower match.
        const MapRules rules = {{FieldType::BCD, {}, {}, FieldType::Int64},
                                {FieldType::BCD, {0, 8}, {0, 0}, FieldType::Int32}};
        QCOMPARE(mapType(rules, {FieldType::BCD, 6, 0}), FieldType::Int64);
    }

    void oracleMetadata_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("reportedScale");
        QTest::addColumn<FieldType>("type");
        QTest::addColumn<int>("precision");
        QTest::addColumn<int>("scale");
        QTest::newRow("NUMBER(6,0)") << 2 << 6 << 0 << FieldType::BCD << 6 << 0;
        QTest::newRow("NUMBER(18,4)") << 2 << 18 << 4 << FieldType::BCD << 18 << 4;
        // 18 digits is the last precision read as BCD; from 19 on the type is FmtBCD.
        QTest::newRow("NUMBER(19)") << 2 << 19 << 0 << FieldType::FmtBCD << 19 << 0;
        QTest::newRow("NUMBER(20,2)") << 2 << 20 << 2 << FieldType::FmtBCD << 20 << 2;
        // Length 0 marks a NUMBER without precision and is read as the full 38 digits. The scale
        // of -127 that comes with it means "none given" and becomes 0, while a real scale, as in
        // the next row, is kept.
        QTest::newRow("NUMBER without precision") << 2 << 0 << -127 << FieldType::FmtBCD << 38 << 0;
        QTest::newRow("NUMBER(*,2)") << 2 << 0 << 2 << FieldType::FmtBCD << 38 << 2;
        QTest::newRow("VARCHAR2(40)") << 1 << 40 << 0 << FieldType::String << 40 << 0;
        QTest::newRow("CHAR(1)") << 96 << 1 << 0 << FieldType::String << 1 << 0;
        QTest::newRow("CLOB") << 112 << 0 << 0 << FieldType::String << 0 << 0;
        // The lengths 7 and 11 reported for DATE and TIMESTAMP are no digit counts, so precision
        // and scale must come out as 0. Text columns keep their length as precision.
        QTest::newRow("DATE") << 12 << 7 << 0 << FieldType::DateTime << 0 << 0;
        QTest::newRow("TIMESTAMP") << 180 << 11 << 6 << FieldType::DateTimeStamp << 0 << 0;
        QTest::newRow("BLOB") << 113 << 0 << 0 << FieldType::Blob << 0 << 0;
    }
    void oracleMetadata()
    {
        QFETCH(int, code);
        QFETCH(int, length);
        QFETCH(int, reportedScale);
        QFETCH(FieldType, type);
        QFETCH(int, precision);
        QFETCH(int, scale);
        // The second argument chooses reading by Oracle type code; the field's Qt type is left
        // unset here, so the code alone has to be enough.
        const SourceType source = sourceTypeOf(oracleField(code, length, reportedScale), true);
        QCOMPARE(source.type, type);
        QCOMPARE(source.precision, precision);
        QCOMPARE(source.scale, scale);
    }

    void otherDriversAreReadByQtType()
    {
        // SQLite's type codes collide with Oracle's: 2 is its FLOAT.
        const QSqlField f = oracleField(2, 0, 0, QMetaType::fromType<QString>());
        QCOMPARE(sourceTypeOf(f, false).type, FieldType::String);
        // Code 1 gives String under Oracle's reading, but Int32 here, because the Qt type decides.
        QCOMPARE(sourceTypeOf(oracleField(1, 0, 0, QMetaType::fromType<int>()), false).type,
                 FieldType::Int32);
    }

    void valuesConvertExactly_data()
    {
        QTest::addColumn<QVariant>("raw");
        QTest::addColumn<FieldType>("target");
        QTest::addColumn<QVariant>("expected");
        const auto dec = [](const char *text) {
            return QVariant::fromValue(Decimal::fromString(QLatin1String(text)));
        };
        QTest::newRow("NUMBER(9,0) text stays every digit")
            << QVariant("123456789") << FieldType::BCD << dec("123456789");
        QTest::newRow("wide decimal text")
            << QVariant("1234567890123456789012345.75") << FieldType::FmtBCD
            << dec("1234567890123456789012345.75");
        QTest::newRow("integer to decimal")
            << QVariant(qlonglong(987654321)) << FieldType::BCD << dec("987654321");
        // No double is exactly 0.1. The expected Decimal has the one digit, so the conversion must
        // not carry the binary expansion over.
        QTest::newRow("double to decimal keeps 0.1")
            << QVariant(0.1) << FieldType::BCD << dec("0.1");
        QTest::newRow("text to 32-bit integer")
            << QVariant("123456") << FieldType::Int32 << QVariant::fromValue(qint32(123456));
        QTest::newRow("integer to 16-bit integer")
            << QVariant(qlonglong(-32768)) << FieldType::Int16
            << QVariant::fromValue(qint16(-32768));
        QTest::newRow("whole double to 8-bit integer")
            << QVariant(7.0) << FieldType::SByte << QVariant::fromValue(qint8(7));
        QTest::newRow("whole decimal text with zeros")
            << QVariant("42.000") << FieldType::Int32 << QVariant::fromValue(qint32(42));
        // Doubles near this value lie 1/64 apart, so .25 is held exactly and the comparison needs
        // no tolerance.
        QTest::newRow("scale 2 text to double")
            << QVariant("123456789012345.25") << FieldType::Double << QVariant(123456789012345.25);
        QTest::newRow("decimal to double") << dec("5.8") << FieldType::Double << QVariant(5.8);
        QTest::newRow("date text to stamp")
            << QVariant("2026-12-14 13:45:10") << FieldType::DateTimeStamp
            << QVariant(QDateTime(QDate(2026, 12, 14), QTime(13, 45, 10)));
        QTest::newRow("date only text") << QVariant("2026-12-14") << FieldType::DateTime
                                        << QVariant(QDateTime(QDate(2026, 12, 14), QTime(0, 0)));
        // Brazil's clocks skipped from midnight to one o'clock on that day
        // (the tests run in its time zone): the date must not fail the row.
        QTest::newRow("midnight that the local clock skipped")
            << QVariant("2018-11-04 00:00:00") << FieldType::DateTimeStamp
            << QVariant(QDate(2018, 11, 4).startOfDay());
        // Midnight did not exist, so the day starts at 01:00 and half past midnight is expected as
        // 01:30.
        QTest::newRow("driver's date-time in the skipped hour")
            << QVariant(QDateTime(QDate(2018, 11, 4), QTime(0, 30))) << FieldType::DateTimeStamp
            << QVariant(QDate(2018, 11, 4).startOfDay().addSecs(30 * 60));
        QTest::newRow("ISO text") << QVariant("2026-12-14T08:30") << FieldType::DateTime
                                  << QVariant(QDateTime(QDate(2026, 12, 14), QTime(8, 30)));
        QTest::newRow("date-time to date") << QVariant(QDateTime(QDate(2026, 1, 2), QTime(3, 4)))
                                           << FieldType::Date << QVariant(QDate(2026, 1, 2));
        QTest::newRow("number to text") << QVariant(2.5) << FieldType::String << QVariant("2.5");
        // An empty QVariant has no type of its own; the result must be a null that still names
        // qint32.
        QTest::newRow("null keeps its field's type")
            << QVariant() << FieldType::Int32 << QVariant(QMetaType::fromType<qint32>());
    }
    void valuesConvertExactly()
    {
        QFETCH(QVariant, raw);
        QFETCH(FieldType, target);
        QFETCH(QVariant, expected);
        const QVariant converted = convertValue(raw, target);
        // The type is compared first because QVariant's equality converts between numeric types: a
        // qlonglong 42 equals a qint32 42, and a wrong result type would pass unseen.
        QCOMPARE(converted.metaType(), expected.metaType());
        QCOMPARE(converted.isNull(), expected.isNull());
        QCOMPARE(converted, expected);
    }

    void valuesThatDoNotFitAreRefused_data()
    {
        QTest::addColumn<QVariant>("raw");
        QTest::addColumn<FieldType>("target");
        // The integer rows lie past the target's range (32767 and 127) or have a fraction; they
        // must throw, not wrap round or round off.
        QTest::newRow("40000 as 16-bit") << QVariant(40000) << FieldType::Int16;
        QTest::newRow("200 as 8-bit") << QVariant("200") << FieldType::SByte;
        QTest::newRow("fraction as integer") << QVariant("1.5") << FieldType::Int32;
        QTest::newRow("fractional double as integer") << QVariant(2.25) << FieldType::Int32;
        QTest::newRow("text as decimal") << QVariant("abc") << FieldType::BCD;
        QTest::newRow("text as double") << QVariant("1,5") << FieldType::Double;
        QTest::newRow("date in another pattern") << QVariant("31/12/2026") << FieldType::DateTime;
        QTest::newRow("40 digits")
            << QVariant("1234567890123456789012345678901234567890") << FieldType::FmtBCD;
    }
    void valuesThatDoNotFitAreRefused()
    {
        QFETCH(QVariant, raw);
        QFETCH(FieldType, target);
        try {
            const QVariant v = convertValue(raw, target);
            // Getting here means nothing was thrown; the row fails and shows what the value
            // became.
            QFAIL(qPrintable(QStringLiteral("converted to ") + v.toString()));
        } catch (const DataError &e) {
            // The message must quote the raw value, so that whoever reads it can find the
            // offending data.
            QVERIFY2(e.message().contains(raw.toString()), qPrintable(e.message()));
        }
    }

    void boundValuesReachTheDriverInPlainQtTypes()
    {
        // Drivers know nothing of Decimal or 16-bit integers.
        QCOMPARE(bindableValue(QVariant::fromValue(qint16(3)), FieldType::Int16).typeId(),
                 QMetaType::Int);
        QCOMPARE(bindableValue(QVariant::fromValue(Decimal(12)), FieldType::BCD),
                 QVariant(qlonglong(12)));
        QCOMPARE(bindableValue(QVariant::fromValue(Decimal::fromString("0.1")), FieldType::BCD),
                 QVariant(0.1));
        // 28 digits are more than a double can hold, so this Decimal is bound as text. Above it, a
        // whole Decimal goes as qlonglong and a short fraction as double.
        const QString wide = QStringLiteral("1234567890123456789.123456789");
        QCOMPARE(bindableValue(QVariant::fromValue(Decimal::fromString(wide)), FieldType::FmtBCD),
                 QVariant(wide));
    }
};

QTEST_APPLESS_MAIN(tst_TypeMapping)
#include "tst_typemapping.moc"
