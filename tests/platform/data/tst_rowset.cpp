// The in-memory row set: cursor, bookmarks, field access, in-memory edits,
// and the item model that grids and lookup lists show it through.
#include "platform/data/DataError.h"
#include "platform/data/Decimal.h"
#include "platform/data/FieldText.h"
#include "platform/data/RowSet.h"
#include "platform/data/RowSetModel.h"
#include "platform/data/TypeMapping.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

using namespace data;

namespace {

// Drives a RowSet through its public calls and checks the cursor flags, the typed field values and
// the text they read as. Tests that need plain data fill the set through loadDestinations(), while
// those about types, formats or failed loads pass their own fields and rows. Field objects read
// the current row including a pending edit, whereas value() reads what is stored at a zero-based
// row, and many checks rest on comparing the two. The later tests put a RowSetModel on top and
// check that loads, closes, edits and the end of the row set reach it. Apart from the default
// locale and the short date format, the tests share no state.
QVariant dec(const char *text)
{
    return QVariant::fromValue(Decimal::fromString(QLatin1String(text)));
}

// The shape of the destination picker's result: a mark, a code, a text and
// the active flag.
void loadDestinations(RowSet &rs, int rows = 3)
{
    // SEL is a decimal field without decimals, so the plain 0 in the rows is stored as a Decimal.
    // That is why the tests compare it with dec("0") and dec("1") rather than with integers.
    const QList<FieldDef> fields = {{"SEL", FieldType::FmtBCD, 38, 0},
                                    {"Destino", FieldType::String, 3, 0},
                                    {"Descrição", FieldType::String, 40, 0},
                                    {"ATIVO", FieldType::Int16, 1, 0}};
    const QList<QVariantList> all = {{0, "ME", "Mercado externo", 1},
                                     {0, "MI", "Mercado interno", 1},
                                     {0, "UE", "União Europeia", 0}};
    // With rows = 0 the list is empty but the fields are still loaded, which gives an open set
    // without records, a different state from a closed one.
    rs.load(fields, all.mid(0, rows));
}

} // namespace

// Qt Test runs the private slots as tests and feeds a slot such as cursor() from the slot of the
// same name ending in _data, once per row added there.
class tst_RowSet : public QObject
{
    Q_OBJECT

private slots:
    // Runs before the other slots. The expected texts with a decimal comma, such as "1234,5", are
    // written for this locale and must not depend on the machine's own.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil)); }

    // recNo counts from 1 and is 0 for an empty set. bof and eof tell that a move ran into an end,
    // not merely that the cursor stands on the first or last row; opening, first() and last() set
    // them directly.
    void cursor_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("moves");
        QTest::addColumn<int>("recNo");
        QTest::addColumn<bool>("bof");
        QTest::addColumn<bool>("eof");
        QTest::newRow("just opened") << 3 << "" << 1 << true << false;
        QTest::newRow("next leaves the start") << 3 << "next" << 2 << false << false;
        // From record 1 the moves give 2, then 3, then a step that cannot be made: the cursor
        // stays on 3 and eof turns true.
        QTest::newRow("next on the last row sets eof")
            << 3 << "next next next" << 3 << false << true;
        QTest::newRow("last sets eof") << 3 << "last" << 3 << false << true;
        QTest::newRow("prior on the first row sets bof")
            << 3 << "next prior prior" << 1 << true << false;
        QTest::newRow("first after last") << 3 << "last first" << 1 << true << false;
        // The failed step does not leave the row, so the bof set on opening remains and both flags
        // are true with a record present.
        QTest::newRow("one row: next sets eof") << 1 << "next" << 1 << true << true;
        QTest::newRow("empty") << 0 << "" << 0 << true << true;
        QTest::newRow("empty after moves") << 0 << "next last prior first" << 0 << true << true;
    }
    void cursor()
    {
        QFETCH(int, rows);
        QFETCH(QString, moves);
        RowSet rs;
        loadDestinations(rs, rows);
        // Skipping empty parts matters for the rows with no moves: an empty word would otherwise
        // fall through to the final else and call last().
        for (const QString &move : moves.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            if (move == u"next")
                rs.next();
            else if (move == u"prior")
                rs.prior();
            else if (move == u"first")
                rs.first();
            else
                rs.last();
        }
        QTEST(rs.recNo(), "recNo");
        QTEST(rs.bof(), "bof");
        QTEST(rs.eof(), "eof");
    }

    void whileNotEofReadsEveryRowOnce()
    {
        RowSet rs;
        loadDestinations(rs);
        QStringList codes;
        // eof turns true on the next() that fails, after UE has been read. Were it raised on
        // arriving at the last row, the loop would stop with two codes.
        for (rs.first(); !rs.eof(); rs.next())
            codes.append(rs.field(QStringLiteral("destino")).asString());
        QCOMPARE(codes, (QStringList{"ME", "MI", "UE"}));
        QCOMPARE(rs.recordCount(), 3);
    }

    void fieldsByNameWithoutRegardToCase()
    {
        RowSet rs;
        loadDestinations(rs);
        // The match has to fold accented letters too: Ç and Ã in the asked name meet ç and ã in
        // the loaded one.
        QCOMPARE(rs.field(QStringLiteral("DESCRIÇÃO")).index(), 2);
        // findField() answers an unknown name with a null pointer, while field() throws, so
        // callers choose between testing and catching.
        QCOMPARE(rs.findField(QStringLiteral("nada")), nullptr);
        try {
            rs.field(QStringLiteral("Codigo"));
            QFAIL("unknown field found");
        } catch (const DataError &e) {
            QCOMPARE(e.message(), "Field 'Codigo' not found");
        }
        const Field &sel = rs.fieldAt(0);
        QCOMPARE(sel.providerFlags(),
                 ProviderFlags(ProviderFlag::InUpdate | ProviderFlag::InWhere));
        QVERIFY(!sel.required());
    }

    void valuesAsTheUserReadsThem()
    {
        RowSet rs;
        rs.load(
            {{"PESO", FieldType::Double},
             {"QTD", FieldType::BCD, 9, 0},
             {"PH", FieldType::BCD, 4, 2},
             {"DATA", FieldType::DateTimeStamp},
             {"TEXTO", FieldType::String},
             {"N", FieldType::Int32},
             {"ATIVO", FieldType::SByte}},
            {{1234.5, dec("123456789"), dec("5.80"), QDateTime(QDate(2026, 12, 14), QTime(0, 0)),
              "2,5", QVariant(), QVariant::fromValue(qint8(-99))},
             {-0.5, dec("-7"), dec("0.5"), QDateTime(QDate(2026, 1, 2), QTime(14, 5, 9)), "abc", 2,
              QVariant::fromValue(qint8(1))}});
        QCOMPARE(rs.field("PESO").asString(), "1234,5");
        QCOMPARE(rs.field("QTD").asString(), "123456789");
        QCOMPARE(rs.field("QTD").asInteger(), 123456789);
        // Trailing zeros are dropped even though the field has two decimals: 5.80 reads as "5,8".
        QCOMPARE(rs.field("PH").asString(), "5,8");
        QCOMPARE(rs.field("PH").asFloat(), 5.8);
        // A time of midnight is left out of the text. The second row's 14:05:09 is shown after its
        // date.
        QCOMPARE(rs.field("DATA").asString(), "14/12/2026");
        QCOMPARE(rs.field("TEXTO").asFloat(), 2.5); // read with the user's decimal comma
        // A one-byte integer (NUMBER(2)) reads as the number it is.
        QCOMPARE(rs.field("ATIVO").asString(), "-99");
        QCOMPARE(rs.field("ATIVO").asInteger(), -99);
        QCOMPARE(rs.field("ATIVO").asFloat(), -99.0);
        // Null reads as nothing, zero or an invalid date-time.
        QVERIFY(rs.field("N").isNull());
        QCOMPARE(rs.field("N").asString(), "");
        QCOMPARE(rs.field("N").asInteger(), 0);
        QCOMPARE(rs.field("N").asFloat(), 0.0);

        rs.next();
        QCOMPARE(rs.field("PESO").asString(), "-0,5");
        QCOMPARE(rs.field("DATA").asString(), "02/01/2026 14:05:09");
        QCOMPARE(rs.field("DATA").asDateTime(), QDateTime(QDate(2026, 1, 2), QTime(14, 5, 9)));
        // -0.5 lies halfway between -1 and 0 and goes to the even 0; rounding halves away from
        // zero would give -1.
        QCOMPARE(rs.field("PESO").asInteger(), 0); // half to even
        // Text that is no number or date throws instead of reading as zero, so bad content stays
        // distinct from null.
        QVERIFY_THROWS_EXCEPTION(DataError, rs.field("TEXTO").asInteger());
        QVERIFY_THROWS_EXCEPTION(DataError, rs.field("TEXTO").asFloat());
        QVERIFY_THROWS_EXCEPTION(DataError, rs.field("TEXTO").asDateTime());

        // The format applies when a field is read, so a row loaded earlier shows it at once, and
        // only the date part changes. It outlives this row set, hence the return to dd/MM/yyyy
        // that later tests expect.
        setShortDateFormat(QStringLiteral("yyyy-MM-dd"));
        QCOMPARE(rs.field("DATA").asString(), "2026-01-02 14:05:09");
        setShortDateFormat(QStringLiteral("dd/MM/yyyy"));
    }

    // Rows are kept per field in the room of its type: every type gives back
    // the value and the null that converting to it gives, and takes posted
    // edits.
    void valuesKeepTheirFieldsType_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QVariant>("loaded");
        QTest::addColumn<QVariant>("edited");
        const auto row = [](const char *name, FieldType type, const QVariant &loaded,
                            const QVariant &edited) {
            QTest::newRow(name) << int(type) << loaded << edited;
        };
        // Many values arrive in another type than the field's, as text or a wider integer, and
        // several sit on a limit: -32768 for 16 bits, 2147483647 for 32. The largest 64-bit value
        // comes as text; a double could not hold it exactly.
        row("SByte", FieldType::SByte, -12, 100);
        row("Int16", FieldType::Int16, QStringLiteral("-32768"), 7);
        row("Int32", FieldType::Int32, qlonglong(2147483647), -1);
        row("Int64", FieldType::Int64, QStringLiteral("9223372036854775807"), 0);
        row("Boolean", FieldType::Boolean, 1, false);
        row("Double", FieldType::Double, QStringLiteral("1234.5"), -0.25);
        row("BCD from text", FieldType::BCD, QStringLiteral("5.80"), dec("-1.5"));
        row("FmtBCD from a double", FieldType::FmtBCD, 0.1, 3);
        row("Date", FieldType::Date, QDateTime(QDate(2026, 12, 14), QTime(10, 0)),
            QDate(2024, 2, 29));
        row("DateTime", FieldType::DateTime, QStringLiteral("2026-12-14 10:30:00"),
            QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59)));
        row("DateTimeStamp", FieldType::DateTimeStamp, QDate(2026, 1, 2),
            QDateTime(QDate(2000, 1, 1), QTime(0, 0)));
        row("String", FieldType::String, 12.5, QStringLiteral("Língua"));
        // The explicit length of 2 is needed because the first byte is zero and would otherwise
        // end the data.
        row("Blob", FieldType::Blob, QByteArray("\0\1", 2), QStringLiteral("ç"));
        row("Unknown", FieldType::Unknown, QPointF(1, 2), QStringLiteral("x"));
    }
    void valuesKeepTheirFieldsType()
    {
        QFETCH(int, type);
        QFETCH(QVariant, loaded);
        QFETCH(QVariant, edited);
        const auto fieldType = FieldType(type);
        RowSet rs;
        // The null sits between two filled rows, so a value or null mark stored at the wrong row
        // shows up next to it. The second column checks that its neighbour is not disturbed.
        rs.load({{"V", fieldType}, {"T", FieldType::String}},
                {{loaded, "a"}, {QVariant(), "a"}, {loaded, "b"}});
        // The expected value comes from convertValue() itself, so this test checks storage and not
        // the conversion rules.
        const QVariant expected = convertValue(loaded, fieldType);
        for (const int r : {0, 2}) {
            // The type is compared separately because QVariant equality can convert between
            // numeric types: an int 2 equals a double 2.0.
            QCOMPARE(rs.value(r, 0).metaType(), expected.metaType());
            QCOMPARE(rs.value(r, 0), expected);
            QVERIFY(!rs.isNull(r, 0));
        }
        QVERIFY(rs.isNull(1, 0));
        QCOMPARE(rs.value(1, 0).metaType(), convertValue(QVariant(), fieldType).metaType());
        QVERIFY(rs.value(1, 0).isNull());
        QCOMPARE(rs.value(1, 1), QVariant("a"));

        rs.moveTo(1);
        // Takes the same cell from null to a value and back, so a post has to both clear and set
        // its null state.
        rs.edit();
        rs.field("V").setValue(edited);
        rs.post();
        QCOMPARE(rs.value(1, 0), convertValue(edited, fieldType));
        QVERIFY(!rs.isNull(1, 0));
        rs.edit();
        rs.field("V").clear();
        rs.post();
        QVERIFY(rs.value(1, 0).isNull());
        QCOMPARE(rs.value(0, 0), expected); // the other rows as they were
    }

    void emptySetReadsNull()
    {
        RowSet rs;
        loadDestinations(rs, 0);
        // Fields exist without a current row and read as null, but there is nothing to edit, so
        // edit() throws.
        QVERIFY(rs.field("SEL").isNull());
        QCOMPARE(rs.field("SEL").asFloat(), 0.0);
        QVERIFY_THROWS_EXCEPTION(DataError, rs.edit());
    }

    void editPostAndCancelStayInMemory()
    {
        RowSet rs;
        loadDestinations(rs);
        QSignalSpy changed(&rs, &RowSet::rowChanged);
        rs.next();
        rs.edit();
        rs.field("SEL").setValue(1);
        QCOMPARE(rs.field("SEL").value(), dec("1")); // converted to the field's type
        QCOMPARE(rs.value(1, 0), dec("0"));          // not stored before post
        rs.post();
        QCOMPARE(rs.value(1, 0), dec("1"));
        QCOMPARE(changed.size(), 1);
        // The signal carries the zero-based row: 1 here, while recNo() would be 2. The edit and
        // the assignment before it emit nothing; the single signal belongs to the post.
        QCOMPARE(changed.at(0).at(0).toInt(), 1);

        rs.edit();
        rs.field("SEL").setValue(0);
        rs.cancel();
        QCOMPARE(rs.field("SEL").asInteger(), 1);

        // Moving on posts the edit, as the grid's row change does.
        rs.edit();
        rs.field("Destino").setValue(QStringLiteral("XX"));
        rs.next();
        QCOMPARE(rs.value(1, 1), QVariant("XX"));
    }

    void refusedEditsChangeNothing()
    {
        RowSet rs;
        loadDestinations(rs);
        QVERIFY_THROWS_EXCEPTION(DataError, rs.field("SEL").setValue(1)); // not editing

        rs.edit();
        // The text cannot become a decimal, and the refusal leaves the pending value at 0 with the
        // edit still open for the steps below.
        QVERIFY_THROWS_EXCEPTION(DataError, rs.field("SEL").setValue(QStringLiteral("sim")));
        QCOMPARE(rs.field("SEL").asInteger(), 0);

        rs.field("Destino").setReadOnly(true);
        QVERIFY_THROWS_EXCEPTION(DataError, rs.field("Destino").setValue(QStringLiteral("ZZ")));

        // clear() is accepted on a required field; the check waits until post(), so a field may be
        // empty while the row is being edited. cancel() then drops the pending null and the loaded
        // text is back.
        rs.field("Descrição").setRequired(true);
        rs.field("Descrição").clear();
        try {
            rs.post();
            QFAIL("a required field was posted empty");
        } catch (const DataError &e) {
            QCOMPARE(e.message(), "Field 'Descrição' must have a value");
        }
        rs.cancel();
        QCOMPARE(rs.value(0, 2), QVariant("Mercado externo"));
    }

    void bookmarksSurviveEditsButNotReopening()
    {
        RowSet rs;
        loadDestinations(rs);
        rs.next();
        const Bookmark mark = rs.bookmark();
        // The loop ends on the third row with eof set, so returning to MI shows that the mark
        // follows its record through edits and moves.
        for (rs.first(); !rs.eof(); rs.next()) {
            rs.edit();
            rs.field("SEL").setValue(1);
            rs.post();
        }
        rs.gotoBookmark(mark);
        QCOMPARE(rs.field("Destino").asString(), "MI");

        // The same rows are loaded again, yet the mark is refused: it belongs to one opening, not
        // to a position or to equal contents.
        loadDestinations(rs);
        QVERIFY(!rs.isValid(mark));
        try {
            rs.gotoBookmark(mark);
            QFAIL("a bookmark of an earlier opening was followed");
        } catch (const DataError &e) {
            QCOMPARE(e.message(), "Record not found");
        }
    }

    void openAndClose()
    {
        RowSet rs;
        QSignalSpy opened(&rs, &RowSet::afterOpen);
        QVERIFY(!rs.isOpen());
        QVERIFY_THROWS_EXCEPTION(DataError, rs.first());
        loadDestinations(rs);
        // Loading over an open set needs no close() first. It replaces the rows and emits
        // afterOpen again, which makes two signals.
        loadDestinations(rs, 1);
        QCOMPARE(opened.size(), 2);
        QCOMPARE(rs.recordCount(), 1);
        rs.close();
        QVERIFY(!rs.isOpen());
        QCOMPARE(rs.fieldCount(), 0);
        QVERIFY_THROWS_EXCEPTION(DataError, rs.field("SEL"));
    }

    void aValueThatDoesNotFitLeavesTheSetAsItWas()
    {
        RowSet rs;
        loadDestinations(rs);
        try {
            // 70000 exceeds the 16-bit maximum of 32767. The first row fits, so the failure comes
            // after a good row, and the old fields and three records must still be in place.
            rs.load({{"N", FieldType::Int16}}, {{1}, {70000}});
            QFAIL("70000 taken as a 16-bit integer");
        } catch (const DataError &e) {
            QVERIFY2(e.message().startsWith("Field 'N': "), qPrintable(e.message()));
        }
        QCOMPARE(rs.recordCount(), 3);
        QCOMPARE(rs.fieldNames().first(), "SEL");
    }

    void modelFollowsTheRowSet()
    {
        RowSet rs;
        RowSetModel model(&rs);
        // The tester listens to the model's signals and checks its consistency as they arrive, so
        // a load or close that changes rows or columns without announcing it fails the test.
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(model.columnCount(), 0);
        loadDestinations(rs);
        QCOMPARE(model.columnCount(), 4);
        QCOMPARE(model.rowCount(), 3);
        QCOMPARE(model.headerData(2, Qt::Horizontal).toString(), "Descrição");
        QCOMPARE(model.data(model.index(1, 1)).toString(), "MI");

        // Goes from four columns to two while the model is attached, so headers and column count
        // must be replaced along with the rows.
        rs.load({{"DATA", FieldType::DateTimeStamp}, {"PESO", FieldType::Double}},
                {{QDateTime(QDate(2026, 12, 14), QTime(0, 0)), 1234567.25}});
        QCOMPARE(model.columnCount(), 2);
        QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), "DATA");
        QCOMPARE(model.data(model.index(0, 0)).toString(), "14/12/2026");
        QCOMPARE(model.data(model.index(0, 1)).toString(), "1234567,25");
        QCOMPARE(model.data(model.index(0, 1), Qt::TextAlignmentRole).toInt(),
                 int(Qt::AlignRight | Qt::AlignVCenter));
        rs.close();
        QCOMPARE(model.rowCount(), 0);
    }

    void modelOutlivesItsRowSet()
    {
        // Held by pointer so that the row set can be destroyed while the model and its tester
        // still live. The model must then report itself empty instead of reading the destroyed
        // set.
        auto rs = std::make_unique<RowSet>();
        RowSetModel model(rs.get());
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        loadDestinations(*rs);
        rs.reset(); // the query that owned it went away first
        QCOMPARE(model.rowCount(), 0);
        QCOMPARE(model.columnCount(), 0);
    }

    void checkColumnMarksRows()
    {
        RowSet rs;
        loadDestinations(rs);
        RowSetModel model(&rs);
        model.setCheckField(QStringLiteral("sel"));
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        const QModelIndex mark = model.index(2, 0);
        QVERIFY(model.flags(mark) & Qt::ItemIsUserCheckable);
        QCOMPARE(model.data(mark, Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
        // Ticking the box does a whole edit: it moves from record 1 to 3, sets SEL to 1 and posts,
        // yet dataChanged is emitted once.
        QVERIFY(model.setData(mark, Qt::Checked, Qt::CheckStateRole));
        QCOMPARE(rs.value(2, 0), dec("1"));
        QCOMPARE(rs.recNo(), 3); // the edited row became the current one
        QCOMPARE(model.data(mark, Qt::CheckStateRole).toInt(), int(Qt::Checked));
        QCOMPARE(changed.size(), 1);
        QVERIFY(model.setData(mark, Qt::Unchecked, Qt::CheckStateRole));
        QCOMPARE(rs.value(2, 0), dec("0"));

        // Other columns are read-only unless asked for.
        QVERIFY(!(model.flags(model.index(0, 1)) & Qt::ItemIsEditable));
        QVERIFY(!model.setData(model.index(0, 1), QStringLiteral("XX")));
        model.setEditable(true);
        QSignalSpy failed(&model, &RowSetModel::editFailed);
        // ATIVO is a 16-bit integer and cannot take this text. The model turns the error into a
        // false result and an editFailed message naming the field, and leaves no edit open, as the
        // Browse state shows.
        QVERIFY(!model.setData(model.index(0, 3), QStringLiteral("sim")));
        QCOMPARE(failed.size(), 1);
        QVERIFY(failed.at(0).at(0).toString().contains("ATIVO"));
        QCOMPARE(rs.state(), RowSet::State::Browse);
    }
};

QTEST_MAIN(tst_RowSet)
#include "tst_rowset.moc"
