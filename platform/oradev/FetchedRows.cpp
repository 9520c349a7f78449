/*
 * Copies rows from a SQLite statement into blocks of cells, where a number sits in its cell and a
 * text or blob is an index into a side list. start comes before the first row, since it sets the
 * column count that sizes the blocks and the text lists. Rows then go in through append, and raw
 * follows a cell's index back to its value. Row numbers keep counting from the start even after
 * early blocks are freed.
 */
#include "FetchedRows.h"

#include <QAnyStringView>
#include <QHashFunctions>
#include <algorithm>
#include <cstring>
#include <sqlite3.h>

namespace oradev {

namespace {

constexpr size_t RecentTexts = 64; // a power of two

} // namespace

FetchedRows::FetchedRows() = default;

FetchedRows::~FetchedRows() = default;

void FetchedRows::clear()
{
    m_columns = 0;
    m_rows = 0;
    m_blocks.clear();
    m_texts.clear();
    m_blobs.clear();
    m_released = 0;
    // Counts on rather than returning to zero, so values cached under an earlier generation don't
    // match the new texts.
    ++m_textGeneration;
}

void FetchedRows::start(int columns)
{
    clear();
    m_columns = columns;
    m_texts.resize(size_t(columns));
}

qsizetype FetchedRows::addText(int column, const char *utf8, int size)
{
    // A few recent texts of the column, found by their bytes: a text seen
    // before is neither decoded nor stored again.
    Texts &texts = m_texts[size_t(column)];
    // The index test matters for an empty text in the first row, which would otherwise match the
    // empty lastBytes and return -1.
    if (texts.lastIndex >= 0 && texts.lastBytes.size() == size_t(size) &&
        std::memcmp(texts.lastBytes.data(), utf8, size_t(size)) == 0)
        return texts.lastIndex;
    texts.lastBytes.assign(utf8, size_t(size));
    texts.lastIndex = findText(texts, utf8, size);
    return texts.lastIndex;
}

qsizetype FetchedRows::findText(Texts &texts, const char *utf8, int size)
{
    if (texts.recent.empty())
        texts.recent.resize(RecentTexts);
    const size_t hash = qHash(QByteArrayView(utf8, size));
    // One slot per low six bits of the hash: 130 lands in slot 2. A different text there takes
    // over the slot, but the old string stays in the list, so cells already pointing to it remain
    // valid; if it comes back it is stored a second time.
    Texts::Recent &slot = texts.recent[hash & (RecentTexts - 1)];
    if (slot.index >= 0 && slot.hash == hash &&
        QAnyStringView::equal(QUtf8StringView(utf8, size),
                              QStringView(texts.strings[size_t(slot.index)])))
        return slot.index;
    texts.strings.push_back(QString::fromUtf8(utf8, size));
    slot.hash = hash;
    slot.index = qsizetype(texts.strings.size()) - 1;
    return slot.index;
}

void FetchedRows::append(sqlite3_stmt *stmt)
{
    const int offset = m_rows % BlockRows;
    if (offset == 0)
        m_blocks.push_back(std::make_unique<Cell[]>(size_t(BlockRows) * size_t(m_columns)));
    // With 3 columns, row 513 has offset 1 and starts at cell 3 of the second block.
    Cell *cells = m_blocks.back().get() + size_t(offset) * size_t(m_columns);
    for (int c = 0; c < m_columns; ++c) {
        Cell &cell = cells[c];
        cell.type = sqlite3_column_type(stmt, c);
        switch (cell.type) {
        case SQLITE_INTEGER:
            cell.integer = sqlite3_column_int64(stmt, c);
            break;
        case SQLITE_FLOAT:
            cell.real = sqlite3_column_double(stmt, c);
            break;
        case SQLITE_TEXT: {
            const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, c));
            cell.index = addText(c, text, sqlite3_column_bytes(stmt, c));
            break;
        }
        case SQLITE_BLOB: {
            const auto *data = static_cast<const char *>(sqlite3_column_blob(stmt, c));
            m_blobs.emplace_back(data, sqlite3_column_bytes(stmt, c));
            cell.index = qsizetype(m_blobs.size()) - 1;
            break;
        }
        default:
            cell.type = SQLITE_NULL;
            break;
        }
    }
    ++m_rows;
}

void FetchedRows::appendPassing(sqlite3_stmt *stmt)
{
    if (m_rows % BlockRows == 0) {
        releaseBefore(m_rows);
        for (Texts &texts : m_texts) {
            texts.strings.clear();
            texts.recent.clear();
            // Without this, a repeat of the last text would return an index into the emptied list.
            texts.lastIndex = -1;
        }
        m_blobs.clear();
        ++m_textGeneration;
    }
    append(stmt);
}

QVariant FetchedRows::raw(int row, int column) const
{
    const Cell &c = cell(row, column);
    switch (c.type) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(c.integer));
    case SQLITE_FLOAT:
        return QVariant(c.real);
    case SQLITE_TEXT:
        return QVariant(text(column, c.index));
    case SQLITE_BLOB:
        return QVariant(blob(c.index));
    default:
        return QVariant();
    }
}

void FetchedRows::releaseBefore(int row)
{
    // Only whole blocks go: row 1300 gives 2, freeing rows 0 to 1023. Their null entries stay in
    // m_blocks, so later rows are still found by row / BlockRows.
    const size_t blocks = std::min(size_t(std::max(row, 0) / BlockRows), m_blocks.size());
    for (; m_released < blocks; ++m_released)
        m_blocks[m_released].reset();
}

} // namespace oradev
