// The rows of one query, read completely when the query runs. Reading everything at once
// ends the statement (and its read transaction) at once, so an open recordset never holds
// a lock or keeps the connection's later writes from committing. Text and binary values
// stay in one byte store as UTF-8 (as SQLite gives them; the ODBC side converts); a Field
// converts on request.
#pragma once
#include <sqlite3.h>
#include <cstdint>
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
        std::uint32_t offset;  // where a text or blob starts in the byte store
    };
    CellValue() : integer(0) {}
};

class ResultSet {
public:
    // Steps the prepared statement to its end; returns SQLITE_DONE or the failing step's code.
    int Load(sqlite3_stmt* statement);

    // Filling from another source: Start with the column names, then per row NewRow and its
    // cells (the row's cells stay valid until the next NewRow); Store keeps a text (UTF-8) or
    // a blob's bytes for a cell.
    void Start(std::vector<std::wstring> names);
    CellValue* NewRow();
    void Store(CellValue& cell, CellValue::Type type, const char* bytes, size_t size);

    size_t ColumnCount() const { return m_names.size(); }
    const std::wstring& ColumnName(size_t column) const { return m_names[column]; }
    // Column by name, letter case ignored; -1 when there is none.
    int FindColumn(const wchar_t* name, size_t length) const;

    size_t RowCount() const { return m_rowCount; }
    bool AtEnd() const { return m_row >= m_rowCount; }
    void MoveNext() { ++m_row; }
    void MoveFirst() { m_row = 0; }
    // A cell of the current row; the caller checks AtEnd first.
    const CellValue& Cell(size_t column) const { return m_cells[m_row * m_names.size() + column]; }
    // The bytes of a text or blob cell.
    const char* Bytes(const CellValue& cell) const { return m_bytes.data() + cell.offset; }

    // Closing drops the rows; every holder of the set then sees it closed.
    void Close();
    bool IsClosed() const { return m_closed; }

private:
    std::vector<std::wstring> m_names;
    std::vector<std::wstring> m_foldedNames;
    std::vector<CellValue> m_cells;
    std::string m_bytes;
    size_t m_rowCount = 0;
    size_t m_row = 0;
    bool m_closed = false;
};

} // namespace adosqlite
