#include "lookup/SlotPlan.h"

#include "platform/data/DataError.h"

namespace lookup {

namespace {

data::DataError contractError(const QString &message)
{
    return data::DataError(QStringLiteral("A consulta da pesquisa não serve: ") + message);
}

int positionOf(const QStringList &names, const QString &name)
{
    for (int i = 0; i < names.size(); ++i) {
        if (names.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

} // namespace

SlotPlan planSlots(const QStringList &fieldNames, bool multiple, const QString &askedActiveField)
{
    const QStringList &names = fieldNames;
    const int count = int(names.size());

    // The flag is the caller's column, or ATIVO when the result has one.
    // Looking for the word in the statement's text instead would turn the
    // filter on for a table or column that merely contains it, and then
    // every search would fail.
    QString activeName = askedActiveField.trimmed();
    if (activeName.isEmpty() && positionOf(names, DetectedActiveField) >= 0)
        activeName = DetectedActiveField;
    int activePosition = -1;
    if (!activeName.isEmpty()) {
        activePosition = positionOf(names, activeName);
        if (activePosition < 0)
            throw contractError(QStringLiteral("a coluna de situação \"%1\" não está no resultado.")
                                    .arg(activeName));
    }

    const int slotsForFields = multiple ? SlotCount : SlotCount - 1;
    if (count > slotsForFields)
        throw contractError(QStringLiteral("ela retorna %1 colunas e a grade mostra no máximo %2.")
                                .arg(count)
                                .arg(slotsForFields));
    if (multiple && (count == 0 || names.first().compare(MarkField, Qt::CaseInsensitive) != 0))
        throw contractError(QStringLiteral("a primeira coluna deve ser SEL, a marca."));
    const int value = valueField(multiple);
    if (count <= value || activePosition == value)
        throw contractError(QStringLiteral("falta a coluna do valor a devolver."));
    if (activePosition >= 0 && activePosition != count - 1)
        throw contractError(QStringLiteral("a coluna de situação \"%1\" deve ser a última.")
                                .arg(names.at(activePosition)));

    SlotPlan plan;
    // Without the marks every field moves one slot on: slot 0 is theirs.
    for (int i = 0; i < count; ++i)
        plan.fields[multiple ? i : i + 1] = names.at(i);
    plan.searchColumns = names;
    if (activePosition >= 0) {
        plan.activeField = names.at(activePosition);
        plan.fields[ActiveSlot] = plan.activeField;
        plan.searchColumns.removeAt(activePosition);
    }
    // The flag's slot is read for the row colours only, and never shown.
    const int columns = int(plan.searchColumns.size());
    plan.shown[MarkSlot] = multiple;
    const int firstHidden = multiple ? columns : columns + 1;
    for (int slot = 1; slot < ActiveSlot; ++slot)
        plan.shown[slot] = slot < firstHidden;
    plan.sizeToContent = columns > 3;
    if (multiple)
        plan.searchColumns.removeFirst();
    return plan;
}

} // namespace lookup
