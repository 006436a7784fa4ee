// The two providers side by side, below COM: the same statements (as the persistence code and
// the host write them) give the same rows, values, counts and error codes on a SQLite file and
// on the private PostgreSQL server reached through ODBC.
#include "CellVariant.h"
#include "ConnectionPool.h"
#include "ProviderConnection.h"
#include "ServerDatabase.h"
#include "ServerRelay.h"
#include "TestSwitches.h"
#include <comdef.h>
#include <gtest/gtest.h>
#include <atomic>
#include <memory>
#include <string>
#include <thread>

using namespace adosqlite;
using testsupport::ServerDatabase;
using testsupport::ServerRelay;

namespace {

using testsupport::Provider;

class ProviderTest : public ::testing::TestWithParam<Provider> {
protected:
    void SetUp() override
    {
        if (GetParam() == Provider::Server) {
            std::string why;
            if (!ServerDatabase::Available(&why))
                GTEST_SKIP() << why;
            m_database = std::make_unique<ServerDatabase>("provider");
            Open(m_database->ConnectionString());
        } else {
            wchar_t folder[MAX_PATH];
            GetTempPathW(MAX_PATH, folder);
            m_file = std::wstring(folder) + L"provider_" + std::to_wstring(GetCurrentProcessId()) + L".sqlite";
            DeleteFileW(m_file.c_str());
            Open(L"Data Source=" + m_file);
        }
        if (HasFatalFailure())
            return;
        // The shape of a persistent class's table, as the persistence code's DDL rewrite and
        // the host's type translation leave it.
        Run(L"create table thing (intoid  counter ,sourceid integer, name nchar(50), note ntext, amount float, "
            L"price money, made datetime, flag bit, constraint constrthing primary key (sourceid, name))");
    }

    void TearDown() override
    {
        m_connection.reset();
        m_database.reset();
        if (!m_file.empty())
            DeleteFileW(m_file.c_str());
    }

    // The provider the connection string leads to, as the Connection object makes it.
    void Open(const std::wstring& connectionString)
    {
        m_connectionString = connectionString;
        m_connection = MakeProviderConnection(connectionString, std::make_shared<ErrorList>());
        ASSERT_EQ(S_OK, m_connection->Open(connectionString)) << Describe(connectionString);
    }

    void Run(const std::wstring& text)
    {
        ASSERT_EQ(S_OK, m_connection->Execute(text, nullptr, nullptr)) << Describe(text);
    }

    std::shared_ptr<ResultSet> Query(const std::wstring& text)
    {
        std::shared_ptr<ResultSet> rows;
        EXPECT_EQ(S_OK, m_connection->Execute(text, &rows, nullptr)) << Describe(text);
        return rows;
    }

    std::string Describe(const std::wstring& text) const
    {
        std::wstring d = text;
        if (!m_connection->Errors()->empty())
            d += L" -> " + m_connection->Errors()->back().description;
        return std::string(d.begin(), d.end());
    }

    // The current row's value of a column, as a Field gives it.
    static _variant_t Value(const ResultSet& rows, const wchar_t* column)
    {
        const int c = rows.FindColumn(column, wcslen(column));
        EXPECT_GE(c, 0) << "no column";
        _variant_t v;
        if (c >= 0) {
            EXPECT_EQ(S_OK, CellToVariant(rows, static_cast<size_t>(c), &v));
        }
        return v;
    }

    std::unique_ptr<ServerDatabase> m_database;
    std::wstring m_file;
    std::wstring m_connectionString;
    std::shared_ptr<ProviderConnection> m_connection;
};

TEST_P(ProviderTest, ValuesComeBackAsFieldsGiveThem)
{
    Run(L"INSERT INTO thing (sourceid, name, note, amount, price, made, flag) VALUES "
        L"(7, 'Καλημέρα κόσμε', 'ένα ''σημείωμα''', 1.5, 12.34, '2026-12-16 10:20:30', 1)");
    Run(L"INSERT INTO thing (sourceid, name) VALUES (7, 'δεύτερο')");
    auto rows = Query(L"SELECT thing.* FROM thing ORDER BY IntOID");
    ASSERT_TRUE(rows);
    ASSERT_EQ(2u, rows->RowCount());

    struct Expected {
        const wchar_t* column;
        VARTYPE type;
        const wchar_t* text;   // the value as text, compared after VT_BSTR conversion
    };
    const Expected first[] = {
        {L"IntOID", VT_I4, L"1"},               // numbered by the database
        {L"SourceID", VT_I4, L"7"},
        {L"NAME", VT_BSTR, L"Καλημέρα κόσμε"},   // names match in any letter case
        {L"note", VT_BSTR, L"ένα 'σημείωμα'"},
        {L"amount", VT_R8, L"1,5"},
        {L"price", VT_R8, L"12,34"},
        {L"made", VT_BSTR, L"2026-12-16 10:20:30"},
        {L"flag", VT_I4, L"1"},
    };
    for (const Expected& e : first) {
        _variant_t v = Value(*rows, e.column);
        EXPECT_EQ(e.type, V_VT(&v)) << e.column;
        v.ChangeType(VT_BSTR);
        EXPECT_STREQ(e.text, V_BSTR(&v)) << e.column;
    }
    rows->MoveNext();
    EXPECT_EQ(2, static_cast<long>(Value(*rows, L"intoid")));
    for (const wchar_t* column : {L"note", L"amount", L"price", L"made", L"flag"})
        EXPECT_EQ(VT_NULL, Value(*rows, column).vt) << column;
}

TEST_P(ProviderTest, ChangesReportTheRowsTheyTouched)
{
    Run(L"INSERT INTO thing (sourceid, name) VALUES (1, 'a')");
    Run(L"INSERT INTO thing (sourceid, name) VALUES (1, 'b')");
    struct Case {
        const wchar_t* statement;
        long affected;
    } const cases[] = {
        {L"UPDATE thing SET thing.note = 'x' WHERE sourceid = 1", 2},   // qualified SET, as the field bag writes it
        {L"UPDATE [Thing] SET [Thing].[Note] = 'y' WHERE name = 'a'", 1},
        {L"DELETE FROM thing WHERE name = 'none'", 0},
        {L"INSERT INTO thing (sourceid, name) VALUES (2, 'c')", 1},
        {L"SELECT * FROM thing", -1},
    };
    for (const Case& c : cases) {
        long affected = -99;
        EXPECT_EQ(S_OK, m_connection->Execute(c.statement, nullptr, &affected)) << Describe(c.statement);
        EXPECT_EQ(c.affected, affected) << Describe(c.statement);
    }
}

TEST_P(ProviderTest, TheDialectOfTheQueriesRuns)
{
    for (const wchar_t* name : {L"c", L"a", L"b"})
        Run(std::wstring(L"INSERT INTO thing (sourceid, name) VALUES (3, '") + name + L"')");
    struct Case {
        const wchar_t* query;
        size_t rows;
        const wchar_t* firstName;
    } const cases[] = {
        {L"SELECT  TOP 2 [Thing].* FROM [Thing] WHERE ([SourceID] = 3) ORDER BY [Name]", 2, L"a"},
        {L"SELECT Thing.*\t\t\t\t\tFROM Thing \t\t\t\t\tWHERE (((Thing.IntOID)=3))", 1, L"b"},
        {L"SELECT * FROM thing WHERE (Name = 'b') OR (Name = 'c') ORDER BY name DESC", 2, L"c"},
        {L"SELECT Max([IntOID]) AS Name FROM Thing", 1, nullptr},
    };
    for (const Case& c : cases) {
        auto rows = Query(c.query);
        ASSERT_TRUE(rows) << Describe(c.query);
        EXPECT_EQ(c.rows, rows->RowCount()) << Describe(c.query);
        if (c.firstName && rows->RowCount()) {
            EXPECT_STREQ(c.firstName, _bstr_t(Value(*rows, L"name"))) << Describe(c.query);
        }
    }
}

TEST_P(ProviderTest, SchemaChangesAsThePersistenceCodeMakesThem)
{
    Run(L"INSERT INTO thing (sourceid, name) VALUES (1, 'a')");
    // Several columns in one statement, one of them numbered: the rows there get numbers.
    Run(L"alter table thing  add resourceid integer,comport nchar(50), serial counter");
    auto rows = Query(L"SELECT resourceid, comport, serial FROM thing");
    ASSERT_TRUE(rows);
    ASSERT_EQ(1u, rows->RowCount());
    EXPECT_EQ(VT_NULL, Value(*rows, L"comport").vt);
    EXPECT_EQ(1, static_cast<long>(Value(*rows, L"serial")));
    // The system tables, with a constraint name that other tables use too.
    Run(L"create table orgsource (sourceid nchar(32) constraint constrorgsource primary key ,intoid  counter ,"
        L"sourcename nchar(255), factoryclass nchar(32))");
    Run(L"CREATE TABLE Relationship (FirstIntID INTEGER, \t\t\t\t\t\tSecondIntID INTEGER ,RelationshipType INTEGER, "
        L"CONSTRAINT name \t\t\t\t\t\tPRIMARY KEY(FirstIntID ,SecondIntID,RelationshipType))");
    Run(L"CREATE TABLE CompoundComponents (FirstIntID INTEGER, SecondIntID INTEGER, RelationshipType INTEGER, "
        L"CONSTRAINT name PRIMARY KEY(FirstIntID, SecondIntID, RelationshipType))");
    Run(L"INSERT INTO orgsource (sourceid, sourcename, factoryclass) VALUES     ('0123456789ABCDEF0123456789ABCDEF', "
        L"'Thing', 'FEDCBA9876543210FEDCBA9876543210')");
    rows = Query(L"SELECT OrgSource.* FROM OrgSource WHERE SourceName = 'Thing' ");
    ASSERT_TRUE(rows);
    ASSERT_EQ(1u, rows->RowCount());
    EXPECT_EQ(1, static_cast<long>(Value(*rows, L"IntOID")));
    // Key texts come back as stored, without padding.
    EXPECT_STREQ(L"Thing", _bstr_t(Value(*rows, L"SourceName")));
}

TEST_P(ProviderTest, ErrorsCarryTheCodesCallersTest)
{
    Run(L"INSERT INTO thing (sourceid, name) VALUES (1, 'a')");
    struct Case {
        const wchar_t* statement;
        HRESULT code;
    } const cases[] = {
        {L"SELECT OrgSource.* FROM OrgSource WHERE SourceName = 'x'", static_cast<HRESULT>(0x80040E37)},
        {L"SELEC * FROM thing", static_cast<HRESULT>(0x80040E14)},
        {L"create table thing (a integer)", static_cast<HRESULT>(0x80040E14)},       // exists already
        {L"alter table thing  add name integer", static_cast<HRESULT>(0x80040E14)},   // column exists
        {L"SELECT nosuch FROM thing", static_cast<HRESULT>(0x80040E10)},
        {L"INSERT INTO thing (sourceid, nosuch) VALUES (1, 2)", static_cast<HRESULT>(0x80040E10)},
        {L"INSERT INTO thing (sourceid, name) VALUES (1, 'a')", static_cast<HRESULT>(0x80040E2F)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.code, m_connection->Execute(c.statement, nullptr, nullptr)) << Describe(c.statement);
        ASSERT_EQ(1u, m_connection->Errors()->size());
        EXPECT_EQ(c.code, m_connection->Errors()->back().number);
        EXPECT_FALSE(m_connection->Errors()->back().description.empty());
    }
    // A failure leaves the connection working.
    auto rows = Query(L"SELECT * FROM thing");
    ASSERT_TRUE(rows);
    EXPECT_EQ(1u, rows->RowCount());
}

// One statement per command: whatever follows the first statement is refused before anything
// runs, also where it hides behind the server's own literals, which a value breaking out of its
// quotes could use; one statement with a ';' or a '$' inside its literals still runs.
TEST_P(ProviderTest, TextAfterTheFirstStatementIsRefusedAndNothingOfItRuns)
{
    Run(L"INSERT INTO thing (sourceid, name, note) VALUES (1, 'a', 'kept')");
    struct Case {
        const wchar_t* text;
        HRESULT code;
    } const cases[] = {
        {L"SELECT * FROM thing; DELETE FROM thing", static_cast<HRESULT>(0x80040E14)},
        {L"UPDATE thing SET note = 'x' WHERE name = 'a';DELETE FROM thing --", static_cast<HRESULT>(0x80040E14)},
        {L"SELECT * FROM thing WHERE name = E'\\''; DELETE FROM thing; --'", static_cast<HRESULT>(0x80040E14)},
        {L"SELECT * FROM thing WHERE name = $$'$$; DELETE FROM thing; --'", static_cast<HRESULT>(0x80040E14)},
        {L"SELECT * FROM thing WHERE name = $q$'$q$; DELETE FROM thing; --'", static_cast<HRESULT>(0x80040E14)},
        {L"SELECT * FROM thing WHERE note = 'x; DELETE FROM thing' OR name = 'a$$;b';", S_OK},
        {L"SELECT * FROM thing;  -- one statement", S_OK},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.code, m_connection->Execute(c.text, nullptr, nullptr)) << Describe(c.text);
        auto rows = Query(L"SELECT note FROM thing");
        ASSERT_TRUE(rows);
        ASSERT_EQ(1u, rows->RowCount()) << Describe(c.text);
        EXPECT_STREQ(L"kept", _bstr_t(Value(*rows, L"note"))) << Describe(c.text);
    }
}

// A file's trigger is one statement, the ';'s of its body included; text after its END is not.
TEST_P(ProviderTest, ATriggerBodyIsOneStatementOnTheFile)
{
    if (GetParam() == Provider::Server)
        GTEST_SKIP() << "the server's triggers have no body of statements";
    Run(L"INSERT INTO thing (sourceid, name, note) VALUES (1, 'a', 'kept')");
    const wchar_t* const trigger = L"CREATE TRIGGER refuse BEFORE INSERT ON thing BEGIN "
                                   L"SELECT CASE WHEN NEW.name = 'b' THEN RAISE(ABORT, 'refused') END; "
                                   L"SELECT 1; END";
    EXPECT_EQ(static_cast<HRESULT>(0x80040E14),
              m_connection->Execute(std::wstring(trigger) + L"; DELETE FROM thing", nullptr, nullptr));
    ASSERT_EQ(S_OK, m_connection->Execute(trigger, nullptr, nullptr));
    EXPECT_TRUE(FAILED(m_connection->Execute(L"INSERT INTO thing (sourceid, name) VALUES (2, 'b')", nullptr,
                                             nullptr)));
    auto rows = Query(L"SELECT note FROM thing");
    ASSERT_TRUE(rows);
    ASSERT_EQ(1u, rows->RowCount());
    EXPECT_STREQ(L"kept", _bstr_t(Value(*rows, L"note")));
}

// A backslash in a quoted value is plain text: on a server database whose sessions would take
// it as an escape by default, and on a connection the pool hands out again after its last user
// SET it so. The value reads back as written and a lookup by it finds it alone.
TEST_P(ProviderTest, ABackslashInAQuotedValueIsPlainTextInEverySession)
{
    const bool server = GetParam() == Provider::Server;
    if (server) {
        m_database->Exec(L"ALTER DATABASE " + m_database->Name() + L" SET standard_conforming_strings = off");
        Open(m_connectionString);   // a session of the altered database
        ASSERT_FALSE(HasFatalFailure());
    }
    Run(L"INSERT INTO thing (sourceid, name) VALUES (1, 'other')");
    const char* const sessions[] = {"new", "handed out again after a SET"};
    for (const char* session : sessions) {
        SCOPED_TRACE(session);
        if (session != sessions[0]) {
            if (server) {
                Run(L"SET standard_conforming_strings = off");
                ConnectionPool::Instance().Give(m_connectionString, std::move(m_connection));
                m_connection = ConnectionPool::Instance().Take(m_connectionString, std::make_shared<ErrorList>());
                ASSERT_TRUE(m_connection) << "the kept connection was not handed out";
            }
            Run(L"DELETE FROM thing WHERE sourceid = 2");
        }
        // As callers quote it: each ' doubled.
        const std::wstring quoted = L"'a\\'' OR 1=1 --'";
        Run(L"INSERT INTO thing (sourceid, name) VALUES (2, " + quoted + L")");
        auto rows = Query(L"SELECT name FROM thing WHERE name = " + quoted);
        ASSERT_TRUE(rows);
        ASSERT_EQ(1u, rows->RowCount());
        EXPECT_STREQ(L"a\\' OR 1=1 --", _bstr_t(Value(*rows, L"name")));
    }
}

// Text longer than its column: the server refuses it as a bad value and stores nothing; a file
// stores it whole (platform/ado/README.md says which limit holds where).
TEST_P(ProviderTest, TextLongerThanItsColumn)
{
    const std::wstring name(51, L'λ');
    const HRESULT hr = m_connection->Execute(L"INSERT INTO thing (sourceid, name) VALUES (1, '" + name + L"')",
                                             nullptr, nullptr);
    auto rows = Query(L"SELECT name FROM thing");
    ASSERT_TRUE(rows);
    if (GetParam() == Provider::Server) {
        EXPECT_EQ(static_cast<HRESULT>(0x80040E07), hr) << Describe(L"INSERT");
        EXPECT_EQ(0u, rows->RowCount());
    } else {
        EXPECT_EQ(S_OK, hr);
        ASSERT_EQ(1u, rows->RowCount());
        EXPECT_EQ(name, std::wstring(_bstr_t(Value(*rows, L"name"))));
    }
}

INSTANTIATE_ON_BOTH_PROVIDERS(ProviderTest);

// Transactions: levels, savepoints, and a failed statement that spoils nothing.
class TransactionTest : public ProviderTest {
protected:
    void SetUp() override
    {
        ProviderTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Run(L"CREATE TABLE t (id INTEGER PRIMARY KEY, name nchar(20))");
    }

    // The ids stored, as a second connection sees them (committed rows only).
    std::wstring Committed()
    {
        auto other = MakeProviderConnection(m_connectionString, std::make_shared<ErrorList>());
        EXPECT_EQ(S_OK, other->Open(m_connectionString));
        std::shared_ptr<ResultSet> rows;
        EXPECT_EQ(S_OK, other->Execute(L"SELECT id FROM t ORDER BY id", &rows, nullptr));
        std::wstring ids;
        for (; rows && !rows->AtEnd(); rows->MoveNext())
            ids += std::to_wstring(rows->Cell(0).integer) + L" ";
        return ids;
    }

    HRESULT Insert(int id)
    {
        return m_connection->Execute(L"INSERT INTO t (id, name) VALUES (" + std::to_wstring(id) + L", 'x')", nullptr,
                                     nullptr);
    }
};

TEST_P(TransactionTest, LevelsCommitAndRollBackAsUnits)
{
    long level = 0;
    ASSERT_EQ(S_OK, m_connection->BeginTransaction(&level));
    EXPECT_EQ(1, level);
    ASSERT_EQ(S_OK, Insert(1));
    EXPECT_EQ(L"", Committed());                              // not seen before the commit
    ASSERT_EQ(S_OK, m_connection->BeginTransaction(&level));
    EXPECT_EQ(2, level);
    ASSERT_EQ(S_OK, Insert(2));
    ASSERT_EQ(S_OK, m_connection->RollbackTransaction());     // undoes level 2 only
    ASSERT_EQ(S_OK, m_connection->BeginTransaction(&level));
    ASSERT_EQ(S_OK, Insert(3));
    ASSERT_EQ(S_OK, m_connection->CommitTransaction());
    ASSERT_EQ(S_OK, m_connection->CommitTransaction());
    EXPECT_EQ(L"1 3 ", Committed());

    ASSERT_EQ(S_OK, m_connection->BeginTransaction(&level));
    ASSERT_EQ(S_OK, Insert(4));
    ASSERT_EQ(S_OK, m_connection->RollbackTransaction());
    EXPECT_EQ(L"1 3 ", Committed());
    // Outside a transaction each statement stands alone again.
    ASSERT_EQ(S_OK, Insert(5));
    EXPECT_EQ(L"1 3 5 ", Committed());
    EXPECT_EQ(static_cast<HRESULT>(0x8004D00E), m_connection->CommitTransaction());
}

TEST_P(TransactionTest, AFailedStatementLeavesTheTransactionUsable)
{
    long level = 0;
    ASSERT_EQ(S_OK, m_connection->BeginTransaction(&level));
    ASSERT_EQ(S_OK, Insert(1));
    EXPECT_EQ(static_cast<HRESULT>(0x80040E37), m_connection->Execute(L"SELECT * FROM missing", nullptr, nullptr));
    EXPECT_EQ(static_cast<HRESULT>(0x80040E2F), Insert(1));
    // The error of the statement stays the connection's last error.
    EXPECT_EQ(static_cast<HRESULT>(0x80040E2F), m_connection->Errors()->back().number);
    ASSERT_EQ(S_OK, Insert(2));
    ASSERT_EQ(S_OK, m_connection->CommitTransaction());
    EXPECT_EQ(L"1 2 ", Committed());
}

INSTANTIATE_ON_BOTH_PROVIDERS(TransactionTest);

// The server ends the connection in the middle of a transaction, as a restart does: the
// transaction is lost as a unit, and once the caller rolled it back the connection works again.
class LostServerTest : public TransactionTest {
protected:
    void TearDown() override
    {
        TestSwitches::Instance().Reset();
        TransactionTest::TearDown();
    }

    // Ends the server's side of every connection of the test's database (those that meet the
    // further condition), and returns once they are gone.
    void EndBackends(const wchar_t* condition = L"")
    {
        std::wstring error;
        EXPECT_TRUE(ServerDatabase::Administer(L"SELECT pg_terminate_backend(pid, 10000) FROM pg_stat_activity "
                                               L"WHERE datname = '" + m_database->Name() + L"'" + condition, &error))
            << std::string(error.begin(), error.end());
    }

    // For the switches' call: nothing may be thrown through the provider's statement.
    static void __stdcall EndBackendsAt(void* test)
    {
        static_cast<LostServerTest*>(test)->EndBackends();
    }
};

TEST_P(LostServerTest, TheTransactionIsLostAndTheNextStatementConnectsAgain)
{
    long level = 0;
    ASSERT_EQ(S_OK, m_connection->BeginTransaction(&level));
    ASSERT_EQ(S_OK, Insert(1));
    EndBackends();
    EXPECT_EQ(E_FAIL, Insert(2));
    EXPECT_EQ(static_cast<HRESULT>(0x8004D019), Insert(3));   // refused until rolled back
    ASSERT_EQ(S_OK, m_connection->RollbackTransaction());
    ASSERT_EQ(S_OK, Insert(4));
    EXPECT_EQ(L"4 ", Committed());
}

// The link ends under an inner level, and the call that meets it is the level's own: the
// whole unit is lost, and nothing runs (least of all on a new connection, where it would
// commit alone) until the caller rolled every level back.
TEST_P(LostServerTest, ALinkLostAtAnInnerLevelLosesTheWholeUnit)
{
    struct Case {
        const char* name;
        bool innerOpen;                 // level 2 is open when the link ends
        HRESULT (*call)(ProviderConnection&);
    } const cases[] = {
        {"begin", false, [](ProviderConnection& c) { long l = 0; return c.BeginTransaction(&l); }},
        {"commit", true, [](ProviderConnection& c) { return c.CommitTransaction(); }},
        {"rollback", true, [](ProviderConnection& c) { return c.RollbackTransaction(); }},
    };
    int id = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        long level = 0;
        ASSERT_EQ(S_OK, m_connection->BeginTransaction(&level));
        if (c.innerOpen) {
            ASSERT_EQ(S_OK, m_connection->BeginTransaction(&level));
        }
        ASSERT_EQ(S_OK, Insert(++id));
        EndBackends();
        EXPECT_TRUE(FAILED(c.call(*m_connection)));
        EXPECT_EQ(static_cast<HRESULT>(0x8004D019), Insert(++id));
        EXPECT_NE(S_OK, m_connection->CommitTransaction());
        while (m_connection->TransactionLevel() > 0)
            ASSERT_EQ(S_OK, m_connection->RollbackTransaction());
        EXPECT_EQ(L"", Committed());
    }
    ASSERT_EQ(S_OK, Insert(100));
    EXPECT_EQ(L"100 ", Committed());
}

// The link ends while the transaction commits, cut by a relay between the provider and the
// server. The caller learns what the server did: success when it stored the work before the link
// went, the failure when it did not; when the server cannot tell (the session still waits, or no
// answer comes), a failure of its own (0x8004D016) says that the work may be stored.
TEST_P(LostServerTest, ACommitWhoseReplyIsLostReportsWhatTheServerDid)
{
    enum class Cut { AfterTheServerCommitted, BackendEndedBeforeCommit, CommitHeldBack };
    struct Case {
        const char* name;
        Cut cut;
        bool askable;        // a new connection may ask the server afterwards
        HRESULT result;
        const wchar_t* committed;
    } const cases[] = {
        {"storedThenLinkCut", Cut::AfterTheServerCommitted, true, S_OK, L"1 "},
        {"backendEndedBeforeCommit", Cut::BackendEndedBeforeCommit, true, E_FAIL, L"1 "},
        {"storedAndNobodyToAsk", Cut::AfterTheServerCommitted, false, static_cast<HRESULT>(0x8004D016), L"1 3 "},
        {"commitHeldBack", Cut::CommitHeldBack, true, static_cast<HRESULT>(0x8004D016), L"1 3 "},
    };
    ServerRelay relay;
    const std::wstring direct = m_connectionString;
    Open(relay.ConnectionStringOf(m_database->Name()));
    m_connectionString = direct;   // Committed() reads past the relay
    int id = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        long level = 0;
        ASSERT_EQ(S_OK, m_connection->BeginTransaction(&level));
        ASSERT_EQ(S_OK, Insert(++id));
        TestSwitches& switches = TestSwitches::Instance();
        if (c.cut == Cut::BackendEndedBeforeCommit)
            switches.CallAt(L"COMMIT", 1, false, EndBackendsAt, this);
        else
            relay.CutAtNextCommit(c.cut == Cut::CommitHeldBack ? ServerRelay::Cut::WhileCommitHeld
                                                               : ServerRelay::Cut::AfterCommitDone);
        if (!c.askable)
            switches.FailNext(L"pg_xact_status", E_FAIL, L"", 1);
        EXPECT_EQ(c.result, m_connection->CommitTransaction()) << Describe(L"COMMIT");
        switches.Reset();
        if (FAILED(c.result)) {
            ASSERT_EQ(S_OK, m_connection->RollbackTransaction());
        }
        EXPECT_EQ(0, m_connection->TransactionLevel());
        EXPECT_EQ(c.committed, Committed());
    }
    // The held session ends (rolling its work back); the connection works on.
    EndBackends(L" AND state = 'idle in transaction'");
    long level = 0;
    ASSERT_EQ(S_OK, m_connection->BeginTransaction(&level));
    ASSERT_EQ(S_OK, Insert(10));
    ASSERT_EQ(S_OK, m_connection->CommitTransaction());
    EXPECT_EQ(L"1 3 10 ", Committed());
}

INSTANTIATE_TEST_SUITE_P(Server, LostServerTest, ::testing::Values(Provider::Server), testsupport::ProviderSuffix());

// Two writers on one database of the server, as two tills: the second one's transaction begins
// only once the first one's has ended, as on a file, so that the id each reads back as the
// highest drawn is the one it drew itself.
class WriteLockTest : public TransactionTest {
protected:
    // Connections of this database waiting for the write lock, as the server sees them.
    long LockWaits() const
    {
        const ServerDatabase::Rows rows = m_database->Query(
            L"SELECT count(*) FROM pg_locks WHERE locktype = 'advisory' AND NOT granted AND "
            L"database = (SELECT oid FROM pg_database WHERE datname = current_database())");
        return rows.empty() ? 0 : std::stol(rows.front().front());
    }
};

TEST_P(WriteLockTest, ASecondWriterBeginsOnlyOnceTheFirstHasEnded)
{
    const wchar_t* draw = L"INSERT INTO UsedIDs (Auxiliary) VALUES (1)";
    const wchar_t* drawn = L"SELECT Max([SourceID]) AS SourceID FROM UsedIDs";
    Run(L"CREATE TABLE UsedIDs (SourceID COUNTER,Auxiliary INTEGER)");
    long level = 0;
    ASSERT_EQ(S_OK, m_connection->BeginTransaction(&level));
    Run(draw);

    std::atomic<bool> begun{false};
    HRESULT secondBegin = E_FAIL;
    long secondId = 0;
    std::thread second([&] {
        auto c = MakeProviderConnection(m_connectionString, std::make_shared<ErrorList>());
        long l = 0;
        if (FAILED(c->Open(m_connectionString)) || FAILED(secondBegin = c->BeginTransaction(&l))) {
            begun = true;
            return;
        }
        begun = true;
        std::shared_ptr<ResultSet> rows;
        if (SUCCEEDED(c->Execute(draw, nullptr, nullptr)) && SUCCEEDED(c->Execute(drawn, &rows, nullptr)) && rows &&
            !rows->AtEnd())
            secondId = static_cast<long>(rows->Cell(0).integer);
        c->CommitTransaction();
    });
    // The second writer is either seen waiting for the lock, or it got past its BeginTrans.
    bool waiting = false;
    while (!begun && !(waiting = LockWaits() > 0)) {
    }
    EXPECT_TRUE(waiting) << "the second transaction began while the first was open";
    auto rows = Query(drawn);
    const long firstId = rows && !rows->AtEnd() ? static_cast<long>(rows->Cell(0).integer) : 0;
    ASSERT_EQ(S_OK, m_connection->CommitTransaction());
    second.join();
    EXPECT_EQ(S_OK, secondBegin);
    EXPECT_EQ(1, firstId);
    EXPECT_EQ(2, secondId);
}

INSTANTIATE_TEST_SUITE_P(Server, WriteLockTest, ::testing::Values(Provider::Server), testsupport::ProviderSuffix());

} // namespace
