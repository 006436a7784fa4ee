// The test switches other components' tests use: refusing chosen statements and the journal.
#include "AdoTestSupport.h"
#include "AdoTestSwitches.h"

TEST(AdoTestSwitches, RefuseMatchingStatementsAndRecordTheJournal)
{
    _ConnectionPtr c = OpenConnection(FreshDatabase(L"ado_switches.db"));
    AdoTestSwitches switches;
    ASSERT_TRUE(switches.Loaded());
    switches.Reset();
    Exec(c, L"CREATE TABLE ScaleStation (a INTEGER)");

    ASSERT_EQ(S_OK, switches.Journal(true));
    ASSERT_EQ(S_OK, switches.FailNext(L"INSERT INTO ScaleStation", Code(0x80040E2F), 2, L"refused"));
    const wchar_t* insert = L"INSERT INTO ScaleStation VALUES (1)";
    for (int attempt = 0; attempt < 2; ++attempt) {
        const Outcome out = Try([&] { Exec(c, insert); });
        EXPECT_EQ(Code(0x80040E2F), out.hr);
        EXPECT_EQ(L"refused", out.text);
        ErrorPtr error = c->get_Errors()->get_Item(_variant_t(0L));
        EXPECT_EQ(Code(0x80040E2F), error->get_Number());
        EXPECT_EQ(_bstr_t(L"refused"), error->get_Description());
        // Statements that do not match run as usual meanwhile.
        Exec(c, L"SELECT * FROM ScaleStation");
    }
    Exec(c, insert);
    Query(c, L"SELECT a FROM ScaleStation WHERE a = 'Ζυγός'");

    const std::vector<std::wstring> journal = switches.JournalEntries();
    ASSERT_EQ(6u, journal.size());
    EXPECT_EQ(insert, journal[0]);
    EXPECT_EQ(L"SELECT * FROM ScaleStation", journal[1]);
    EXPECT_EQ(L"SELECT a FROM ScaleStation WHERE a = 'Ζυγός'", journal[5]);
    EXPECT_EQ(1L, static_cast<long>(Value(Query(c, L"SELECT count(*) AS n FROM ScaleStation"), L"n")));

    // An object-level code comes back as the HRESULT alone, as a closed connection's would.
    switches.FailNext(L"", Code(0x800A0E7D));
    c->get_Errors()->Clear();
    EXPECT_EQ(Code(0x800A0E7D), Try([&] { Query(c, L"SELECT 1"); }).hr);
    EXPECT_EQ(0, ErrorCount(c));

    switches.Reset();
    Exec(c, insert);
    EXPECT_TRUE(switches.JournalEntries().empty());
}

namespace {

// What a call of the switches found: how often it came, and the rows stored when it first did.
struct Visit {
    const wchar_t* file;
    int calls;
    long rowsSeen;
};

void WINAPI CountRows(void* context)
{
    // Called from within the provider's statement: nothing may be thrown through it.
    Visit* v = static_cast<Visit*>(context);
    try {
        if (v->calls++ == 0)
            v->rowsSeen = static_cast<long>(Value(Query(OpenConnection(v->file), L"SELECT count(*) AS n FROM Till"), L"n"));
    } catch (const _com_error&) {
    }
}

} // namespace

// A call comes once, right before the nth matching statement or, with `after`, right before the
// statement that follows it; what it does meanwhile (a query of its own) is no statement it counts.
TEST(AdoTestSwitches, CallTheTestOnceBetweenTwoStatements)
{
    const struct {
        const char* name;
        const wchar_t* fragment;
        long nth;
        bool after;
        long rowsSeen;
    } cases[] = {
        {"before the second insert", L"INSERT", 2, false, 1},
        {"after the second insert", L"INSERT", 2, true, 2},
        {"after the last insert, before a query", L"VALUES (4)", 1, true, 4},
    };
    AdoTestSwitches switches;
    ASSERT_TRUE(switches.Loaded());
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        switches.Reset();
        const std::wstring file = FreshDatabase(L"ado_switch_call.db");
        _ConnectionPtr c = OpenConnection(file);
        Exec(c, L"CREATE TABLE Till (a INTEGER)");
        Visit visit = {file.c_str(), 0, -1};
        ASSERT_EQ(S_OK, switches.CallAt(k.fragment, k.nth, k.after, CountRows, &visit));
        for (int i = 1; i <= 4; ++i)
            Exec(c, (L"INSERT INTO Till VALUES (" + std::to_wstring(i) + L")").c_str());
        Query(c, L"SELECT a FROM Till");
        EXPECT_EQ(1, visit.calls);
        EXPECT_EQ(k.rowsSeen, visit.rowsSeen);
        c->Close();
    }
    switches.Reset();
}
