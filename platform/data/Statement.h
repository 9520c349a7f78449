#pragma once

#include "TypeMapping.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QStringList>
#include <QVariant>

namespace data {

// What Command and Query share: the statement as a list of lines and its
// named parameters. The bind variables are found in the text itself; names
// are compared without regard to case and one name used several times takes
// one value.
class Statement
{
public:
    // Splits the text at line breaks.
    void setText(const QString &text);
    // One entry, whatever line breaks it holds.
    void addLine(const QString &line);
    void setLines(const QStringList &lines);
    void clear();
    const QStringList &lines() const { return m_lines; }
    // The lines joined with "\n": what the database receives.
    QString text() const { return m_lines.join(QLatin1Char('\n')); }

    // Distinct parameter names in order of first use, spelled as first written.
    QStringList paramNames() const;
    bool hasParam(const QString &name) const;

    // Binding a name the text does not use raises DataError: a misspelt name
    // would otherwise leave the real one unbound. A value survives changes
    // of the text as long as the text still uses its name.
    void setFloat(const QString &name, double value);
    void setInteger(const QString &name, qint32 value);
    void setDate(const QString &name, const QDate &value);
    void setDateTime(const QString &name, const QDateTime &value);
    // An empty text is passed on unchanged; Oracle takes it as NULL.
    void setString(const QString &name, const QString &value);
    void setNull(const QString &name, FieldType type = FieldType::Unknown);
    // Typed by the value's own type (short → Int16, bool → Boolean, Decimal → BCD, ...).
    void setValue(const QString &name, const QVariant &value);
    QVariant paramValue(const QString &name) const;
    bool isBound(const QString &name) const;
    void clearParams();

    struct Bind
    {
        QString placeholder; // ":Name" as the text spells it
        QVariant value;
    };
    // One entry per spelling in the text, values converted by the map rules
    // to what the driver binds. Raises DataError naming a parameter without
    // a value.
    QList<Bind> binds(const MapRules &rules) const;

private:
    struct Value
    {
        QVariant value;
        SourceType type;
    };
    void textChanged();
    void bind(const QString &name, const QVariant &value, SourceType type);
    const QHash<QString, QStringList> &spellings() const; // upper-case name → spellings

    QStringList m_lines;
    QHash<QString, Value> m_values; // by upper-case name
    mutable QStringList m_order;    // upper-case names, first use first
    mutable QHash<QString, QStringList> m_spellings;
    mutable bool m_parsed = false;
};

} // namespace data
