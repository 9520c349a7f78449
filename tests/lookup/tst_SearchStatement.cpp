// What both lookup dialogs build their search statements with, without a
// window or a database: the search line for each case mode and folding, and
// the swap of the condition between the marker lines.
#include "lookup/SearchStatement.h"

#include "platform/data/DataError.h"

#include <QTest>

using lookup::CaseMode;
using lookup::Folding;

namespace {

// withSearchLine() is called without being told the markers, so these two texts must equal the
// ones it looks for. They stand alone as lines of a statement, and the condition lives between
// them.
const QString Where = QStringLiteral("/* Clausula WHERE */");
const QString Order = QStringLiteral("/* Clausula ORDER BY */");

} // namespace

// Both tests are table driven: each *_data() slot fills the rows and the slot of the same name
// runs once for each row.
class tst_SearchStatement : public QObject
{
    Q_OBJECT

private slots:
    void searchLine_data()
    {
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("folding");
        QTest::addColumn<QString>("text"); // or the error
        QTest::addColumn<QString>("bound");

        // The enums travel through the table as int and searchLine() casts them back. Each
        // streamed value must have exactly its column's type, or QTest stops the run.
        const int upper = int(CaseMode::Upper);
        const int lower = int(CaseMode::Lower);
        const int asTyped = int(CaseMode::AsTyped);
        const int all = int(Folding::AllLetters);
        const int ascii = int(Folding::AsciiLetters);
        // The value is folded first and then gets its wildcard: "fíg" becomes "FÍG", and
        // "Iniciado" appends the percent sign. "Contendo" in the next row puts one on both sides.
        QTest::newRow("all letters: an accented letter goes to upper case too")
            << "Iniciado"
            << "fíg" << upper << all << "WHERE Upper(\"NOME\") LIKE :PESQUISA"
            << "FÍG%";
        QTest::newRow("all letters: and to lower case")
            << "Contendo"
            << "CORAÇÃO" << lower << all << "WHERE Lower(\"NOME\") LIKE :PESQUISA"
            << "%coração%";
        // The column side is Upper() in both foldings; just the bound value differs. Here f and g
        // are raised and í is not, giving "FíG%".
        QTest::newRow("ASCII letters: the accented ones stay as typed")
            << "Iniciado"
            << "fíg" << upper << ascii << "WHERE Upper(\"NOME\") LIKE :PESQUISA"
            << "FíG%";
        QTest::newRow("as typed: no folding at all")
            << "="
            << "Fíg" << asTyped << all << "WHERE \"NOME\" = :PESQUISA"
            << "Fíg";
        // An empty operator must be refused, so the text column holds the error message and bound
        // is never compared.
        QTest::newRow("no operator") << ""
                                     << "x" << upper << all << "Escolha o operador da pesquisa."
                                     << "";
    }

    void searchLine()
    {
        QFETCH(QString, op);
        QFETCH(QString, value);
        QFETCH(int, mode);
        QFETCH(int, folding);
        QFETCH(QString, text);
        QFETCH(QString, bound);
        // One body serves both outcomes. A row that should fail but returns a line compares its
        // SQL with the error text, and a row that should succeed but throws compares the message
        // with the SQL; both mismatch.
        try {
            const lookup::TPredicado line = lookup::searchLine(QStringLiteral("NOME"), op, value,
                                                               CaseMode(mode), Folding(folding));
            QCOMPARE(line.Texto, text);
            QCOMPARE(line.Valor, bound);
        } catch (const data::DataError &e) {
            QCOMPARE(e.message(), text);
        }
    }

    void withSearchLine_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("expected");

        // Must stay the same text as the literal that withSearchLine() passes below, since the
        // expected lists are built from it.
        const QString search = QStringLiteral("WHERE x = :PESQUISA");
        QTest::newRow("first search: under the WHERE marker")
            << QStringList{"SELECT * FROM (", "q", ")", Where, Order}
            << QStringList{"SELECT * FROM (", "q", ")", Where, search, Order};
        QTest::newRow("a later search replaces the condition, the ordering stays")
            << QStringList{"SELECT * FROM (", "q", ")", Where, "WHERE y = :PESQUISA", Order,
                           "ORDER BY \"y\""}
            << QStringList{"SELECT * FROM (", "q", ")", Where, search, Order, "ORDER BY \"y\""};
        // The inner line contains both markers, yet the condition must go in after the outer WHERE
        // marker, at index 4, leaving the inner query untouched.
        QTest::newRow("the caller's statement naming the markers: the last ones count")
            << QStringList{"SELECT * FROM (", "q " + Where + " " + Order, ")", Where, Order}
            << QStringList{
                   "SELECT * FROM (", "q " + Where + " " + Order, ")", Where, search, Order};
    }

    void withSearchLine()
    {
        QFETCH(QStringList, lines);
        QFETCH(QStringList, expected);
        QCOMPARE(lookup::withSearchLine(lines, QStringLiteral("WHERE x = :PESQUISA")), expected);
    }
};

QTEST_APPLESS_MAIN(tst_SearchStatement)
#include "tst_SearchStatement.moc"
