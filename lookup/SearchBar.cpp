/*
 * Builds the search bar's widgets at fixed pixel positions and reads the checked case button back
 * as a CaseMode. The widgets belong to the parent passed in; the returned structs hold plain
 * pointers to them. The operator list comes back filled but the column list empty, so a caller has
 * to fill the latter before preselect can choose anything in it.
 */
#include "lookup/SearchBar.h"

#include "platform/ui/Colours.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

namespace lookup {

namespace {

QRadioButton *caseButton(QWidget *parent, const char *name, const QString &caption, int x, int y)
{
    auto *button = new QRadioButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(9);
    font.setBold(true);
    button->setFont(font);
    ui::setTextColour(button, QPalette::WindowText, Qt::black);
    button->setGeometry(x, y, 83, 17);
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
}

} // namespace

SearchFields makeSearchFields(QWidget *parent)
{
    SearchFields f;
    f.columns = new QComboBox(parent);
    f.columns->setObjectName(QStringLiteral("ComboBox1"));
    f.columns->setGeometry(2, 8, 145, 21);
    f.operators = new QComboBox(parent);
    f.operators->setObjectName(QStringLiteral("ComboBox2"));
    f.operators->setGeometry(152, 8, 81, 21);
    f.operators->addItems(searchOperators());
    f.box = new QLineEdit(parent);
    f.box->setObjectName(QStringLiteral("Word_Search"));
    f.box->setGeometry(237, 7, 196, 21);
    return f;
}

// With the nine operators, position 3 chooses index 2, while 0, 10 or text that is no number gives
// index -1, Qt's value for no choice.
void preselect(QComboBox *list, const QVariant &position)
{
    bool ok = false;
    const int p = position.toInt(&ok);
    list->setCurrentIndex(ok && p >= 1 && p <= list->count() ? p - 1 : -1);
}

CaseMode CaseButtons::mode() const
{
    if (upper->isChecked())
        return CaseMode::Upper;
    if (lower->isChecked())
        return CaseMode::Lower;
    return CaseMode::AsTyped;
}

CaseButtons makeCaseButtons(QWidget *parent, int x)
{
    CaseButtons b;
    b.upper = caseButton(parent, "RadioMaiuscula", QStringLiteral("&Maiúsculas"), x, 4);
    b.lower = caseButton(parent, "RadioMinuscula", QStringLiteral("Mi&núsculas"), x, 20);
    b.asTyped = caseButton(parent, "RadioIdentico", QStringLiteral("&Idêntico"), x, 36);
    // Radio buttons under one parent exclude one another by default in Qt, so from here on one of
    // the three stays checked as the user clicks.
    b.upper->setChecked(true);
    return b;
}

} // namespace lookup
