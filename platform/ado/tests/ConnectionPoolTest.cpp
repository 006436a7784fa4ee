// The pool's idle close, on a clock of the test's: a kept connection closes once it was not
// taken for the idle time, with nobody taking or giving meanwhile, through what the pool's
// timer runs; the timer is armed only while connections are kept, and its firing starts no
// thread.
#include "ConnectionPool.h"
#include "SqliteConnection.h"
#include <gtest/gtest.h>
#include <windows.h>
#include <tlhelp32.h>
#include <memory>
#include <string>

using namespace adosqlite;

namespace {

DWORD g_now = 1000;
DWORD TestClock()
{
    return g_now;
}

std::wstring TempDatabase(const wchar_t* name)
{
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    return std::wstring(temp) + name + std::to_wstring(GetCurrentProcessId()) + L".db";
}

size_t ThreadsOfThisProcess()
{
    size_t count = 0;
    HANDLE all = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    THREADENTRY32 entry = {};
    entry.dwSize = sizeof entry;
    for (BOOL more = Thread32First(all, &entry); more; more = Thread32Next(all, &entry))
        count += entry.th32OwnerProcessID == GetCurrentProcessId();
    CloseHandle(all);
    return count;
}

// The pool on the test's clock, and a connection of its own open on the file (none when it
// cannot open).
std::shared_ptr<SqliteConnection> OpenOnTestClock(ConnectionPool& pool, const std::wstring& text)
{
    pool.SetClock(TestClock);
    auto connection = std::make_shared<SqliteConnection>(std::make_shared<ErrorList>());
    const HRESULT hr = connection->Open(text);
    EXPECT_EQ(S_OK, hr);
    return SUCCEEDED(hr) ? connection : nullptr;
}

void CALLBACK SetEventOnTimer(PVOID event, BOOLEAN)
{
    SetEvent(static_cast<HANDLE>(event));
}

} // namespace

TEST(ConnectionPoolIdle, AKeptConnectionClosesOnceIdleWithNobodyTakingOrGiving)
{
    const std::wstring path = TempDatabase(L"pool_idle_");
    const std::wstring text = L"Data Source=" + path;
    ConnectionPool& pool = ConnectionPool::Instance();
    std::shared_ptr<SqliteConnection> connection = OpenOnTestClock(pool, text);
    ASSERT_TRUE(connection);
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

// The idle close runs on the timer queue's own thread. Handed to a worker, a firing starts a
// thread when none is idle, and under Wine a thread costs about 1 MB of resident memory, kept
// after it ended until another thread ends: a till grew by a step a minute after its start.
// The pool's timer is armed to fire in 1 ms (its connection 1 ms short of idle, so it fires
// again and again); a timer of the test's, due after it on the same queue, runs once the
// pool's first firing was handed on or run.
TEST(ConnectionPoolIdle, TheTimersFiringStartsNoThread)
{
    const std::wstring path = TempDatabase(L"pool_thread_");
    const std::wstring text = L"Data Source=" + path;
    ConnectionPool& pool = ConnectionPool::Instance();
    std::shared_ptr<SqliteConnection> connection = OpenOnTestClock(pool, text);
    ASSERT_TRUE(connection);
    pool.Give(text, std::move(connection));
    const size_t threads = ThreadsOfThisProcess();

    g_now += ConnectionPool::kIdleMs - 1;
    pool.CloseIdle();
    ASSERT_EQ(1u, pool.KeptCount());
    HANDLE over = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE marker = nullptr;
    ASSERT_TRUE(CreateTimerQueueTimer(&marker, nullptr, SetEventOnTimer, over, 1, 0,
                                      WT_EXECUTEINTIMERTHREAD | WT_EXECUTEONLYONCE));
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(over, 10000));
    EXPECT_EQ(threads, ThreadsOfThisProcess()) << "the timer's firing started a thread";
    DeleteTimerQueueTimer(nullptr, marker, INVALID_HANDLE_VALUE);
    CloseHandle(over);

    pool.CloseAll();
    EXPECT_EQ(0u, pool.KeptCount());
    pool.SetClock(nullptr);
    DeleteFileW(path.c_str());
}
