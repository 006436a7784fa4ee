// Reading a query's rows into memory and finding its columns by name.
#include "ResultSet.h"
#include "BlockStock.h"
#include "Utf8.h"
#include <windows.h>
#include <algorithm>
#include <cstring>
#include <cwchar>
#include <iterator>
#include <new>
#include <type_traits>

namespace adosqlite {

namespace {

// Block sizes: a one-row lookup takes little, a long list grows without copying and its
// blocks stay below the heap's large-block threshold. Blocks at the cap come from the shared
// stock of spare blocks.
constexpr size_t kFirstBlockRows = 16;
constexpr size_t kFirstByteBlock = 1024;

// A row block goes back to the stock as bytes, its cells never destroyed one by one.
static_assert(std::is_trivially_destructible<CellValue>::value, "a cell must need no destructor");

size_t BlockCap()
{
    return BlockStock::Shared().BlockBytes();
}

std::wstring Fold(const wchar_t* text, size_t length)
{
    std::wstring out(text, length);
    if (!out.empty())
        CharUpperBuffW(&out[0], static_cast<DWORD>(out.size()));
    return out;
}

} // namespace

void ResultSet::Clear()
{
    m_blocks.clear();
    m_byteBlocks.clear();
    m_fill = nullptr;
    m_fillLeft = 0;
    m_byteFill = nullptr;
    m_byteLeft = 0;
    m_nextByteBlock = kFirstByteBlock;
    m_rowCount = 0;
    m_row = 0;
    m_block = 0;
    m_rowInBlock = 0;
    m_current = nullptr;
}

void ResultSet::Start(std::vector<std::wstring> names)
{
    m_names = std::move(names);
    m_foldedNames.clear();
    for (const std::wstring& n : m_names)
        m_foldedNames.push_back(Fold(n.data(), n.size()));
    Clear();
    m_closed = false;
}

void ResultSet::AddRowBlock()
{
    const size_t columns = std::max<size_t>(m_names.size(), 1);
    const size_t cap = std::max(kFirstBlockRows, BlockCap() / (columns * sizeof(CellValue)));
    const size_t rows = m_blocks.empty() ? kFirstBlockRows : std::min(m_blocks.back().rows * 2, cap);
    // A block at the cap takes the stock's size, whatever of it its rows leave over.
    const size_t need = rows * columns * sizeof(CellValue);
    BlockStock::Block memory = BlockStock::Shared().Take(rows == cap && need <= BlockCap() ? BlockCap() : need);
    RowBlock block{std::move(memory), rows};
    CellValue* const cells = block.Cells();
    for (size_t i = 0; i < rows * columns; ++i)
        new (cells + i) CellValue;
    m_fill = cells;
    m_fillLeft = rows;
    m_blocks.push_back(std::move(block));
}

char* ResultSet::AddByteBlock(size_t size)
{
    // A value larger than the next block has one of its own; the block being filled stays.
    const bool own = size > m_nextByteBlock;
    const size_t length = own ? size : m_nextByteBlock;
    BlockStock::Block block = BlockStock::Shared().Take(length);
    char* const start = block.get();
    m_byteBlocks.push_back(std::move(block));
    if (!own) {
        m_nextByteBlock = std::min(length * 2, BlockCap());
        m_byteFill = start + size;
        m_byteLeft = length - size;
    }
    return start;
}

void ResultSet::Store(CellValue& cell, CellValue::Type type, const char* bytes, size_t size)
{
    cell.type = type;
    if (!bytes)
        size = 0;
    cell.size = static_cast<std::uint32_t>(size);
    if (size == 0) {
        cell.bytes = "";
        return;
    }
    char* to;
    if (size <= m_byteLeft) {
        to = m_byteFill;
        m_byteFill += size;
        m_byteLeft -= size;
    } else {
        to = AddByteBlock(size);
    }
    std::memcpy(to, bytes, size);
    cell.bytes = to;
}

void ResultSet::MoveFirst()
{
    m_row = 0;
    m_block = 0;
    m_rowInBlock = 0;
    m_current = m_blocks.empty() ? nullptr : m_blocks.front().Cells();
}

int ResultSet::Load(sqlite3_stmt* st)
{
    // A statement kept from an earlier run is prepared again by its first step when its tables
    // changed since (a column added): the columns are then read again and the rows from the start.
    int prepared = sqlite3_stmt_status(st, SQLITE_STMTSTATUS_REPREPARE, 0);
    for (int attempt = 0;; ++attempt) {
        const int columns = sqlite3_column_count(st);
        std::vector<std::wstring> names;
        for (int c = 0; c < columns; ++c)
            names.push_back(FromUtf8(sqlite3_column_name(st, c)));
        Start(std::move(names));
        const int rc = sqlite3_step(st);
        const int now = sqlite3_stmt_status(st, SQLITE_STMTSTATUS_REPREPARE, 0);
        if (now == prepared || attempt == 2)
            return LoadRows(st, rc, columns);
        prepared = now;
        sqlite3_reset(st);
    }
}

// One sqlite3_column_value per cell rather than a sqlite3_column_* call for its type and more
// for its value, each checking the statement and its error state again. The connection is
// opened without its own lock (one thread at a time uses it), so the value is safe to read
// until the next step.
int ResultSet::LoadRows(sqlite3_stmt* st, int rc, int columns)
{
    for (;; rc = sqlite3_step(st)) {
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
            } else if (type == SQLITE_TEXT) {
                const char* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
                Store(v, CellValue::Type::Text, text, static_cast<size_t>(sqlite3_value_bytes(value)));
            } else if (type == SQLITE_BLOB) {
                const char* blob = static_cast<const char*>(sqlite3_value_blob(value));
                Store(v, CellValue::Type::Blob, blob, static_cast<size_t>(sqlite3_value_bytes(value)));
            }
        }
    }
}

int ResultSet::FindColumn(const wchar_t* name, size_t length) const
{
    // Fields are read by name row after row: a name of common length is folded on the stack.
    wchar_t onStack[64];
    std::wstring onHeap;
    wchar_t* folded = onStack;
    if (length > std::size(onStack)) {
        onHeap.assign(name, length);
        folded = &onHeap[0];
    } else if (length) {
        std::wmemcpy(onStack, name, length);
    }
    if (length)
        CharUpperBuffW(folded, static_cast<DWORD>(length));
    for (size_t c = 0; c < m_foldedNames.size(); ++c)
        if (m_foldedNames[c].size() == length && std::wmemcmp(m_foldedNames[c].data(), folded, length) == 0)
            return static_cast<int>(c);
    return -1;
}

void ResultSet::Close()
{
    m_closed = true;
    Clear();
    m_blocks.shrink_to_fit();
    m_byteBlocks.shrink_to_fit();
}

} // namespace adosqlite
