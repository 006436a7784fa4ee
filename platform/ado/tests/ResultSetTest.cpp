// The rows of a query kept in blocks: many rows, long and short texts, NULLs and blobs read
// back intact across every block boundary, filled from a statement and row by row.
#include "ResultSet.h"
#include <gtest/gtest.h>
#include <cstring>
#include <string>

using namespace adosqlite;

namespace {

// Enough rows to fill several row blocks and byte blocks, and one text larger than any block.
const int kRows = 3000;
const int kHugeRow = 1234;

// What row i holds: id, a text (NULL on every 7th row; Greek and ASCII of varying length,
// the huge one once), a blob (NULL on every 5th row, empty on every 11th, zero bytes inside),
// a real.
struct RowValues {
    bool textNull;
    std::string text;
    bool blobNull;
    std::string blob;
    double amount;
};

RowValues Expected(int i)
{
    RowValues r;
    r.textNull = i % 7 == 0;
    if (i == kHugeRow)
        r.text.assign(200000, 'x');
    else if (!r.textNull)
        for (int k = 0; k < i % 60; ++k)
            r.text += k % 3 ? "\xCE\xB1" : "b";   // α or b
    r.blobNull = i % 5 == 0;
    if (!r.blobNull && i % 11 != 0)
        for (int k = 0; k < i % 40 + 1; ++k)
            r.blob += static_cast<char>((i + k) & 0xFF);
    r.amount = i * 0.5;
    return r;
}

void ExpectBytes(const ResultSet& rows, size_t column, CellValue::Type type, const std::string& bytes, int i)
{
    const CellValue& cell = rows.Cell(column);
    EXPECT_EQ(type, cell.type) << "row " << i << " column " << column;
    ASSERT_EQ(bytes.size(), cell.size) << "row " << i << " column " << column;
    EXPECT_EQ(0, std::memcmp(bytes.data(), rows.Bytes(cell), bytes.size())) << "row " << i << " column " << column;
}

// Reads every row from the first and compares it with what was stored.
void ExpectAllRows(ResultSet& rows)
{
    ASSERT_EQ(static_cast<size_t>(kRows), rows.RowCount());
    rows.MoveFirst();
    for (int i = 0; i < kRows; ++i, rows.MoveNext()) {
        ASSERT_FALSE(rows.AtEnd()) << "row " << i;
        const RowValues r = Expected(i);
        EXPECT_EQ(CellValue::Type::Integer, rows.Cell(0).type);
        EXPECT_EQ(i, rows.Cell(0).integer);
        if (r.textNull)
            EXPECT_EQ(CellValue::Type::Null, rows.Cell(1).type) << "row " << i;
        else
            ExpectBytes(rows, 1, CellValue::Type::Text, r.text, i);
        if (r.blobNull)
            EXPECT_EQ(CellValue::Type::Null, rows.Cell(2).type) << "row " << i;
        else
            ExpectBytes(rows, 2, CellValue::Type::Blob, r.blob, i);
        EXPECT_EQ(CellValue::Type::Real, rows.Cell(3).type);
        EXPECT_EQ(r.amount, rows.Cell(3).real);
    }
    EXPECT_TRUE(rows.AtEnd());
    rows.MoveNext();
    EXPECT_TRUE(rows.AtEnd());
}

} // namespace

TEST(ResultSet, RowsLoadedFromAStatementReadBackIntact)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(SQLITE_OK, sqlite3_open(":memory:", &db));
    sqlite3_exec(db, "CREATE TABLE t (id INTEGER, name TEXT, data BLOB, amount REAL)", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO t VALUES (?, ?, ?, ?)", -1, &insert, nullptr);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    for (int i = 0; i < kRows; ++i) {
        const RowValues r = Expected(i);
        sqlite3_bind_int(insert, 1, i);
        if (r.textNull)
            sqlite3_bind_null(insert, 2);
        else
            sqlite3_bind_text(insert, 2, r.text.data(), static_cast<int>(r.text.size()), SQLITE_TRANSIENT);
        if (r.blobNull)
            sqlite3_bind_null(insert, 3);
        else
            sqlite3_bind_blob(insert, 3, r.blob.data(), static_cast<int>(r.blob.size()), SQLITE_TRANSIENT);
        sqlite3_bind_double(insert, 4, r.amount);
        ASSERT_EQ(SQLITE_DONE, sqlite3_step(insert));
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);

    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(db, "SELECT id, name, data, amount FROM t ORDER BY id", -1, &select, nullptr);
    ResultSet rows;
    EXPECT_EQ(SQLITE_DONE, rows.Load(select));
    sqlite3_finalize(select);
    sqlite3_close(db);

    // Twice: MoveFirst goes back across the blocks.
    ExpectAllRows(rows);
    ExpectAllRows(rows);
    rows.Close();
    EXPECT_TRUE(rows.IsClosed());
    EXPECT_TRUE(rows.AtEnd());
}

TEST(ResultSet, RowsFilledOneByOneReadBackIntact)
{
    ResultSet rows;
    rows.Start({L"id", L"name", L"data", L"amount"});
    EXPECT_TRUE(rows.AtEnd());
    for (int i = 0; i < kRows; ++i) {
        const RowValues r = Expected(i);
        CellValue* row = rows.NewRow();
        // A cell left alone is NULL, as the server provider leaves a NULL it reads.
        row[0].type = CellValue::Type::Integer;
        row[0].integer = i;
        if (!r.textNull)
            rows.Store(row[1], CellValue::Type::Text, r.text.data(), r.text.size());
        if (!r.blobNull)
            rows.Store(row[2], CellValue::Type::Blob, r.blob.data(), r.blob.size());
        row[3].type = CellValue::Type::Real;
        row[3].real = r.amount;
    }
    ExpectAllRows(rows);

    // Starting again empties the set for the next rows.
    rows.Start({L"only"});
    EXPECT_EQ(0u, rows.RowCount());
    EXPECT_TRUE(rows.AtEnd());
    rows.NewRow()->type = CellValue::Type::Integer;
    EXPECT_EQ(1u, rows.RowCount());
    EXPECT_FALSE(rows.AtEnd());
    EXPECT_EQ(CellValue::Type::Integer, rows.Cell(0).type);
}
