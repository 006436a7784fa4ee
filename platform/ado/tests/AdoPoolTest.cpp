// The connection pool as the host meets it, opening a connection for every call: an Open with
// the string of a closed connection takes its file back instead of opening it again, and
// nothing the last user left (an open transaction, its errors) reaches the next one.
#include "AdoTestSupport.h"
#include "AdoTestSwitches.h"
#include "ChildProcess.h"
#include <functional>

namespace {

class AdoPool : public ::testing::Test {
protected:
    void SetUp() override
    {
        path = FreshDatabase(L"ado_pool.db");
        _ConnectionPtr c = OpenConnection(path);
        Exec(c, L"CREATE TABLE t (a INTEGER PRIMARY KEY)");
        c->Close();
    }
    long Count(const _ConnectionPtr& c) { return static_cast<long>(Value(Query(c, L"SELECT COUNT(*) AS n FROM t"), L"n")); }

    std::wstring path;
    AdoTestSwitches switches;
};

} // namespace

TEST_F(AdoPool, AnOpenTakesBackTheFileOfAClosedConnection)
{
    const long opened = switches.FileOpens();
    {
        _ConnectionPtr c = OpenConnection(path);
        Exec(c, L"INSERT INTO t VALUES (1)");
        c->Close();
    }
    {
        _ConnectionPtr c = OpenConnection(path);
        EXPECT_EQ(1L, Count(c));
        // Let go without Close: the file goes back all the same.
    }
    _ConnectionPtr again = OpenConnection(path);
    EXPECT_EQ(opened, switches.FileOpens()) << "every Open was served by the pool";
    // A kept connection lives as long as the process: its page cache (negative: in kB) holds
    // half a megabyte at most, not SQLite's default of 2,000 kB.
    const long cacheKb = -static_cast<long>(Value(Query(again, L"PRAGMA cache_size"), L"cache_size"));
    EXPECT_GT(cacheKb, 0);
    EXPECT_LE(cacheKb, 512);
    // Two at once need two; another string (even of the same file) is another pool entry.
    _ConnectionPtr second = OpenConnection(path);
    EXPECT_EQ(opened + 1, switches.FileOpens());
    _ConnectionPtr other(kConnectionClsid, nullptr, CLSCTX_ALL);
    other->Open(_bstr_t((L"Provider=Any;Data Source=" + path).c_str()), _bstr_t(L""), _bstr_t(L""), -1);
    EXPECT_EQ(opened + 2, switches.FileOpens());
    EXPECT_EQ(1L, Count(other));

    // Kept connections hold their files; closing the pool frees them.
    again = nullptr;
    second = nullptr;
    other = nullptr;
    EXPECT_FALSE(DeleteFileW(path.c_str()));
    switches.ClosePool();
    EXPECT_TRUE(DeleteFileW(path.c_str()));
}

// Each way of leaving state behind, then what the next user of the string finds.
TEST_F(AdoPool, NothingOfTheLastUserReachesTheNext)
{
    const struct Case {
        const char* name;
        std::function<void(_ConnectionPtr&)> leave;
    } cases[] = {
        {"an open transaction, closed",
         [](_ConnectionPtr& c) {
             c->BeginTrans();
             Exec(c, L"INSERT INTO t VALUES (7)");
             EXPECT_EQ(Code(0x800A0CAE), Try([&] { c->Close(); }).hr) << "closed inside a transaction";
         }},
        {"nested levels, let go without Close",
         [](_ConnectionPtr& c) {
             c->BeginTrans();
             Exec(c, L"INSERT INTO t VALUES (7)");
             c->BeginTrans();
             Exec(c, L"INSERT INTO t VALUES (8)");
         }},
        {"a failed statement's errors",
         [](_ConnectionPtr& c) {
             EXPECT_TRUE(FAILED(Try([&] { Exec(c, L"INSERT INTO nowhere VALUES (1)"); }).hr));
             EXPECT_EQ(1L, ErrorCount(c));
             c->Close();
         }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const long opened = switches.FileOpens();
        {
            _ConnectionPtr c = OpenConnection(path);
            test.leave(c);
        }
        _ConnectionPtr next = OpenConnection(path);
        EXPECT_EQ(opened, switches.FileOpens()) << "the same file handle, taken back";
        EXPECT_EQ(0L, ErrorCount(next));
        EXPECT_EQ(0L, Count(next)) << "the rows of the transaction are gone";
        EXPECT_EQ(1L, next->BeginTrans()) << "no level left open";
        next->RollbackTrans();
        // The file is not locked by what was left: another connection writes at once.
        _ConnectionPtr writer = OpenConnection(path);
        Exec(writer, L"INSERT INTO t VALUES (1)");
        Exec(writer, L"DELETE FROM t");
    }
}

// A process that ends with connections in the pool closes them: their file is whole (the log
// checkpointed into it) and free, with no side file left beside it.
TEST(AdoPoolProcesses, KeptConnectionsCloseWhenTheProcessEnds)
{
    const std::wstring path = FreshDatabase(L"ado_pool_child.db");
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    const testsupport::ChildResult child = testsupport::RunChild(
        L"\"" + std::wstring(self) + L"\" --gtest_filter=AdoPoolChild.*", {{L"ADO_POOL_CHILD", path}}, true);
    EXPECT_EQ(0u, child.exitCode) << child.output;
    EXPECT_NE(std::string::npos, child.output.find("[  PASSED  ] 1 test")) << child.output;
    _ConnectionPtr c = OpenConnection(path);
    EXPECT_EQ(3L, static_cast<long>(Value(Query(c, L"SELECT COUNT(*) AS n FROM t"), L"n")));
    c = nullptr;
    AdoTestSwitches().ClosePool();
    for (const wchar_t* side : {L"-wal", L"-shm", L"-journal"})
        EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW((path + side).c_str())) << side;
    EXPECT_TRUE(DeleteFileW(path.c_str())) << "no process holds the file any more";
}

// The child of the test above; it runs only when that test starts it.
TEST(AdoPoolChild, LeavesItsConnectionsInThePool)
{
    wchar_t path[MAX_PATH];
    if (!GetEnvironmentVariableW(L"ADO_POOL_CHILD", path, MAX_PATH))
        GTEST_SKIP() << "started by AdoPoolProcesses";
    _ConnectionPtr c = OpenConnection(path);
    Exec(c, L"CREATE TABLE t (a INTEGER PRIMARY KEY)");
    for (int a = 1; a <= 3; ++a)
        Exec(c, (L"INSERT INTO t VALUES (" + std::to_wstring(a) + L")").c_str());
    c->Close();
    EXPECT_EQ(1u, static_cast<unsigned>(AdoTestSwitches().FileOpens()));
}

TEST_F(AdoPool, TheModuleLetsItselfBeUnloadedOnlyWithItsKeptConnectionsClosed)
{
    {
        _ConnectionPtr c = OpenConnection(path);
        Exec(c, L"INSERT INTO t VALUES (1)");
    }
    EXPECT_FALSE(DeleteFileW(path.c_str())) << "the closed connection is kept, with its file";
    HMODULE ado = GetModuleHandleW(L"AdoSqlite.dll");
    ASSERT_NE(nullptr, ado);
    auto canUnload = reinterpret_cast<HRESULT(WINAPI*)()>(reinterpret_cast<void*>(GetProcAddress(ado, "DllCanUnloadNow")));
    ASSERT_NE(nullptr, canUnload);
    {
        _ConnectionPtr busy = OpenConnection(path);
        EXPECT_EQ(S_FALSE, canUnload()) << "a connection is in use";
    }
    // Unloading now must not leave the pool's timer to fire into code that is gone.
    EXPECT_EQ(S_OK, canUnload());
    EXPECT_TRUE(DeleteFileW(path.c_str())) << "nothing of the module holds the file any more";
}
