#pragma once

#include "FieldType.h"

#include <QDateTime>
#include <QFlags>
#include <QString>
#include <QVariant>

namespace data {

class RowSet;
class Decimal;

// Update-control flags of a field, for whoever writes changes back.
enum class ProviderFlag
{
    InUpdate = 0x1, // written when changes are applied
    InWhere = 0x2,  // used to find the row being changed
    InKey = 0x4,    // part of the row's key
    Hidden = 0x8,
};
Q_DECLARE_FLAGS(ProviderFlags, ProviderFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(ProviderFlags)

struct FieldDef
{
    QString name;
    FieldType type = FieldType::Unknown;
    int precision = 0;
    int scale = 0;
    bool required = false;
    bool readOnly = false;
};

// One column of a row set, and its value in the current row. A Field lives
// as long as the row set stays open; reopening makes new ones.
class Field
{
public:
    const QString &name() const { return m_def.name; }
    FieldType type() const { return m_def.type; }
    int precision() const { return m_def.precision; }
    int scale() const { return m_def.scale; }
    int index() const { return m_index; }

    ProviderFlags providerFlags() const { return m_flags; }
    void setProviderFlags(ProviderFlags flags) { m_flags = flags; }
    bool required() const { return m_def.required; }
    void setRequired(bool required) { m_def.required = required; }
    bool readOnly() const { return m_def.readOnly; }
    void setReadOnly(bool readOnly) { m_def.readOnly = readOnly; }
    bool visible() const { return m_visible; }
    void setVisible(bool visible) { m_visible = visible; }

    // The current row's value (while editing, the edited one). An empty
    // row set reads as null. Conversions of null give 0, "" or an invalid
    // date-time; a value that does not convert raises DataError.
    QVariant value() const;
    bool isNull() const;
    QString asString() const; // as the user reads it (see fieldText)
    qint32 asInteger() const; // fractions round half to even
    qint64 asLargeInt() const;
    double asFloat() const;
    QDateTime asDateTime() const;

    // Only in edit state; the value is converted to the field's type.
    void setValue(const QVariant &value);
    void clear() { setValue(QVariant()); }

private:
    friend class RowSet;
    Field(RowSet *rowSet, int index, const FieldDef &def);

    RowSet *m_rowSet;
    int m_index;
    FieldDef m_def;
    ProviderFlags m_flags = {ProviderFlag::InUpdate, ProviderFlag::InWhere};
    bool m_visible = true;
};

} // namespace data
