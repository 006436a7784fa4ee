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
        EXPECT_EQ(L"refused", out.description);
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
