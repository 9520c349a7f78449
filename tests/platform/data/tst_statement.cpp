// Statement text as lines and its named parameters, found in the text and
// bound without regard to case.
#include "platform/data/DataError.h"
#include "platform/data/Decimal.h"
#include "platform/data/Placeholders.h"
#include "platform/data/Statement.h"
#include "session/SessionMapRules.h"

#include <QtTest>

using namespace data;

// Checks how bind variables are found in SQL text and how a Statement stores values for them and
// hands them over. findPlaceholders() is tested alone on text whose colons may or may not start a
// name. The other tests fill a Statement with text first and set values afterwards, since a name
// that is not in the text is refused. binds() then pairs the placeholders with their values,
// converted by the map rules passed in. The last test changes the text between binding and reading
// to show which values are kept.
class tst_Statement : public QObject
{
    Q_OBJECT

private slots:
    // Names are listed in text order and in their own spelling, and a repeated name is listed
    // again, so the result has an entry per occurrence.
    void findsBindVariables_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("plain") << "DELETE APP.KEY_LIST WHERE CHAVE = :Chave"
                               << QStringList{"Chave"};
        QTest::newRow("repeated and in other case")
            << "select 1 from t where a = :DATA_ABATE or b = :data_abate"
            << QStringList{"DATA_ABATE", "data_abate"};
        // The doubled quote does not end the literal, so :y is still inside it and only :z counts.
        QTest::newRow("in a string literal")
            << "select ':x', 'it''s :y' from dual where a = :z" << QStringList{"z"};
        // This literal ends at ]' and not at the apostrophe in "it's". Read as an ordinary literal
        // it would close there, report :x and hide :z.
        QTest::newRow("q-quoted literal")
            << "select q'[it's :x]' from dual where a = :z" << QStringList{"z"};
        QTest::newRow("quoted identifier")
            << "select \"A:B\" from t where c = :c" << QStringList{"c"};
        QTest::newRow("line comment")
            << "select 1 -- up to :x\nfrom t where d = :d" << QStringList{"d"};
        QTest::newRow("block comment")
            << "/* Clausula :WHERE */ select 1 from t where e=:e" << QStringList{"e"};
        // The colon of := is followed by no name and is passed over, while the one in :empresa
        // starts a variable.
        QTest::newRow("PL/SQL assignment") << "BEGIN v := :empresa; END;" << QStringList{"empresa"};
        QTest::newRow("double colon") << "select a::text from t" << QStringList{};
        QTest::newRow("time text")
            << "select to_date('10:30', 'HH24:MI') from dual" << QStringList{};
        QTest::newRow("digits and underscores")
            << "values (:CHAVE , :DADOS_2)" << QStringList{"CHAVE", "DADOS_2"};
        // A literal that is never closed runs to the end of the text: :x is not reported and no
        // error is raised.
        QTest::newRow("unterminated literal") << "select ':x" << QStringList{};
    }
    void findsBindVariables()
    {
        QFETCH(QString, sql);
        QFETCH(QStringList, names);
        QStringList found;
        for (const Placeholder &p : findPlaceholders(sql))
            found.append(p.name);
        QCOMPARE(found, names);
    }

    void textIsTheLinesJoined()
    {
        Statement s;
        s.addLine(QStringLiteral("INSERT INTO APP.KEY_LIST ( CHAVE ,"));
        s.addLine(QStringLiteral("CARACTER )"));
        s.addLine(QStringLiteral("VALUES ( :CHAVE , :DADOS )"));
        QCOMPARE(s.text(), "INSERT INTO APP.KEY_LIST ( CHAVE ,\nCARACTER )\nVALUES ( :CHAVE , "
                           ":DADOS )");
        QCOMPARE(s.paramNames(), (QStringList{"CHAVE", "DADOS"}));

        // Both line endings split the text and neither stays in the lines.
        s.setText(QStringLiteral("a\r\nb\nc"));
        QCOMPARE(s.lines(), (QStringList{"a", "b", "c"}));
        s.clear();
        QVERIFY(s.lines().isEmpty());
        QVERIFY(s.paramNames().isEmpty());
    }

    void oneValueForEverySpellingOfAName()
    {
        Statement s;
        s.setText(QStringLiteral("select 1 from t where a = :Id or b = :ID or c = :other"));
        s.setFloat(QStringLiteral("id"), 3.5);
        s.setString(QStringLiteral("OTHER"), QStringLiteral("x"));
        // The two spellings of id make two binds with the same value, each under the placeholder
        // as written in the text, colon included. That gives three binds for two values set.
        const QList<Statement::Bind> binds = s.binds({});
        QCOMPARE(binds.size(), 3);
        QCOMPARE(binds.at(0).placeholder, ":Id");
        QCOMPARE(binds.at(1).placeholder, ":ID");
        QCOMPARE(binds.at(0).value, QVariant(3.5));
        QCOMPARE(binds.at(1).value, QVariant(3.5));
        QCOMPARE(binds.at(2).value, QVariant("x"));
    }

    void typedValues()
    {
        Statement s;
        // The text consists of bare placeholders because a value can be set only for a name found
        // in it. Each occurs once, so the map below loses no bind.
        s.setText(QStringLiteral(":f :i :d :dt :s :e :n :small :dec"));
        s.setFloat(QStringLiteral("f"), 12);
        s.setInteger(QStringLiteral("i"), 5);
        s.setDate(QStringLiteral("d"), QDate(2026, 12, 14));
        s.setDateTime(QStringLiteral("dt"), QDateTime(QDate(2026, 12, 14), QTime(8, 0)));
        s.setString(QStringLiteral("s"), QStringLiteral("Fígado"));
        // A null QString is passed here, yet it must arrive as a non-null empty string; setNull()
        // is the way to send a null, and that null keeps the type given.
        s.setString(QStringLiteral("e"), QString());
        s.setNull(QStringLiteral("n"), FieldType::Double);
        s.setValue(QStringLiteral("small"), QVariant::fromValue(qint16(2)));
        s.setValue(QStringLiteral("dec"), QVariant::fromValue(Decimal::fromString("7.25")));
        QMap<QString, QVariant> sent;
        for (const auto &b : s.binds(sessionMapRules()))
            sent.insert(b.placeholder, b.value);
        QCOMPARE(sent[":f"].typeId(), QMetaType::Double);
        QCOMPARE(sent[":i"], QVariant(5));
        // A day goes as its midnight on the wall clock, a date-time kept.
        QCOMPARE(sent[":d"].toDateTime().date(), QDate(2026, 12, 14));
        QCOMPARE(sent[":d"].toDateTime().time(), QTime(0, 0));
        QCOMPARE(sent[":dt"], QVariant(QDateTime(QDate(2026, 12, 14), QTime(8, 0))));
        QCOMPARE(sent[":s"], QVariant("Fígado"));
        // The empty text goes as it is: Oracle, not this layer, makes it NULL.
        QCOMPARE(sent[":e"].typeId(), QMetaType::QString);
        QVERIFY(!sent[":e"].toString().isNull());
        QVERIFY(sent[":n"].isNull());
        QCOMPARE(sent[":n"].typeId(), QMetaType::Double);
        QCOMPARE(sent[":small"], QVariant(2));
        QCOMPARE(sent[":dec"], QVariant(7.25));
    }

    void badBindingsAreClearErrors()
    {
        Statement s;
        s.setText(QStringLiteral("DELETE APP.KEY_LIST WHERE CHAVE = :Chave AND X = :Other"));
        // Binds :Chave despite the other case, leaving :Other as the sole parameter without a
        // value. That gap is found when binds() is called, whereas an unknown name fails as soon
        // as it is set.
        s.setInteger(QStringLiteral("CHAVE"), 1);
        try {
            s.binds({});
            QFAIL("a parameter without value was sent");
        } catch (const DataError &e) {
            QCOMPARE(e.message(), "No value for parameter 'Other'");
        }
        try {
            s.setInteger(QStringLiteral("Chaev"), 1);
            QFAIL("a misspelt name was taken");
        } catch (const DataError &e) {
            QCOMPARE(e.message(), "Parameter 'Chaev' not found");
        }
    }

    void valuesFollowTheText()
    {
        Statement s;
        s.setText(QStringLiteral("select * from t where a = :value"));
        s.setString(QStringLiteral("value"), QStringLiteral("A%"));
        // A lookup rewrites its WHERE line: the value of a name still used stays.
        s.setLines({QStringLiteral("select * from t"), QStringLiteral("/* Clausula WHERE */"),
                    QStringLiteral("WHERE Upper(\"Destino\") LIKE :VALUE")});
        QCOMPARE(s.paramValue(QStringLiteral("value")), QVariant("A%"));
        // A name that left the text takes its value with it, so a later text
        // using it again cannot run with a stale value.
        s.setText(QStringLiteral("select 1 from dual"));
        // The value is dropped by the text in between. Going straight from one text with the name
        // to another would have kept it, as the first half of this test shows.
        s.setText(QStringLiteral("select * from t where a = :value"));
        QVERIFY(!s.isBound(QStringLiteral("value")));
    }
};

// No application object is created; these tests use no signals, events or widgets.
QTEST_APPLESS_MAIN(tst_Statement)
#include "tst_statement.moc"
