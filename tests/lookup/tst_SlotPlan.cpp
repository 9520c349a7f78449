// The multiple-selection lookup's statement contract and slot planning from
// a result's field names alone, without a window or a database.
#include "lookup/SlotPlan.h"

#include "platform/data/DataError.h"

#include <QTest>

namespace {

// "C1" ... "Cn" after the given leading fields, before the trailing ones.
QStringList fields(const QStringList &before, int n, const QStringList &after = {})
{
    // The names are built in result order, since planSlots() judges columns by position:
    // fields({"SEL"}, 2, {"ATIVO"}) gives SEL, C1, C2, ATIVO.
    QStringList names = before;
    for (int i = 1; i <= n; ++i)
        names.append(QStringLiteral("C%1").arg(i));
    return names + after;
}

// "slot:field" for every slot the plan binds.
QString bindings(const lookup::SlotPlan &plan)
{
    // Slots without a field hold an empty name and are left out, so a row's expected text also
    // proves which slots stay unbound.
    QStringList bound;
    for (int slot = 0; slot < lookup::SlotCount; ++slot) {
        if (!plan.fields[slot].isEmpty())
            bound.append(QStringLiteral("%1:%2").arg(slot).arg(plan.fields[slot]));
    }
    return bound.join(QLatin1Char(' '));
}

// Lists the slot numbers whose shown flag is set. It is kept apart from bindings() because a slot
// can be bound and still hidden, as the flag column is.
QString shownSlots(const lookup::SlotPlan &plan)
{
    QStringList shown;
    for (int slot = 0; slot < lookup::SlotCount; ++slot) {
        if (plan.shown[slot])
            shown.append(QString::number(slot));
    }
    return shown.join(QLatin1Char(','));
}

} // namespace

// planSlots() needs nothing but field names, the mode and the caller's flag name, so every case
// here is a plain list. plan() covers the statements it accepts and contractBroken() those it
// refuses with a DataError.
class tst_SlotPlan : public QObject
{
    Q_OBJECT

private slots:
    void plan_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<bool>("multiple");
        QTest::addColumn<QString>("asked"); // the caller's active-flag column
        QTest::addColumn<QString>("bound");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("active");
        QTest::addColumn<bool>("toContent");

        // With marks, field i goes to slot i. ATIVO is therefore bound twice, in slot 3 by its
        // position and in slot 10 as the flag, and neither slot is shown. The search columns leave
        // out both SEL and the flag.
        QTest::newRow("the destination picker: SEL, two data columns, ATIVO last")
            << QStringList{"SEL", "Destino", "Descrição", "ATIVO"} << true << ""
            << "0:SEL 1:Destino 2:Descrição 3:ATIVO 10:ATIVO"
            << "0,1,2"
            << "Destino,Descrição"
            << "ATIVO" << false;
        // Without marks slot 0 stays empty and field i goes to slot i + 1, so the value to return
        // sits in slot 1 in both modes.
        QTest::newRow("single mode: the value in slot 1, no marks")
            << QStringList{"Destino", "Descrição"} << false << ""
            << "1:Destino 2:Descrição"
            << "1,2"
            << "Destino,Descrição"
            << "" << false;
        // SEL and C1 to C3 make four counted columns, which turns sizing to content on. The next
        // row has three and keeps it off, so the two fix the limit from both sides.
        QTest::newRow("SEL counts towards sizing: SEL and three data columns")
            << fields({"SEL"}, 3) << true << ""
            << "0:SEL 1:C1 2:C2 3:C3"
            << "0,1,2,3"
            << "C1,C2,C3"
            << "" << true;
        QTest::newRow("single mode: three data columns share the width")
            << fields({}, 3) << false << ""
            << "1:C1 2:C2 3:C3"
            << "1,2,3"
            << "C1,C2,C3"
            << "" << false;
        // Four fields come back, but ATIVO is hidden and only three count, so sizing to content
        // stays off.
        QTest::newRow("the flag does not count towards sizing")
            << fields({}, 3, {"ATIVO"}) << false << ""
            << "1:C1 2:C2 3:C3 4:ATIVO 10:ATIVO"
            << "1,2,3"
            << "C1,C2,C3"
            << "ATIVO" << false;
        // ATIVO is the eleventh field, so its position already leads to slot 10 and it is listed
        // once instead of twice.
        QTest::newRow("the widest statement with marks: every slot bound")
            << fields({"SEL"}, 9, {"ATIVO"}) << true << ""
            << "0:SEL 1:C1 2:C2 3:C3 4:C4 5:C5 6:C6 7:C7 8:C8 9:C9 10:ATIVO"
            << "0,1,2,3,4,5,6,7,8,9"
            << "C1,C2,C3,C4,C5,C6,C7,C8,C9"
            << "ATIVO" << true;
        // One field fewer than with marks: the shift by one puts ATIVO, at index 9, in slot 10 as
        // well.
        QTest::newRow("the widest statement in single mode")
            << fields({}, 9, {"ATIVO"}) << false << ""
            << "1:C1 2:C2 3:C3 4:C4 5:C5 6:C6 7:C7 8:C8 9:C9 10:ATIVO"
            << "1,2,3,4,5,6,7,8,9"
            << "C1,C2,C3,C4,C5,C6,C7,C8,C9"
            << "ATIVO" << true;
        // C10 lands in slot 10, which is not shown, but it remains a search column. The active
        // field stays empty because no flag was found, even though the slot is bound.
        QTest::newRow("eleven fields with marks and no flag: the last goes to the flag's slot")
            << fields({"SEL"}, 10) << true << ""
            << "0:SEL 1:C1 2:C2 3:C3 4:C4 5:C5 6:C6 7:C7 8:C8 9:C9 10:C10"
            << "0,1,2,3,4,5,6,7,8,9"
            << "C1,C2,C3,C4,C5,C6,C7,C8,C9,C10"
            << "" << true;
        // The asked name is trimmed and matched without regard to case, and the plan then carries
        // the result's "Situacao", not the caller's text. SEL is also recognised in lower case and
        // keeps its spelling.
        QTest::newRow("the caller's flag, blanks around, in the result's own spelling")
            << QStringList{"sel", "Destino", "Situacao"} << true << " SITUACAO "
            << "0:sel 1:Destino 2:Situacao 10:Situacao"
            << "0,1"
            << "Destino"
            << "Situacao" << false;
        QTest::newRow("a lower-case ativo is found without being asked")
            << QStringList{"Destino", "ativo"} << false << ""
            << "1:Destino 2:ativo 10:ativo"
            << "1"
            << "Destino"
            << "ativo" << false;
        // The flag is matched on the whole name. Both look-alikes stay ordinary data columns,
        // shown and searched, and bring the count to four, so sizing to content is on.
        QTest::newRow("ATIVO inside a longer name is no flag")
            << QStringList{"SEL", "Destino", "INATIVO", "ATIVOS"} << true << ""
            << "0:SEL 1:Destino 2:INATIVO 3:ATIVOS"
            << "0,1,2,3"
            << "Destino,INATIVO,ATIVOS"
            << "" << true;
    }

    void plan()
    {
        QFETCH(QStringList, names);
        QFETCH(bool, multiple);
        QFETCH(QString, asked);
        QFETCH(QString, bound);
        QFETCH(QString, shown);
        QFETCH(QString, search);
        QFETCH(QString, active);
        QFETCH(bool, toContent);

        const lookup::SlotPlan plan = lookup::planSlots(names, multiple, asked);
        QCOMPARE(bindings(plan), bound);
        QCOMPARE(shownSlots(plan), shown);
        QCOMPARE(plan.searchColumns.join(QLatin1Char(',')), search);
        QCOMPARE(plan.activeField, active);
        QCOMPARE(plan.sizeToContent, toContent);
    }

    // A row may break more than one rule; the expected message then fixes the order in which
    // planSlots() checks them.
    void contractBroken_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<bool>("multiple");
        QTest::addColumn<QString>("asked");
        QTest::addColumn<QString>("error"); // after "A consulta da pesquisa não serve: "

        // SEL and C1 to C11 make 12 fields, one more than slots 0 to 10 can take.
        QTest::newRow("twelve fields with marks")
            << fields({"SEL"}, 11) << true << ""
            << "ela retorna 12 colunas e a grade mostra no máximo 11.";
        // The limit is 10 here because slot 0 is kept for the mark and stays unused without it.
        QTest::newRow("eleven fields in single mode")
            << fields({}, 11) << false << ""
            << "ela retorna 11 colunas e a grade mostra no máximo 10.";
        QTest::newRow("too many fields and no SEL: the count is told first")
            << fields({}, 12) << true << ""
            << "ela retorna 12 colunas e a grade mostra no máximo 11.";
        QTest::newRow("SEL not first") << QStringList{"Destino", "SEL"} << true << ""
                                       << "a primeira coluna deve ser SEL, a marca.";
        // There is no first field to compare with SEL, and the outcome must be the same message as
        // for a wrong first field.
        QTest::newRow("marks over an empty result") << QStringList{} << true << ""
                                                    << "a primeira coluna deve ser SEL, a marca.";
        QTest::newRow("SEL alone") << QStringList{"SEL"} << true << ""
                                   << "falta a coluna do valor a devolver.";
        // The flag is no value column: once SEL and ATIVO are taken away, nothing is left to
        // return to the caller.
        QTest::newRow("the flag right after SEL") << QStringList{"SEL", "ATIVO"} << true << ""
                                                  << "falta a coluna do valor a devolver.";
        QTest::newRow("single mode: the flag alone") << QStringList{"ATIVO"} << false << ""
                                                     << "falta a coluna do valor a devolver.";
        // The message quotes the name as the result spells it, so a lower-case "ativo" stays lower
        // case. In the next row "situacao" was asked and "SITUACAO" is quoted.
        QTest::newRow("the flag not last")
            << QStringList{"SEL", "Destino", "ativo", "Descrição"} << true << ""
            << "a coluna de situação \"ativo\" deve ser a última.";
        QTest::newRow("the caller's flag not last")
            << QStringList{"Destino", "SITUACAO", "Descrição"} << false << "situacao"
            << "a coluna de situação \"SITUACAO\" deve ser a última.";
        // The 12 fields also break the count rule, but the missing flag is reported first. The
        // result has no spelling to quote here, so the caller's own is used without its leading
        // blank.
        QTest::newRow("the caller's flag missing, told before the count")
            << fields({"SEL"}, 11) << true << " SITUACAO"
            << "a coluna de situação \"SITUACAO\" não está no resultado.";
    }

    void contractBroken()
    {
        QFETCH(QStringList, names);
        QFETCH(bool, multiple);
        QFETCH(QString, asked);
        QFETCH(QString, error);
        // Stays empty when planSlots() accepts the names, and the comparison below then fails,
        // since the expected text has at least the common prefix.
        QString message;
        try {
            lookup::planSlots(names, multiple, asked);
        } catch (const data::DataError &e) {
            message = e.message();
        }
        QCOMPARE(message, QStringLiteral("A consulta da pesquisa não serve: ") + error);
    }
};

QTEST_APPLESS_MAIN(tst_SlotPlan)
#include "tst_SlotPlan.moc"
