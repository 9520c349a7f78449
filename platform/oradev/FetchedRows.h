#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <memory>
#include <string>
#include <vector>

struct sqlite3_stmt;

namespace oradev {

// The rows of a query as SQLite gave them, held compactly until the reader
// takes them: sixteen bytes a value, each text that repeats down a column
// (the same line, user or destination on every row) read and stored once,
// in blocks of rows that a forward-only reader lets go of as it passes them.
// Fed a row at a time as a forward-only reader asks (appendPassing), it
// holds one block of rows and their texts at most.
class FetchedRows
{
public:
    struct Cell
    {
        union {
            qint64 integer;
            double real;
            qsizetype index; // of the column's text, or of the blob
        };
        int type = 5; // SQLITE_INTEGER, _FLOAT, _TEXT, _BLOB or _NULL
    };

    FetchedRows();
    ~FetchedRows();

    void clear();
    void start(int columns);
    // The statement's current row.
    void append(sqlite3_stmt *stmt);
    // The same for a reader that has passed every row before this one: a
    // row that starts a block first lets go of all earlier rows, their texts
    // and blobs, and counts a new text generation.
    void appendPassing(sqlite3_stmt *stmt);
    // Changes whenever text indexes start over.
    quint64 textGeneration() const { return m_textGeneration; }

    int rowCount() const { return m_rows; }
    int columnCount() const { return m_columns; }
    // Valid for rows not yet let go of.
    const Cell &cell(int row, int column) const
    {
        const int block = row / BlockRows;
        return m_blocks[size_t(block)][size_t((row - block * BlockRows) * m_columns + column)];
    }
    const QString &text(int column, qsizetype index) const
    {
        return m_texts[size_t(column)].strings[size_t(index)];
    }
    const QByteArray &blob(qsizetype index) const { return m_blobs[size_t(index)]; }
    // The cell as a QVariant of the type SQLite gave it.
    QVariant raw(int row, int column) const;
    // Frees the blocks that hold only rows before this one.
    void releaseBefore(int row);

private:
    static constexpr int BlockRows = 512;

    struct Texts
    {
        struct Recent
        {
            size_t hash = 0; // of the UTF-8 bytes
            qsizetype index = -1;
        };
        std::vector<QString> strings;
        std::vector<Recent> recent; // by a hash of the bytes
        // The column's text in the row before, mostly the same again.
        std::string lastBytes;
        qsizetype lastIndex = -1;
    };
    qsizetype addText(int column, const char *utf8, int size);
    static qsizetype findText(Texts &texts, const char *utf8, int size);

    int m_columns = 0;
    int m_rows = 0;
    std::vector<std::unique_ptr<Cell[]>> m_blocks;
    std::vector<Texts> m_texts;
    std::vector<QByteArray> m_blobs;
    size_t m_released = 0; // blocks let go of, from the first
    quint64 m_textGeneration = 0;
};

} // namespace oradev
