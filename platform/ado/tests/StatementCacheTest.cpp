// Statements kept by a SQLite connection for texts that come again: a kept SELECT * sees a
// column added since, counts and failures of a kept statement are those of a new one, the file
// goes with the close, and the cache keeps the most recently used within its capacity.
#include "ProviderConnection.h"
#include "StatementCache.h"
#include <sqlite3.h>
#include <gtest/gtest.h>
#include <windows.h>
#include <memory>
#include <string>

using namespace adosqlite;

namespace {

// Repeats statements on a provider connection so that later runs can meet a statement kept from
// earlier ones. The fixture opens two connections to one temporary file: the provider connection
// under test, and a plain SQLite handle that plays another user changing the schema. The last test
// uses StatementCache directly on an in-memory database.
std::string Utf8(const std::wstring& w)
{
    return std::string(w.begin(), w.end());  // the temp path of the prefix is ASCII
}

class KeptStatements : public ::testing::Test {
protected:
    // The process id in the name keeps test processes running side by side apart. A file left by
    // an earlier run is deleted first, or CREATE TABLE would fail on the existing table.
    void SetUp() override
    {
        wchar_t folder[MAX_PATH];
        GetTempPathW(MAX_PATH, folder);
        m_file = std::wstring(folder) + L"kept_" + std::to_wstring(GetCurrentProcessId()) + L".sqlite";
        DeleteFileW(m_file.c_str());
        m_connection = MakeProviderConnection(L"Data Source=" + m_file, std::make_shared<ErrorList>());
        ASSERT_EQ(S_OK, m_connection->Open(L"Data Source=" + m_file));
        Run(L"CREATE TABLE t (a INTEGER)");
        Run(L"INSERT INTO t (a) VALUES (1)");
        ASSERT_EQ(SQLITE_OK, sqlite3_open(Utf8(m_file).c_str(), &m_other));
        // Waits up to five seconds for a lock held by the provider connection instead of failing
        // at once.
        sqlite3_busy_timeout(m_other, 5000);
    }

    // Both connections go before the file is deleted, since an open one would block it. Closing a
    // null handle does nothing, which ClosingLetsTheFileGo relies on.
    void TearDown() override
    {
        sqlite3_close(m_other);
        m_connection.reset();
        DeleteFileW(m_file.c_str());
    }

    // The count starts at -1, so a call that reports none can't pass for zero rows.
    long Run(const std::wstring& text)
    {
        long affected = -1;
        EXPECT_EQ(S_OK, m_connection->Execute(text, nullptr, &affected)) << Utf8(text);
        return affected;
    }

    std::shared_ptr<ResultSet> Query(const std::wstring& text)
    {
        std::shared_ptr<ResultSet> rows;
        EXPECT_EQ(S_OK, m_connection->Execute(text, &rows, nullptr)) << Utf8(text);
        return rows;
    }

    void Other(const char* sql)
    {
        char* error = nullptr;
        ASSERT_EQ(SQLITE_OK, sqlite3_exec(m_other, sql, nullptr, nullptr, &error)) << sql << ": " << (error ? error : "");
    }

    std::wstring m_file;
    std::shared_ptr<ProviderConnection> m_connection;
    sqlite3* m_other = nullptr;
};

TEST_F(KeptStatements, ASelectOfAllColumnsSeesAColumnAddedSince)
{
    // The second round repeats the text, so it can run on the statement kept by the first.
    for (int i = 0; i < 2; ++i)
        ASSERT_EQ(1u, Query(L"SELECT * FROM t")->ColumnCount());
    Other("ALTER TABLE t ADD COLUMN b INTEGER DEFAULT 7");
    auto rows = Query(L"SELECT * FROM t");
    ASSERT_EQ(2u, rows->ColumnCount()) << "another connection added the column";
    EXPECT_EQ(L"b", rows->ColumnName(1));
    ASSERT_EQ(1u, rows->RowCount());
    EXPECT_EQ(7, rows->Cell(1).integer);
    Run(L"ALTER TABLE t ADD COLUMN c INTEGER");
    EXPECT_EQ(3u, Query(L"SELECT * FROM t")->ColumnCount()) << "the connection itself added the column";
}

TEST_F(KeptStatements, CountsAndFailuresAreThoseOfANewStatement)
{
    Run(L"INSERT INTO t (a) VALUES (2)");
    // The table holds two rows, so each run must report 2, not a sum over the runs.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(2, Run(L"UPDATE t SET a = a + 1")) << "run " << i;
    Run(L"CREATE TABLE u (k INTEGER UNIQUE)");
    EXPECT_EQ(1, Run(L"INSERT INTO u (k) VALUES (1)"));
    for (int i = 0; i < 2; ++i) {
        long affected = 0;
        const HRESULT hr = m_connection->Execute(L"INSERT INTO u (k) VALUES (1)", nullptr, &affected);
        EXPECT_TRUE(FAILED(hr)) << "run " << i;
        ASSERT_FALSE(m_connection->Errors()->empty());
    }
    // Frees key 1, so the very text that failed twice can now succeed.
    Run(L"DELETE FROM u");
    EXPECT_EQ(1, Run(L"INSERT INTO u (k) VALUES (1)")) << "the failed statement is prepared again";
}

TEST_F(KeptStatements, ClosingLetsTheFileGo)
{
    for (int i = 0; i < 2; ++i) {
        Query(L"SELECT a FROM t");
        Run(L"UPDATE t SET a = 5");
    }
    // The second handle has the same file open and would block the deletion below. It is then set
    // to null so that TearDown doesn't close it again.
    sqlite3_close(m_other);
    m_other = nullptr;
    m_connection->Close();
    EXPECT_TRUE(DeleteFileW(m_file.c_str())) << "a statement left unfinalized keeps the file open";
}

TEST(StatementCache, KeepsTheMostRecentlyUsedWithinItsCapacity)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(SQLITE_OK, sqlite3_open(":memory:", &db));
    {
        // The inner scope destroys the cache before sqlite3_close, which answers SQLITE_BUSY while
        // statements are still unfinalized.
        StatementCache cache;
        auto keep = [&](int n) {
            sqlite3_stmt* st = nullptr;
            const std::string sql = "SELECT " + std::to_string(n);
            ASSERT_EQ(SQLITE_OK, sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr));
            cache.Keep(std::to_wstring(n), st, StatementKind::Other);
        };
        for (int n = 0; n < static_cast<int>(StatementCache::kCapacity); ++n)
            keep(n);
        // Looking up 0 counts as use, which leaves 1 as the oldest entry and the one that 100
        // pushes out.
        ASSERT_NE(nullptr, cache.Find(L"0"));  // now the most recent
        keep(100);
        EXPECT_EQ(StatementCache::kCapacity, cache.Size());
        EXPECT_NE(nullptr, cache.Find(L"0"));
        EXPECT_EQ(nullptr, cache.Find(L"1")) << "the least recently used went";
        keep(100);
        EXPECT_EQ(StatementCache::kCapacity, cache.Size()) << "a text kept again replaces its statement";
        cache.Forget(L"100");
        EXPECT_EQ(nullptr, cache.Find(L"100"));
    }
    EXPECT_EQ(SQLITE_OK, sqlite3_close(db)) << "the cache finalized every statement";
}

} // namespace
