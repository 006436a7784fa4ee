// Reading a query's rows into memory and finding its columns by name.
#include "ResultSet.h"
#include "Utf8.h"
#include <windows.h>

namespace adosqlite {

namespace {

std::wstring Fold(const wchar_t* text, size_t length)
{
    std::wstring out(text, length);
    if (!out.empty())
        CharUpperBuffW(&out[0], static_cast<DWORD>(out.size()));
    return out;
}

} // namespace

void ResultSet::Start(std::vector<std::wstring> names)
{
    m_names = std::move(names);
    m_foldedNames.clear();
    for (const std::wstring& n : m_names)
        m_foldedNames.push_back(Fold(n.data(), n.size()));
    m_cells.clear();
    m_bytes.clear();
    m_rowCount = 0;
    m_row = 0;
    m_closed = false;
}

CellValue* ResultSet::NewRow()
{
    const size_t columns = m_names.size();
    m_cells.resize(m_cells.size() + columns);
    ++m_rowCount;
    return m_cells.data() + m_cells.size() - columns;
}

void ResultSet::Store(CellValue& cell, CellValue::Type type, const char* bytes, size_t size)
{
    cell.type = type;
    cell.size = static_cast<std::uint32_t>(size);
    cell.offset = static_cast<std::uint32_t>(m_bytes.size());
    if (bytes)
        m_bytes.append(bytes, size);
}

int ResultSet::Load(sqlite3_stmt* st)
{
    const int columns = sqlite3_column_count(st);
    std::vector<std::wstring> names;
    for (int c = 0; c < columns; ++c)
        names.push_back(FromUtf8(sqlite3_column_name(st, c)));
    Start(std::move(names));
    // One sqlite3_column_value per cell rather than a sqlite3_column_* call for its type and
    // more for its value, each checking the statement and its error state again. The
    // connection is opened without its own lock (one thread at a time uses it), so the value
    // is safe to read until the next step.
    for (;;) {
        const int rc = sqlite3_step(st);
        if (rc != SQLITE_ROW)
            return rc;
        CellValue* row = NewRow();
        for (int c = 0; c < columns; ++c) {
            CellValue& v = row[c];
            sqlite3_value* value = sqlite3_column_value(st, c);
            const int type = sqlite3_value_type(value);
            if (type == SQLITE_INTEGER) {
                v.type = CellValue::Type::Integer;
                v.integer = sqlite3_value_int64(value);
            } else if (type == SQLITE_FLOAT) {
                v.type = CellValue::Type::Real;
                v.real = sqlite3_value_double(value);
            } else if (type == SQLITE_TEXT || type == SQLITE_BLOB) {
                const void* p = type == SQLITE_TEXT ? static_cast<const void*>(sqlite3_value_text(value))
                                                    : sqlite3_value_blob(value);
                Store(v, type == SQLITE_TEXT ? CellValue::Type::Text : CellValue::Type::Blob,
                      static_cast<const char*>(p), static_cast<size_t>(sqlite3_value_bytes(value)));
            }
        }
    }
}

int ResultSet::FindColumn(const wchar_t* name, size_t length) const
{
    const std::wstring folded = Fold(name, length);
    for (size_t c = 0; c < m_foldedNames.size(); ++c)
        if (m_foldedNames[c] == folded)
            return static_cast<int>(c);
    return -1;
}

void ResultSet::Close()
{
    m_closed = true;
    m_cells.clear();
    m_cells.shrink_to_fit();
    m_bytes.clear();
    m_bytes.shrink_to_fit();
    m_rowCount = 0;
    m_row = 0;
}

} // namespace adosqlite
