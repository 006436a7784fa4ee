// The pool's idle close, on a clock of the test's: a kept connection closes once it was not
// taken for the idle time, with nobody taking or giving meanwhile, through what the pool's
// timer runs; the timer is armed only while connections are kept.
#include "ConnectionPool.h"
#include "SqliteConnection.h"
#include <gtest/gtest.h>
#include <windows.h>
#include <memory>
#include <string>

using namespace adosqlite;

namespace {

DWORD g_now = 1000;
DWORD TestClock()
{
    return g_now;
}

} // namespace

TEST(ConnectionPoolIdle, AKeptConnectionClosesOnceIdleWithNobodyTakingOrGiving)
{
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    const std::wstring path = std::wstring(temp) + L"pool_idle_" + std::to_wstring(GetCurrentProcessId()) + L".db";
    const std::wstring text = L"Data Source=" + path;
    ConnectionPool& pool = ConnectionPool::Instance();
    pool.SetClock(TestClock);
    auto errors = std::make_shared<ErrorList>();
    auto connection = std::make_shared<SqliteConnection>(errors);
    ASSERT_EQ(S_OK, connection->Open(text));
    std::weak_ptr<ProviderConnection> kept = connection;
    EXPECT_FALSE(pool.TimerArmed());

    pool.Give(text, std::move(connection));
    EXPECT_EQ(1u, pool.KeptCount());
    EXPECT_TRUE(pool.TimerArmed()) << "the timer is what closes it when nobody calls";
    EXPECT_FALSE(DeleteFileW(path.c_str())) << "a kept connection holds its file";

    g_now += ConnectionPool::kIdleMs - 1;
    pool.CloseIdle();
    EXPECT_EQ(1u, pool.KeptCount()) << "not idle long enough";
    EXPECT_TRUE(pool.TimerArmed());

    g_now += 1;
    pool.CloseIdle();
    EXPECT_EQ(0u, pool.KeptCount());
    EXPECT_TRUE(kept.expired());
    EXPECT_FALSE(pool.TimerArmed()) << "nothing kept, nothing to wait for";
    EXPECT_TRUE(DeleteFileW(path.c_str())) << "the file is free again";
    pool.SetClock(nullptr);
}
