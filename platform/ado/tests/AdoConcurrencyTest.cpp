// Several connections on one file, as the persistence manager, its id allocator and the host
// keep them: no "database is locked" in normal use.
#include "AdoTestSupport.h"
#include <sqlite3.h>
#include <atomic>
#include <thread>

TEST(AdoConcurrency, TwoConnectionsInterleaveReadsAndWrites)
{
    const std::wstring path = FreshDatabase(L"ado_two_connections.db");
    _ConnectionPtr manager = OpenConnection(path);
    _ConnectionPtr allocator = OpenConnection(path);
    Exec(manager, L"CREATE TABLE UsedIDs (SourceID COUNTER,Auxiliary INTEGER)");

    // A recordset left open on one connection blocks nothing on the other.
    Exec(manager, L"INSERT INTO UsedIDs (Auxiliary) VALUES (1)");
    _RecordsetPtr open = Query(manager, L"SELECT * FROM UsedIDs");
    for (int i = 0; i < 50; ++i) {
        Exec(allocator, L"INSERT INTO UsedIDs (Auxiliary) VALUES (2)");
        Exec(manager, L"INSERT INTO UsedIDs (Auxiliary) VALUES (1)");
    }
    EXPECT_EQ(1L, static_cast<long>(Value(open, L"SourceID")));
    _RecordsetPtr count = Query(allocator, L"SELECT count(*) AS n, max(SourceID) AS m FROM UsedIDs");
    EXPECT_EQ(101L, static_cast<long>(Value(count, L"n")));
    EXPECT_EQ(101L, static_cast<long>(Value(count, L"m")));
}

// The writer waits for the other program's transaction instead of failing with "database is
// locked": its insert returns only after the other one committed, and lands after its row.
TEST(AdoConcurrency, AWriterWaitsForAnotherWritersTransaction)
{
    const std::wstring path = FreshDatabase(L"ado_busy.db");
    _ConnectionPtr c = OpenConnection(path);
    Exec(c, L"CREATE TABLE t (a INTEGER)");

    // Another program takes the write lock, holds it while this one writes, then commits.
    HANDLE locked = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE written = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    int begin = -1;
    bool writtenWhileLocked = false;
    std::atomic<bool> committed{false};
    std::thread other([&] {
        char utf8[MAX_PATH * 3];
        WideCharToMultiByte(CP_UTF8, 0, path.c_str(), -1, utf8, sizeof utf8, nullptr, nullptr);
        sqlite3* db = nullptr;
        sqlite3_open(utf8, &db);
        begin = sqlite3_exec(db, "BEGIN IMMEDIATE; INSERT INTO t VALUES (1)", nullptr, nullptr, nullptr);
        SetEvent(locked);
        // However long this lasts, the writer must not get through while the lock is held.
        writtenWhileLocked = WaitForSingleObject(written, 300) == WAIT_OBJECT_0;
        committed = true;
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    });
    WaitForSingleObject(locked, INFINITE);
    const Outcome out = Try([&] { Exec(c, L"INSERT INTO t VALUES (2)"); });
    const bool afterCommit = committed;
    SetEvent(written);
    other.join();
    CloseHandle(locked);
    CloseHandle(written);

    ASSERT_EQ(SQLITE_OK, begin) << "the other program holds the lock";
    EXPECT_EQ(S_OK, out.hr) << out.text;
    EXPECT_FALSE(writtenWhileLocked);
    EXPECT_TRUE(afterCommit) << "the insert returned before the lock was given up";
    _RecordsetPtr rows = Query(c, L"SELECT a FROM t ORDER BY rowid");
    ASSERT_FALSE(rows->get_EOF());
    EXPECT_EQ(1L, static_cast<long>(Value(rows, L"a")));
    rows->MoveNext();
    ASSERT_FALSE(rows->get_EOF());
    EXPECT_EQ(2L, static_cast<long>(Value(rows, L"a")));
}

TEST(AdoConcurrency, CommittedRowsAreInTheFileOnceItsLastConnectionClosed)
{
    // A copy of a closed file alone (a backup, a set-up step) holds every committed row, and no
    // side file is left for a later file of the same name to pick up. While connections are
    // open (the pool keeps them after Close), committed rows may still be in the log beside it.
    const std::wstring path = FreshDatabase(L"ado_file_complete.db");
    const std::wstring copy = FreshDatabase(L"ado_file_complete_copy.db");
    _ConnectionPtr c = OpenConnection(path);
    Exec(c, L"CREATE TABLE t (a INTEGER)");
    Exec(c, L"INSERT INTO t VALUES (42)");
    _ConnectionPtr other = OpenConnection(path);
    EXPECT_EQ(42L, static_cast<long>(Value(Query(other, L"SELECT a FROM t"), L"a")));
    c->Close();
    other = nullptr;
    AdoTestSwitches().ClosePool();
    for (const wchar_t* side : {L"-wal", L"-shm", L"-journal"})
        EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW((path + side).c_str())) << side;
    ASSERT_TRUE(CopyFileW(path.c_str(), copy.c_str(), FALSE));
    EXPECT_EQ(42L, static_cast<long>(Value(Query(OpenConnection(copy), L"SELECT a FROM t"), L"a")));
}
