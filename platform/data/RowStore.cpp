/*
 * Keeps the rows of a result as one Column per field, each holding a null flag per row and the
 * values in an array picked by the field's type. A value enters through append, which converts it
 * or takes a short cut for texts and decimals, and leaves through value, which builds a QVariant
 * of the field's type again. Texts go through a per-column pool, so a row holds just an index. A
 * row is the same position in every column, so the columns must grow in step: one append per
 * column, in order, for each row.
 */
#include "RowStore.h"
#include "DataError.h"
#include "TypeMapping.h"

#include <QHashFunctions>

namespace data {

namespace {

// The texts of one column, each distinct text stored once and the values
// held as four-byte indexes into them. Texts equal to a recent one share its
// index: a column of distinct texts (descriptions) stops remembering once
// the table is half full and costs one lookup per value.
class TextColumn
{
public:
    quint32 add(const QString &text)
    {
        // A text sharing the last one's buffer is the same text, so neither a hash nor a
        // comparison of characters is needed. The address cannot have passed to another text,
        // because m_strings still holds a reference to the buffer.
        if (!m_strings.empty() && text.constData() == m_strings[m_last].constData() &&
            text.size() == m_strings[m_last].size())
            return m_last;
        if (m_slots.empty())
            m_slots.assign(Slots, NoIndex);
        // Starts at the slot the hash points to and steps on until it finds the text or a free
        // slot; the mask wraps the end round, so 1023 is followed by 1024 & 1023 = 0. The walk
        // ends because at most 512 of the 1024 slots are ever taken.
        for (size_t i = qHash(text) & (Slots - 1);; i = (i + 1) & (Slots - 1)) {
            quint32 &slot = m_slots[i];
            if (slot == NoIndex) {
                m_last = store(text);
                // Past 512 remembered texts a new one is stored but gets no slot, so it shares its
                // index with the next value only if that has the same buffer. Equal indexes thus
                // mean equal texts, but equal texts may have different indexes.
                if (m_entries < MaxEntries) {
                    slot = m_last;
                    ++m_entries;
                }
                return m_last;
            }
            if (m_strings[slot] == text) {
                // Kept as this copy from now on: the rows after it bring the
                // same copy, and are then known by its address alone.
                m_strings[slot] = text;
                m_last = slot;
                return slot;
            }
        }
    }
    const QString &text(quint32 index) const { return m_strings[index]; }

private:
    quint32 store(const QString &text)
    {
        // The index 0xffffffff marks a free slot, so the last one a text can get is 0xfffffffe.
        if (m_strings.size() >= NoIndex)
            throw DataError(QStringLiteral("Too many distinct texts in one column"));
        m_strings.push_back(text);
        return quint32(m_strings.size() - 1);
    }

    static constexpr quint32 NoIndex = 0xffffffffu;
    static constexpr size_t Slots = 1024; // a power of two
    static constexpr int MaxEntries = Slots / 2;
    std::vector<QString> m_strings;
    std::vector<quint32> m_slots;
    int m_entries = 0;
    quint32 m_last = 0;
};

// Decimals as 64-bit mantissas and one-byte scales, nine bytes a value
// instead of thirty-two; the rare value too wide for that is kept whole.
class DecimalColumn
{
public:
    void reserve(size_t rows)
    {
        m_mantissas.reserve(rows);
        m_scales.reserve(rows);
    }
    void push_back(const Decimal &d)
    {
        m_mantissas.push_back(0);
        m_scales.push_back(0);
        set(m_mantissas.size() - 1, d);
    }
    void emplace_back() { push_back(Decimal()); }
    void set(size_t row, const Decimal &d)
    {
        const std::optional<qint64> mantissa = d.mantissa64();
        // Wide itself, -128, is a valid qint8 and so is kept out of the scales stored directly:
        // 12.34 goes in as 1234 with scale 2, while a scale of 200 or a mantissa beyond 64 bits
        // sends the value to m_wide.
        if (mantissa && d.scale() > Wide && d.scale() <= 127) {
            m_mantissas[row] = *mantissa;
            m_scales[row] = qint8(d.scale());
            return;
        }
        // For a wide value the mantissa is its position in m_wide, taken before the push: the
        // first gets 0. m_wide follows the order of writing, not of rows.
        m_mantissas[row] = qint64(m_wide.size());
        m_scales[row] = Wide;
        m_wide.push_back(d);
    }
    Decimal operator[](size_t row) const
    {
        if (m_scales[row] == Wide)
            return m_wide[size_t(m_mantissas[row])];
        return Decimal::fromScaled(m_mantissas[row], m_scales[row]);
    }

private:
    static constexpr qint8 Wide = -128;
    std::vector<qint64> m_mantissas;
    std::vector<qint8> m_scales;
    std::vector<Decimal> m_wide;
};

// A decimal as the driver gives one, without a QVariant of a Decimal in
// between: an exact text or, for a whole NUMBER, a 64-bit integer.
std::optional<Decimal> plainDecimal(const QVariant &value)
{
    if (value.isNull())
        return std::nullopt;
    // The casts read the variant's own storage and are valid only for the exact type just checked.
    // A text that does not parse gives nothing, which leaves the error to convertValue.
    if (value.typeId() == QMetaType::QString)
        return Decimal::parse(*static_cast<const QString *>(value.constData()));
    if (value.typeId() == QMetaType::LongLong)
        return Decimal(*static_cast<const qlonglong *>(value.constData()));
    return std::nullopt;
}

// Values a text column holds: an index per row into the column's texts.
struct TextIndexes
{
    std::vector<quint32> indexes;
    void reserve(size_t rows) { indexes.reserve(rows); }
    // Index 0 is a filler for a null row and may point at another row's text, or at none; the null
    // flag has to be looked at first.
    void emplace_back() { indexes.push_back(0); }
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
        // Texts and decimals, the bulk of a result, skip the QVariant that
        // convertValue would build; anything else goes through it.
        if (kind == Kind::Text && !value.isNull() && value.typeId() == QMetaType::QString) {
            texts.indexes.push_back(pool.add(*static_cast<const QString *>(value.constData())));
            nulls.push_back(false);
            return;
        }
        if (kind == Kind::Decimal) {
            // A double, or a text that is no number, gives nothing here and goes on to
            // convertValue, which converts it or raises the DataError.
            if (const std::optional<Decimal> d = plainDecimal(value)) {
                decimals.push_back(*d);
                nulls.push_back(false);
                return;
            }
        }
        if (value.isNull()) {
            grow();
            return;
        }
        // Converting comes before growing: if it throws, this column still has its old length.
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
            // All widths are stored as qint64. Appended values had their range checked by
            // integerOf through convertValue, so narrowing them back loses nothing, and the caller
            // gets the exact type metaTypeOf names.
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
            return QVariant(pool.text(texts.indexes[row]));
        case Kind::Bytes:
            return QVariant(bytes[row]);
        case Kind::Other:
            return others[row];
        }
        return QVariant();
    }

    // Overwrites a row that already exists; no range is checked here, so v must already have the
    // field's type. For a null the flag decides, and the array gets a default or keeps what it
    // had.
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
            decimals.set(row, null ? Decimal() : v.value<Decimal>());
            break;
        case Kind::Date:
            dates[row] = null ? QDate() : v.toDate();
            break;
        case Kind::DateTime:
            dateTimes[row] = null ? QDateTime() : v.toDateTime();
            break;
        case Kind::Text:
            // A null leaves the old index behind the flag. A replaced text stays in the pool, as
            // other rows may use the same index.
            if (!null)
                texts.indexes[row] = pool.add(v.toString());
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
    // Initialized from type, so it must stay declared after it.
    QMetaType meta;
    Kind kind = Kind::Other;
    std::vector<bool> nulls;
    std::vector<qint64> integers;
    std::vector<double> doubles;
    DecimalColumn decimals;
    std::vector<QDate> dates;
    std::vector<QDateTime> dateTimes;
    TextIndexes texts;
    std::vector<QByteArray> bytes;
    std::vector<QVariant> others;
    TextColumn pool;
};

RowStore::RowStore() = default;

RowStore::RowStore(const QList<FieldDef> &fields)
{
    m_columns.reserve(size_t(fields.size()));
    for (const FieldDef &def : fields)
        m_columns.push_back(std::make_unique<Column>(def));
}

// Defined here because destroying or moving the unique_ptrs needs Column complete, and the header
// only declares it.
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
    // Checked before the first append, so a row of the wrong length changes nothing.
    if (row.size() != columnCount())
        throw DataError(
            QStringLiteral("A row has %1 values for %2 fields").arg(row.size()).arg(columnCount()));
    // With no fields the loop below appends nothing, and append would never count the row.
    if (row.isEmpty())
        ++m_rows;
    for (int i = 0; i < row.size(); ++i)
        append(i, row.at(i));
}

// Neither index is checked, and a negative one becomes a huge size_t; callers keep to 0 <= row <
// rowCount().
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
    // A field of another kind also gives nothing, so an empty result alone does not prove a null.
    if (c.kind != Column::Kind::Decimal || c.nulls[size_t(row)])
        return std::nullopt;
    return c.decimals[size_t(row)];
}

void RowStore::set(int row, int column, const QVariant &converted)
{
    m_columns[size_t(column)]->set(size_t(row), converted);
}

} // namespace data
