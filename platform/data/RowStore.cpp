#include "RowStore.h"
#include "DataError.h"
#include "TypeMapping.h"

#include <QHashFunctions>

namespace data {

namespace {

// The texts seen in one column, so that a value equal to one of them shares
// its string. Bounded: a column of distinct texts (descriptions) stops
// adding once the table is half full and costs one lookup per value.
class TextPool
{
public:
    QString shared(const QString &text)
    {
        if (text.isEmpty())
            return text;
        if (text.constData() == m_last.constData() && text.size() == m_last.size())
            return m_last;
        if (m_slots.empty())
            m_slots.resize(Slots);
        for (size_t i = qHash(text) & (Slots - 1);; i = (i + 1) & (Slots - 1)) {
            QString &slot = m_slots[i];
            if (slot.isNull()) {
                if (m_entries < MaxEntries) {
                    slot = text;
                    ++m_entries;
                }
                m_last = text;
                return text;
            }
            if (slot == text) {
                m_last = slot;
                return slot;
            }
        }
    }

private:
    static constexpr size_t Slots = 1024; // a power of two
    static constexpr int MaxEntries = Slots / 2;
    std::vector<QString> m_slots;
    int m_entries = 0;
    QString m_last;
};

} // namespace

struct RowStore::Column
{
    enum class Kind
    {
        Integer,
        Boolean,
        Double,
        Decimal,
        Date,
        DateTime,
        Text,
        Bytes,
        Other
    };

    explicit Column(const FieldDef &def) : name(def.name), type(def.type), meta(metaTypeOf(type))
    {
        switch (type) {
        case FieldType::SByte:
        case FieldType::Int16:
        case FieldType::Int32:
        case FieldType::Int64:
            kind = Kind::Integer;
            break;
        case FieldType::Boolean:
            kind = Kind::Boolean;
            break;
        case FieldType::Double:
            kind = Kind::Double;
            break;
        case FieldType::BCD:
        case FieldType::FmtBCD:
            kind = Kind::Decimal;
            break;
        case FieldType::Date:
            kind = Kind::Date;
            break;
        case FieldType::DateTime:
        case FieldType::DateTimeStamp:
            kind = Kind::DateTime;
            break;
        case FieldType::String:
            kind = Kind::Text;
            break;
        case FieldType::Blob:
            kind = Kind::Bytes;
            break;
        case FieldType::Unknown:
            kind = Kind::Other;
            break;
        }
    }

    // Calls f with the one array that holds this column's values.
    template <typename F> void withValues(F &&f)
    {
        switch (kind) {
        case Kind::Integer:
        case Kind::Boolean:
            f(integers);
            break;
        case Kind::Double:
            f(doubles);
            break;
        case Kind::Decimal:
            f(decimals);
            break;
        case Kind::Date:
            f(dates);
            break;
        case Kind::DateTime:
            f(dateTimes);
            break;
        case Kind::Text:
            f(texts);
            break;
        case Kind::Bytes:
            f(bytes);
            break;
        case Kind::Other:
            f(others);
            break;
        }
    }

    void reserve(size_t rows)
    {
        nulls.reserve(rows);
        withValues([rows](auto &values) { values.reserve(rows); });
    }

    // Room for one more value, null until set.
    void grow()
    {
        nulls.push_back(true);
        withValues([](auto &values) { values.emplace_back(); });
    }

    void append(const QVariant &value)
    {
        // Texts and decimal texts, the bulk of a result, skip the QVariant
        // that convertValue would build; anything else goes through it.
        if (!value.isNull() && value.typeId() == QMetaType::QString) {
            const QString &text = *static_cast<const QString *>(value.constData());
            if (kind == Kind::Text) {
                texts.push_back(pool.shared(text));
                nulls.push_back(false);
                return;
            }
            if (kind == Kind::Decimal) {
                if (const std::optional<Decimal> d = Decimal::parse(text)) {
                    decimals.push_back(*d);
                    nulls.push_back(false);
                    return;
                }
            }
        }
        if (value.isNull()) {
            grow();
            return;
        }
        const QVariant converted = convertValue(value, type);
        grow();
        const size_t row = nulls.size() - 1;
        set(row, converted);
        nulls[row] = false; // a value came, whatever the conversion made of it
    }

    QVariant value(size_t row) const
    {
        if (nulls[row])
            return type == FieldType::Unknown ? QVariant() : QVariant(meta);
        switch (kind) {
        case Kind::Integer:
            switch (type) {
            case FieldType::SByte:
                return QVariant::fromValue(qint8(integers[row]));
            case FieldType::Int16:
                return QVariant::fromValue(qint16(integers[row]));
            case FieldType::Int32:
                return QVariant::fromValue(qint32(integers[row]));
            default:
                return QVariant::fromValue(qint64(integers[row]));
            }
        case Kind::Boolean:
            return QVariant(integers[row] != 0);
        case Kind::Double:
            return QVariant(doubles[row]);
        case Kind::Decimal:
            return QVariant::fromValue(decimals[row]);
        case Kind::Date:
            return QVariant(dates[row]);
        case Kind::DateTime:
            return QVariant(dateTimes[row]);
        case Kind::Text:
            return QVariant(texts[row]);
        case Kind::Bytes:
            return QVariant(bytes[row]);
        case Kind::Other:
            return others[row];
        }
        return QVariant();
    }

    void set(size_t row, const QVariant &v)
    {
        const bool null = v.isNull();
        nulls[row] = null;
        switch (kind) {
        case Kind::Integer:
            integers[row] = null ? 0 : v.toLongLong();
            break;
        case Kind::Boolean:
            integers[row] = null ? 0 : v.toBool();
            break;
        case Kind::Double:
            doubles[row] = null ? 0 : v.toDouble();
            break;
        case Kind::Decimal:
            decimals[row] = null ? Decimal() : v.value<Decimal>();
            break;
        case Kind::Date:
            dates[row] = null ? QDate() : v.toDate();
            break;
        case Kind::DateTime:
            dateTimes[row] = null ? QDateTime() : v.toDateTime();
            break;
        case Kind::Text:
            texts[row] = null ? QString() : pool.shared(v.toString());
            break;
        case Kind::Bytes:
            bytes[row] = null ? QByteArray() : v.toByteArray();
            break;
        case Kind::Other:
            others[row] = v;
            break;
        }
    }

    QString name;
    FieldType type;
    QMetaType meta;
    Kind kind = Kind::Other;
    std::vector<bool> nulls;
    std::vector<qint64> integers;
    std::vector<double> doubles;
    std::vector<Decimal> decimals;
    std::vector<QDate> dates;
    std::vector<QDateTime> dateTimes;
    std::vector<QString> texts;
    std::vector<QByteArray> bytes;
    std::vector<QVariant> others;
    TextPool pool;
};

RowStore::RowStore() = default;

RowStore::RowStore(const QList<FieldDef> &fields)
{
    m_columns.reserve(size_t(fields.size()));
    for (const FieldDef &def : fields)
        m_columns.push_back(std::make_unique<Column>(def));
}

RowStore::~RowStore() = default;
RowStore::RowStore(RowStore &&) noexcept = default;
RowStore &RowStore::operator=(RowStore &&) noexcept = default;

void RowStore::reserve(int rows)
{
    for (const auto &column : m_columns)
        column->reserve(size_t(rows));
}

void RowStore::append(int column, const QVariant &value)
{
    Column &c = *m_columns[size_t(column)];
    try {
        c.append(value);
    } catch (const DataError &e) {
        throw DataError(QStringLiteral("Field '%1': %2").arg(c.name, e.message()));
    }
    if (column + 1 == columnCount())
        ++m_rows;
}

void RowStore::appendRow(const QVariantList &row)
{
    if (row.size() != columnCount())
        throw DataError(
            QStringLiteral("A row has %1 values for %2 fields").arg(row.size()).arg(columnCount()));
    if (row.isEmpty())
        ++m_rows;
    for (int i = 0; i < row.size(); ++i)
        append(i, row.at(i));
}

QVariant RowStore::value(int row, int column) const
{
    return m_columns[size_t(column)]->value(size_t(row));
}

QVariantList RowStore::row(int row) const
{
    QVariantList values;
    values.reserve(columnCount());
    for (const auto &column : m_columns)
        values.append(column->value(size_t(row)));
    return values;
}

bool RowStore::isNull(int row, int column) const
{
    return m_columns[size_t(column)]->nulls[size_t(row)];
}

std::optional<Decimal> RowStore::decimal(int row, int column) const
{
    const Column &c = *m_columns[size_t(column)];
    if (c.kind != Column::Kind::Decimal || c.nulls[size_t(row)])
        return std::nullopt;
    return c.decimals[size_t(row)];
}

void RowStore::set(int row, int column, const QVariant &converted)
{
    m_columns[size_t(column)]->set(size_t(row), converted);
}

} // namespace data
