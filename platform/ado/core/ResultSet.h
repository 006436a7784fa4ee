// The rows of one query, read completely when the query runs. Reading everything at once
// ends the statement (and its read transaction) at once, so an open recordset never holds
// a lock or keeps the connection's later writes from committing. Text and binary values
// stay as bytes, texts as UTF-8 (as SQLite gives them; the ODBC side converts); a Field
// converts on request.
//
// Rows and bytes go into blocks that never move: growing adds a block (each twice the last,
// up to a cap) instead of copying everything read so far into a larger buffer. Blocks at the
// cap come from, and go back to, the shared BlockStock.
#pragma once
#include "BlockStock.h"
#include <sqlite3.h>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace adosqlite {

struct CellValue {
    enum class Type : unsigned char { Null, Integer, Real, Text, Blob };
    Type type = Type::Null;
    std::uint32_t size = 0;    // bytes of a text or blob
    union {
        long long integer;
        double real;
        const char* bytes;     // a text's or blob's bytes, kept by the set
    };
    CellValue() : integer(0) {}
};

class ResultSet {
public:
    // Steps the prepared statement to its end; returns SQLITE_DONE or the failing step's code.
    int Load(sqlite3_stmt* statement);

    // Filling from another source: Start with the column names, then per row NewRow and its
    // cells (NULL until set); Store keeps a text (UTF-8) or a blob's bytes for a cell.
    void Start(std::vector<std::wstring> names);
    CellValue* NewRow()
    {
        if (m_fillLeft == 0)
            AddRowBlock();
        CellValue* row = m_fill;
        m_fill += m_names.size();
        --m_fillLeft;
        if (m_rowCount++ == 0)
            MoveFirst();
        return row;
    }
    void Store(CellValue& cell, CellValue::Type type, const char* bytes, size_t size);

    size_t ColumnCount() const { return m_names.size(); }
    const std::wstring& ColumnName(size_t column) const { return m_names[column]; }
    // Column by name, letter case ignored; -1 when there is none.
    int FindColumn(const wchar_t* name, size_t length) const;

    size_t RowCount() const { return m_rowCount; }
    bool AtEnd() const { return m_row >= m_rowCount; }
    void MoveNext()
    {
        if (AtEnd())
            return;
        ++m_row;
        m_current += m_names.size();
        if (++m_rowInBlock == m_blocks[m_block].rows && m_block + 1 < m_blocks.size()) {
            ++m_block;
            m_rowInBlock = 0;
            m_current = m_blocks[m_block].Cells();
        }
    }
    void MoveFirst();
    // A cell of the current row; the caller checks AtEnd first.
    const CellValue& Cell(size_t column) const { return m_current[column]; }
    // The bytes of a text or blob cell.
    const char* Bytes(const CellValue& cell) const { return cell.bytes; }

    // Closing drops the rows; every holder of the set then sees it closed.
    void Close();
    bool IsClosed() const { return m_closed; }

private:
    // The rows from a step that gave rc on: returns SQLITE_DONE or the failing step's code.
    int LoadRows(sqlite3_stmt* st, int rc, int columns);
    struct RowBlock {
        BlockStock::Block memory;   // holds the block's cells
        size_t rows;
        CellValue* Cells() const { return reinterpret_cast<CellValue*>(memory.get()); }
    };

    void AddRowBlock();
    char* AddByteBlock(size_t size);
    void Clear();

    std::vector<std::wstring> m_names;
    std::vector<std::wstring> m_foldedNames;
    std::vector<RowBlock> m_blocks;
    CellValue* m_fill = nullptr;     // where the next row goes in the last block
    size_t m_fillLeft = 0;           // rows the last block still has room for
    std::vector<BlockStock::Block> m_byteBlocks;
    char* m_byteFill = nullptr;
    size_t m_byteLeft = 0;
    size_t m_nextByteBlock = 0;      // the size of the next shared byte block
    size_t m_rowCount = 0;
    // The cursor: the row, its block, its place there and its cells.
    size_t m_row = 0;
    size_t m_block = 0;
    size_t m_rowInBlock = 0;
    CellValue* m_current = nullptr;
    bool m_closed = false;
};

} // namespace adosqlite
