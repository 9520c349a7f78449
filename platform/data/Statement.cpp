/*
 * Holds a statement's lines and the values bound to its parameters, and turns both into the list a
 * driver binds. The parameter names come from spellings, which parses the text when first asked
 * and keeps the result until textChanged discards it. Every change of the lines must therefore end
 * in textChanged, which also drops values whose names are gone. Binding checks a name against the
 * current text, so the text has to be set first; conversion waits until binds, when the map rules
 * are known.
 */
#include "Statement.h"
#include "DataError.h"
#include "Placeholders.h"

namespace data {

void Statement::setText(const QString &text)
{
    QString normalized = text;
    normalized.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    // Splitting an empty string would give one empty line, not none.
    m_lines = text.isEmpty() ? QStringList() : normalized.split(QLatin1Char('\n'));
    textChanged();
}

void Statement::addLine(const QString &line)
{
    m_lines.append(line);
    textChanged();
}

void Statement::setLines(const QStringList &lines)
{
    m_lines = lines;
    textChanged();
}

void Statement::clear()
{
    m_lines.clear();
    textChanged();
}

void Statement::textChanged()
{
    // Must come before spellings(), which would otherwise return the names of the old text.
    m_parsed = false;
    const auto &names = spellings();
    for (auto it = m_values.begin(); it != m_values.end();) {
        if (names.contains(it.key()))
            ++it;
        else
            it = m_values.erase(it);
    }
}

const QHash<QString, QStringList> &Statement::spellings() const
{
    if (!m_parsed) {
        m_order.clear();
        m_spellings.clear();
        for (const Placeholder &p : findPlaceholders(text())) {
            const QString key = p.name.toUpper();
            // An empty list means the key is new. For a text with :id, :Id and :id again, m_order
            // gets ID once and the list holds id and Id.
            QStringList &list = m_spellings[key];
            if (list.isEmpty())
                m_order.append(key);
            if (!list.contains(p.name))
                list.append(p.name);
        }
        m_parsed = true;
    }
    return m_spellings;
}

QStringList Statement::paramNames() const
{
    // This call also fills m_order, so it has to precede the loop.
    const auto &names = spellings();
    QStringList result;
    for (const QString &key : std::as_const(m_order))
        result.append(names.value(key).constFirst());
    return result;
}

bool Statement::hasParam(const QString &name) const
{
    return spellings().contains(name.toUpper());
}

void Statement::bind(const QString &name, const QVariant &value, SourceType type)
{
    // The colon is optional and case is ignored: ':Id' and 'ID' both give the key ID.
    QString key = name.startsWith(QLatin1Char(':')) ? name.mid(1) : name;
    key = key.toUpper();
    if (!spellings().contains(key))
        throw DataError(QStringLiteral("Parameter '%1' not found").arg(name));
    m_values.insert(key, {value, type});
}

void Statement::setFloat(const QString &name, double value)
{
    bind(name, value, {FieldType::Double, 0, 0});
}

void Statement::setInteger(const QString &name, qint32 value)
{
    bind(name, value, {FieldType::Int32, 0, 0});
}

void Statement::setDate(const QString &name, const QDate &value)
{
    bind(name, value, {FieldType::Date, 0, 0});
}

void Statement::setDateTime(const QString &name, const QDateTime &value)
{
    bind(name, value, {FieldType::DateTime, 0, 0});
}

// The length is passed as the precision, for map rules that go by it.
void Statement::setString(const QString &name, const QString &value)
{
    // A null QString would bind as NULL; the caller gave a text.
    bind(name, value.isNull() ? QString::fromLatin1("") : value,
         {FieldType::String, int(value.size()), 0});
}

void Statement::setNull(const QString &name, FieldType type)
{
    bind(name, QVariant(metaTypeOf(type)), {type, 0, 0});
}

void Statement::setValue(const QString &name, const QVariant &value)
{
    bind(name, value, sourceTypeOf(value));
}

QVariant Statement::paramValue(const QString &name) const
{
    QString key = name.startsWith(QLatin1Char(':')) ? name.mid(1) : name;
    return m_values.value(key.toUpper()).value;
}

bool Statement::isBound(const QString &name) const
{
    QString key = name.startsWith(QLatin1Char(':')) ? name.mid(1) : name;
    return m_values.contains(key.toUpper());
}

void Statement::clearParams()
{
    m_values.clear();
}

QList<Statement::Bind> Statement::binds(const MapRules &rules) const
{
    const auto &names = spellings();
    QList<Bind> result;
    for (const QString &key : std::as_const(m_order)) {
        const QStringList &spelt = names.value(key);
        auto it = m_values.constFind(key);
        // A parameter bound to null has an entry and passes; one never bound has none.
        if (it == m_values.constEnd())
            throw DataError(QStringLiteral("No value for parameter '%1'").arg(spelt.constFirst()));
        const FieldType target = mapType(rules, it->type);
        QVariant value;
        try {
            value = bindableValue(convertValue(it->value, target), target);
        } catch (const DataError &e) {
            throw DataError(
                QStringLiteral("Parameter '%1': %2").arg(spelt.constFirst(), e.message()));
        }
        // The value is converted once, then listed for each spelling: id and Id give :id and :Id
        // with the same value.
        for (const QString &spelling : spelt)
            result.append({QLatin1Char(':') + spelling, value});
    }
    return result;
}

} // namespace data
