// Links the server provider loses without a word from its caller: a restart of the server while
// the pool keeps a connection, a session the server ends under a statement (its handles freed in
// order), and a till stopped (SIGSTOP) inside a transaction while another till waits for the
// shop's write lock.
#include "ChildProcess.h"
#include "ConnectionPool.h"
#include "OdbcConnection.h"
#include "ServerDatabase.h"
#include "TestSwitches.h"
#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using namespace adosqlite;
using testsupport::ServerDatabase;

namespace {

class ServerLinkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string why;
        if (!ServerDatabase::Available(&why))
            GTEST_SKIP() << why;
        m_database = std::make_unique<ServerDatabase>("serverlink");
        m_database->Exec(L"CREATE TABLE t (id integer PRIMARY KEY)");
    }

    void TearDown() override
    {
        ConnectionPool::Instance().CloseAll();
        m_database.reset();
    }

    // A connection as a Connection's Open gets it: the pool's kept one, or a new one.
    std::shared_ptr<ProviderConnection> OpenPooled()
    {
        const std::wstring cs = m_database->ConnectionString();
        auto errors = std::make_shared<ErrorList>();
        std::shared_ptr<ProviderConnection> c = ConnectionPool::Instance().Take(cs, errors);
        if (!c) {
            c = MakeProviderConnection(cs, errors);
            EXPECT_EQ(S_OK, c->Open(cs)) << Describe(*c);
        }
        return c;
    }

    static HRESULT Insert(ProviderConnection& c, int id)
    {
        return c.Execute(L"INSERT INTO t (id) VALUES (" + std::to_wstring(id) + L")", nullptr, nullptr);
    }

    static std::string Describe(const ProviderConnection& c)
    {
        const std::wstring d = c.Errors()->empty() ? L"" : c.Errors()->back().description;
        return std::string(d.begin(), d.end());
    }

    std::string Stored() const
    {
        std::string ids;
        for (const auto& row : m_database->Query(L"SELECT id FROM t ORDER BY id"))
            ids += row.front() + " ";
        return ids;
    }

    std::unique_ptr<ServerDatabase> m_database;
};

// The server restarts between two writes of one process: the connection the pool kept over it
// is tried before it is handed out, and the second write goes through at once.
TEST_F(ServerLinkTest, AWriteAfterAServerRestartGoesThrough)
{
    auto first = OpenPooled();
    ASSERT_EQ(S_OK, Insert(*first, 1)) << Describe(*first);
    ConnectionPool::Instance().Give(m_database->ConnectionString(), std::move(first));
    ASSERT_EQ(1u, ConnectionPool::Instance().KeptCount());

    std::string output;
    ASSERT_TRUE(ServerDatabase::Control("stop", &output)) << output;
    const bool started = ServerDatabase::Control("start", &output);
    ASSERT_TRUE(started) << output;

    auto second = OpenPooled();
    EXPECT_EQ(S_OK, Insert(*second, 2)) << Describe(*second);
    EXPECT_EQ("1 2 ", Stored());
}

// The whole text of a Unix file, read through Wine's drive Z:.
std::string ReadUnixFile(const std::string& path)
{
    std::string text;
    if (FILE* f = std::fopen(("Z:" + path).c_str(), "rb")) {
        char chunk[4096];
        size_t n;
        while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0)
            text.append(chunk, n);
        std::fclose(f);
    }
    return text;
}

// The pid of the Unix process whose command line holds the mark; "" unless exactly one does.
// Wine gives a Windows process no way to a child's Unix process, which alone can be stopped;
// the Unix process's command line is the Windows one.
std::string UnixProcessOf(const std::string& mark)
{
    std::vector<std::string> found;
    WIN32_FIND_DATAA entry;
    HANDLE search = FindFirstFileA("Z:\\proc\\*", &entry);
    if (search == INVALID_HANDLE_VALUE)
        return "";
    do {
        const std::string pid = entry.cFileName;
        if (pid.find_first_not_of("0123456789") == std::string::npos &&
            ReadUnixFile("/proc/" + pid + "/cmdline").find(mark) != std::string::npos)
            found.push_back(pid);
    } while (FindNextFileA(search, &entry));
    FindClose(search);
    return found.size() == 1 ? found.front() : "";
}

// Sends a signal (STOP, CONT) to a Unix process. Wine starts a Unix program but gives no way
// to wait for it, so the caller checks the signal's effect.
bool SendUnixSignal(const std::string& pid, const char* signal)
{
    std::string line = std::string("/bin/kill -") + signal + " " + pid;
    std::wstring wide(line.begin(), line.end());
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    if (!CreateProcessW(nullptr, &wide[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return false;
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return true;
}

// Whether the Unix process is stopped, as its status says; waits for the state at most the
// bound a child gets.
bool SeenStopped(const std::string& pid)
{
    const DWORD began = GetTickCount();
    while (ReadUnixFile("/proc/" + pid + "/status").find("State:\tT") == std::string::npos) {
        if (GetTickCount() - began > testsupport::kChildLimitMs)
            return false;
        SwitchToThread();
    }
    return true;
}

// A statement that finds the link gone is freed before its connection: the driver manager
// frees a connection's statements with it, so a statement freed after it is no handle any more
// (a driver manager that does not check handles reads freed memory). Seen in the driver
// manager's trace, which ctest's ado_odbc_trace_tests turns on; skipped elsewhere.
TEST_F(ServerLinkTest, AStatementIsFreedBeforeTheLinkItLost)
{
    const std::wstring file = testsupport::EnvironmentText(L"ADO_ODBC_TRACE");
    if (file.empty())
        GTEST_SKIP() << "needs the driver manager's trace: run by ado_odbc_trace_tests";
    const std::string trace(file.begin(), file.end());
    DeleteFileA(("Z:" + trace).c_str());
    auto c = OpenPooled();
    ASSERT_EQ(S_OK, Insert(*c, 1)) << Describe(*c);
    std::wstring error;
    ASSERT_TRUE(ServerDatabase::Administer(L"SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = '" +
                                               m_database->Name() + L"'", &error));
    EXPECT_EQ(E_FAIL, Insert(*c, 2));

    const std::string log = ReadUnixFile(trace);
    const size_t failed = log.find("DIAG [57P01]");
    ASSERT_NE(std::string::npos, failed) << "the trace shows no lost link";
    const size_t named = log.rfind("Statement = ", failed) + 12;
    const std::string statement = log.substr(named, log.find_first_of("\r\n", named) - named);
    const size_t freed = log.find("Input Handle = " + statement, failed);
    const size_t disconnected = log.find("SQLDisconnect", failed);
    ASSERT_NE(std::string::npos, disconnected) << "the lost link was kept";
    EXPECT_LT(freed, disconnected) << "statement " << statement << " was not freed before its connection";
}

// The till's part of the test below: begins a sale, says it is ready and waits (stopped by the
// test meanwhile) until told to end. The server ends its session after a second idle inside the
// transaction, as it would after the provider's minute.
const char kTillDatabase[] = "ADO_STOPPED_TILL_DATABASE";

TEST(StoppedTillChild, BeginsASaleAndWaits)
{
    const char* database = std::getenv(kTillDatabase);
    if (!database)
        GTEST_SKIP() << "run by ServerLinkTest.AStoppedTillHoldsTheOtherTillsUpOnlyForTheBound";
    const std::wstring name(database, database + strlen(database));
    TestSwitches::Instance().SetIdleInTransactionLimit(1000);
    const std::wstring cs = ServerDatabase::ConnectionStringOf(name);
    auto till = MakeProviderConnection(cs, std::make_shared<ErrorList>());
    ASSERT_EQ(S_OK, till->Open(cs));
    long level = 0;
    ASSERT_EQ(S_OK, till->BeginTransaction(&level));
    ASSERT_EQ(S_OK, till->Execute(L"INSERT INTO t (id) VALUES (1)", nullptr, nullptr));
    HANDLE ready = OpenEventW(EVENT_MODIFY_STATE, FALSE, testsupport::EnvironmentText(L"ADO_STOPPED_TILL_READY").c_str());
    HANDLE end = OpenEventW(SYNCHRONIZE, FALSE, testsupport::EnvironmentText(L"ADO_STOPPED_TILL_END").c_str());
    ASSERT_TRUE(ready && end);
    SetEvent(ready);
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(end, testsupport::kChildLimitMs));
    CloseHandle(ready);
    CloseHandle(end);
    // The server ended the session while it was stopped: the sale is gone.
    EXPECT_NE(S_OK, till->Execute(L"INSERT INTO t (id) VALUES (2)", nullptr, nullptr));
    till->RollbackTransaction();
}

HANDLE NewEvent(const std::wstring& name)
{
    return CreateEventW(nullptr, TRUE, FALSE, name.c_str());
}

// A till stops (SIGSTOP) inside its transaction, holding the shop's write lock: another till's
// sale waits at BeginTrans only until the server ends the stopped till's idle session, which
// frees the lock, well within the 10 s a lock wait lasts; the stopped till's sale is undone.
TEST_F(ServerLinkTest, AStoppedTillHoldsTheOtherTillsUpOnlyForTheBound)
{
    const std::wstring tag = std::to_wstring(GetCurrentProcessId()) + L"_" + std::to_wstring(GetTickCount());
    const std::wstring readyName = L"AdoStoppedTillReady_" + tag, endName = L"AdoStoppedTillEnd_" + tag;
    // A filter that matches no test: it names this till's process among all.
    const std::wstring mark = L"StoppedTill_" + tag + L".None";
    HANDLE ready = NewEvent(readyName), end = NewEvent(endName);
    ASSERT_TRUE(ready && end);
    testsupport::RunningChild till(
        L"\"" + testsupport::BesideThisProgram(L"ado_provider_tests.exe") + L"\" --gtest_filter=StoppedTillChild.*:" + mark,
        {{L"ADO_STOPPED_TILL_DATABASE", m_database->Name()}, {L"ADO_STOPPED_TILL_READY", readyName},
         {L"ADO_STOPPED_TILL_END", endName}},
        true);
    ASSERT_TRUE(till.Started());
    HANDLE either[] = {ready, till.Process()};
    const bool tillReady = WaitForMultipleObjects(2, either, FALSE, testsupport::kChildLimitMs) == WAIT_OBJECT_0;

    const std::string pid = tillReady ? UnixProcessOf(std::string(mark.begin(), mark.end())) : "";
    EXPECT_FALSE(tillReady && pid.empty()) << "the till's Unix process was not found";
    if (!pid.empty()) {
        const bool stopped = SendUnixSignal(pid, "STOP") && SeenStopped(pid);
        EXPECT_TRUE(stopped) << "the till was not stopped";
        if (stopped) {
            auto other = OpenPooled();
            long level = 0;
            EXPECT_EQ(S_OK, other->BeginTransaction(&level)) << Describe(*other);
            EXPECT_EQ(S_OK, Insert(*other, 3)) << Describe(*other);
            EXPECT_EQ(S_OK, other->CommitTransaction()) << Describe(*other);
        }
        SendUnixSignal(pid, "CONT");
    }
    SetEvent(end);
    const testsupport::ChildResult result = till.Wait();
    CloseHandle(ready);
    CloseHandle(end);
    ASSERT_TRUE(tillReady) << result.output;
    EXPECT_EQ(0u, result.exitCode) << result.output;
    EXPECT_EQ("3 ", Stored());
}

} // namespace
