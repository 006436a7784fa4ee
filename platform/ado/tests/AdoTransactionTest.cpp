// Transactions as ADO nests them, on one file shared by several connections and processes:
// levels, what other connections see, ADO's errors, failed statements, commits and rollbacks,
// a transaction the database ended itself, and closing inside a transaction.
#include "AdoTestSupport.h"
#include "AdoTestSwitches.h"
#include "ChildProcess.h"
#include <algorithm>
#include <functional>
#include <sstream>
#include <thread>
#include <vector>

namespace {

using Rows = std::vector<long>;

// Column a of table t in order, as the connection sees it.
Rows RowsSeenBy(const _ConnectionPtr& c)
{
    Rows out;
    for (_RecordsetPtr rs = Query(c, L"SELECT a FROM t ORDER BY a"); !rs->get_EOF(); rs->MoveNext())
        out.push_back(static_cast<long>(Value(rs, L"a")));
    return out;
}

void Insert(const _ConnectionPtr& c, long a)
{
    Exec(c, (L"INSERT INTO t (a) VALUES (" + std::to_wstring(a) + L")").c_str());
}

const wchar_t kCreateTable[] = L"CREATE TABLE t (a INTEGER PRIMARY KEY)";

class AdoTransactions : public ::testing::Test {
protected:
    void SetUp() override
    {
        path = FreshDatabase(L"ado_transactions.db");
        writer = OpenConnection(path);
        reader = OpenConnection(path);
        Exec(writer, kCreateTable);
        switches.Reset();
    }
    void TearDown() override { switches.Reset(); }

    std::wstring path;
    _ConnectionPtr writer;
    _ConnectionPtr reader;
    AdoTestSwitches switches;
};

// Steps: "B" BeginTrans, "C" CommitTrans, "R" RollbackTrans, a number inserts that row.
struct Script {
    const char* steps;
    Rows committed;   // what another connection sees at the end
};

const Script kScripts[] = {
    {"B 1 C", {1}},
    {"B 1 R", {}},
    {"B 1 B 2 R C", {1}},           // an inner rollback keeps the outer level's work
    {"B 1 B 2 C R", {}},            // an outer rollback takes the committed inner level with it
    {"B 1 B 2 B 3 C R 4 C", {1, 4}},
    {"B 1 B 2 C C", {1, 2}},
    {"B 1 C B 2 R 3", {1, 3}},      // after the outermost level ends, statements commit alone
};

} // namespace

TEST_F(AdoTransactions, LevelsNestAndEachCommitOrRollbackEndsTheInnermost)
{
    for (const Script& script : kScripts) {
        Exec(writer, L"DELETE FROM t");
        // The rows each open level holds; [0] is what is committed.
        std::vector<Rows> levels(1);
        std::istringstream steps(script.steps);
        for (std::string step; steps >> step;) {
            if (step == "B") {
                EXPECT_EQ(static_cast<long>(levels.size()), writer->BeginTrans()) << script.steps;
                levels.push_back(levels.back());
            } else if (step == "C") {
                writer->CommitTrans();
                levels[levels.size() - 2] = levels.back();
                levels.pop_back();
            } else if (step == "R") {
                writer->RollbackTrans();
                levels.pop_back();
            } else {
                Insert(writer, std::stol(step));
                levels.back().push_back(std::stol(step));
            }
            // The writer sees its own work at once; everyone else sees the committed rows only.
            EXPECT_EQ(levels.back(), RowsSeenBy(writer)) << script.steps << " after " << step;
            EXPECT_EQ(levels.front(), RowsSeenBy(reader)) << script.steps << " after " << step;
        }
        ASSERT_EQ(1u, levels.size()) << script.steps;
        EXPECT_EQ(script.committed, RowsSeenBy(OpenConnection(path))) << script.steps;
    }
}

TEST_F(AdoTransactions, MisuseGivesAdosCodes)
{
    const struct {
        const char* what;
        HRESULT hr;
        bool errorsEntry;   // a provider error, with its entry in Errors
        std::function<void(_ConnectionPtr&)> call;
    } cases[] = {
        {"CommitTrans with none open", Code(0x8004D00E), true, [](_ConnectionPtr& c) { c->CommitTrans(); }},
        {"RollbackTrans with none open", Code(0x8004D00E), true, [](_ConnectionPtr& c) { c->RollbackTrans(); }},
        {"CommitTrans once more", Code(0x8004D00E), true,
         [](_ConnectionPtr& c) {
             c->BeginTrans();
             c->CommitTrans();
             c->CommitTrans();
         }},
        {"RollbackTrans once more", Code(0x8004D00E), true,
         [](_ConnectionPtr& c) {
             c->BeginTrans();
             c->BeginTrans();
             c->RollbackTrans();
             c->RollbackTrans();
             c->RollbackTrans();
         }},
        {"BeginTrans, never opened", Code(0x800A0E78), false,
         [](_ConnectionPtr& c) {
             c = _ConnectionPtr(kConnectionClsid, nullptr, CLSCTX_ALL);
             c->BeginTrans();
         }},
        {"BeginTrans after Close", Code(0x800A0E78), false,
         [](_ConnectionPtr& c) {
             c->Close();
             c->BeginTrans();
         }},
        {"CommitTrans after Close", Code(0x800A0E78), false,
         [](_ConnectionPtr& c) {
             c->Close();
             c->CommitTrans();
         }},
        {"RollbackTrans after Close", Code(0x800A0E78), false,
         [](_ConnectionPtr& c) {
             c->Close();
             c->RollbackTrans();
         }},
        {"Close inside a transaction", Code(0x800A0CAE), false,
         [](_ConnectionPtr& c) {
             c->BeginTrans();
             c->Close();
         }},
    };
    for (const auto& c : cases) {
        _ConnectionPtr connection = OpenConnection(path);
        const Outcome out = Try([&] { c.call(connection); });
        EXPECT_EQ(c.hr, out.hr) << c.what;
        EXPECT_FALSE(out.text.empty()) << c.what;
        ASSERT_EQ(c.errorsEntry ? 1 : 0, ErrorCount(connection)) << c.what;
        if (c.errorsEntry) {
            EXPECT_EQ(c.hr, connection->get_Errors()->get_Item(_variant_t(0L))->get_Number()) << c.what;
        }
    }
}

TEST_F(AdoTransactions, ClosingOrReleasingInsideATransactionRollsItBack)
{
    for (const bool release : {false, true}) {
        _ConnectionPtr c = OpenConnection(path);
        c->BeginTrans();
        Insert(c, 7);
        if (release)
            c.Release();
        else
            EXPECT_EQ(Code(0x800A0CAE), Try([&] { c->Close(); }).hr);
        // The write lock went with it: another writer starts at once (else it fails after the
        // busy timeout), and the row is gone.
        EXPECT_EQ(S_OK, Try([&] { reader->BeginTrans(); }).hr) << release;
        reader->CommitTrans();
        EXPECT_EQ(Rows{}, RowsSeenBy(reader)) << release;
    }
    // A closed connection opens again with no transaction.
    _ConnectionPtr c = OpenConnection(path);
    c->BeginTrans();
    EXPECT_EQ(Code(0x800A0CAE), Try([&] { c->Close(); }).hr);
    c->Open(_bstr_t((L"Data Source=" + path).c_str()), _bstr_t(L""), _bstr_t(L""), -1);
    EXPECT_EQ(1L, c->BeginTrans());
}

TEST_F(AdoTransactions, AFailedStatementLeavesTheTransactionOpenAndUsable)
{
    const struct {
        const wchar_t* sql;
        HRESULT hr;
    } failures[] = {
        {L"INSERT INTO t (a) VALUES (1)", Code(0x80040E2F)},
        {L"INSERT INTO missing (a) VALUES (1)", Code(0x80040E37)},
        {L"INSERT INTO t (a) VALUE (5)", Code(0x80040E14)},
        // Two statements that stand for one, the second failing: neither stays.
        {L"ALTER TABLE t ADD b INTEGER, a INTEGER", Code(0x80040E14)},
    };
    long row = 0;
    Rows committed;
    for (const auto& f : failures) {
        writer->BeginTrans();
        Insert(writer, ++row);
        EXPECT_EQ(f.hr, Try([&] { Exec(writer, f.sql); }).hr) << f.sql;
        Insert(writer, row + 100);
        writer->CommitTrans();
        committed.push_back(row);
        committed.push_back(row + 100);
        std::sort(committed.begin(), committed.end());
        EXPECT_EQ(committed, RowsSeenBy(reader)) << f.sql;
    }
    EXPECT_EQ(Code(0x80040E10), Try([&] { Query(reader, L"SELECT b FROM t"); }).hr);
}

// A commit or rollback that fails (a busy file, injected here) leaves its level open: the
// caller may try again or roll back, and nothing is committed meanwhile.
TEST_F(AdoTransactions, AFailedCommitOrRollbackLeavesItsLevelOpen)
{
    const struct {
        const wchar_t* refused;   // the statement that fails once
        long level;               // the level it ends
        bool commit;
    } cases[] = {
        {L"COMMIT", 1, true},
        {L"ROLLBACK", 1, false},
        {L"RELEASE ado_level_2", 2, true},
        {L"ROLLBACK TO ado_level_2", 2, false},
    };
    for (const auto& c : cases) {
        Exec(writer, L"DELETE FROM t");
        for (long level = 1; level <= c.level; ++level)
            writer->BeginTrans();
        Insert(writer, 1);
        switches.FailNext(c.refused, E_FAIL, 1, L"database is locked");
        const Outcome out = Try([&] { c.commit ? writer->CommitTrans() : writer->RollbackTrans(); });
        EXPECT_EQ(E_FAIL, out.hr) << c.refused;
        EXPECT_EQ(L"database is locked", out.text) << c.refused;
        EXPECT_EQ(1, ErrorCount(writer)) << c.refused;
        EXPECT_EQ(Rows{1}, RowsSeenBy(writer)) << c.refused;
        EXPECT_EQ(Rows{}, RowsSeenBy(reader)) << c.refused;
        // Still at its level: the next begin opens the level above it.
        EXPECT_EQ(c.level + 1, writer->BeginTrans()) << c.refused;
        writer->RollbackTrans();
        // Tried again, the same call succeeds; the outer levels then end as usual.
        c.commit ? writer->CommitTrans() : writer->RollbackTrans();
        for (long level = c.level - 1; level >= 1; --level)
            writer->CommitTrans();
        EXPECT_EQ(c.commit ? Rows{1} : Rows{}, RowsSeenBy(reader)) << c.refused;
        EXPECT_EQ(Code(0x8004D00E), Try([&] { writer->CommitTrans(); }).hr) << c.refused;
    }
}

TEST_F(AdoTransactions, TransactionStatementsReachTheJournal)
{
    switches.Journal(true);
    writer->BeginTrans();
    writer->BeginTrans();
    writer->RollbackTrans();
    writer->BeginTrans();
    writer->CommitTrans();
    writer->CommitTrans();
    const std::vector<std::wstring> expected = {
        L"BEGIN IMMEDIATE",        L"SAVEPOINT ado_level_2", L"ROLLBACK TO ado_level_2", L"RELEASE ado_level_2",
        L"SAVEPOINT ado_level_2", L"RELEASE ado_level_2",   L"COMMIT",
    };
    EXPECT_EQ(expected, switches.JournalEntries());
}

// When the database ends a transaction itself (SQLite does on a full disk or a busy file in
// the middle of a statement; a ROLLBACK sent as a statement does the same here), the work that
// follows must not commit on its own, outside the unit it belongs to.
TEST_F(AdoTransactions, ATransactionTheDatabaseEndedRefusesWorkUntilRolledBack)
{
    writer->BeginTrans();
    writer->BeginTrans();
    Insert(writer, 1);
    Exec(writer, L"ROLLBACK");
    const Outcome insert = Try([&] { Insert(writer, 2); });
    EXPECT_EQ(Code(0x8004D019), insert.hr);
    EXPECT_EQ(Code(0x8004D019), Try([&] { writer->BeginTrans(); }).hr);
    EXPECT_EQ(Code(0x8004D019), Try([&] { writer->CommitTrans(); }).hr);
    EXPECT_EQ(Rows{}, RowsSeenBy(reader));
    // Rolling back every level ends it; then statements commit alone again.
    writer->RollbackTrans();
    EXPECT_EQ(Code(0x8004D019), Try([&] { Insert(writer, 3); }).hr);
    writer->RollbackTrans();
    Insert(writer, 4);
    EXPECT_EQ(Rows{4}, RowsSeenBy(reader));
    EXPECT_EQ(Code(0x8004D00E), Try([&] { writer->RollbackTrans(); }).hr);
}

// Two processes on one file: the other one reads while this one's transaction is open and sees
// none of it, then asks for the write lock and gets it only when this one commits; afterwards
// it sees the committed rows and not those of the level rolled back.
TEST(AdoTransactionProcesses, AnotherProcessWaitsForTheWriterAndSeesOnlyCommittedRows)
{
    const std::wstring path = FreshDatabase(L"ado_transaction_processes.db");
    _ConnectionPtr writer = OpenConnection(path);
    Exec(writer, kCreateTable);
    const std::wstring prefix = L"ado_transaction_" + std::to_wstring(GetCurrentProcessId());
    HANDLE read = CreateEventW(nullptr, TRUE, FALSE, (prefix + L"_read").c_str());
    HANDLE began = CreateEventW(nullptr, TRUE, FALSE, (prefix + L"_began").c_str());
    HANDLE committing = CreateEventW(nullptr, TRUE, FALSE, (prefix + L"_committing").c_str());

    writer->BeginTrans();
    Insert(writer, 1);
    writer->BeginTrans();
    Insert(writer, 99);
    writer->RollbackTrans();

    testsupport::ChildResult child{};
    std::thread other([&] {
        wchar_t self[MAX_PATH];
        GetModuleFileNameW(nullptr, self, MAX_PATH);
        child = testsupport::RunChild(L"\"" + std::wstring(self) + L"\" --gtest_filter=AdoTransactionChild.*",
                                      {{L"ADO_TRANSACTION_CHILD", prefix + L"|" + path}}, true);
        SetEvent(read);   // whatever happened to the child, this test goes on
    });
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(read, 120000));
    // However long this lasts, the other process must not get the lock while it is held.
    const bool beganWhileHeld = WaitForSingleObject(began, 500) == WAIT_OBJECT_0;
    Insert(writer, 2);
    SetEvent(committing);
    writer->CommitTrans();
    other.join();
    for (HANDLE h : {read, began, committing})
        CloseHandle(h);

    EXPECT_FALSE(beganWhileHeld);
    EXPECT_EQ(0u, child.exitCode) << child.output;
    EXPECT_NE(std::string::npos, child.output.find("[  PASSED  ] 1 test")) << child.output;
    EXPECT_EQ((Rows{1, 2, 3}), RowsSeenBy(writer));
}

// The other process of the test above; it runs only when that test starts it.
TEST(AdoTransactionChild, ReadsThenWritesBesideAnOpenTransaction)
{
    wchar_t value[2 * MAX_PATH];
    if (!GetEnvironmentVariableW(L"ADO_TRANSACTION_CHILD", value, 2 * MAX_PATH))
        GTEST_SKIP() << "started by AdoTransactionProcesses";
    const std::wstring text = value;
    const std::wstring prefix = text.substr(0, text.find(L'|'));
    const std::wstring path = text.substr(text.find(L'|') + 1);
    HANDLE read = OpenEventW(EVENT_MODIFY_STATE, FALSE, (prefix + L"_read").c_str());
    HANDLE began = OpenEventW(EVENT_MODIFY_STATE, FALSE, (prefix + L"_began").c_str());
    HANDLE committing = OpenEventW(SYNCHRONIZE, FALSE, (prefix + L"_committing").c_str());
    ASSERT_TRUE(read && began && committing);

    _ConnectionPtr c = OpenConnection(path);
    EXPECT_EQ(Rows{}, RowsSeenBy(c));
    SetEvent(read);
    EXPECT_EQ(1L, c->BeginTrans());
    SetEvent(began);
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(committing, 0)) << "got the lock before the writer committed";
    EXPECT_EQ((Rows{1, 2}), RowsSeenBy(c));
    Insert(c, 3);
    c->CommitTrans();
    for (HANDLE h : {read, began, committing})
        CloseHandle(h);
}
