// How the provider fails: the HRESULT, the connection's Errors collection and the COM error
// information, for database errors and for misuse of the objects.
#include "AdoTestSupport.h"
#include <functional>

namespace {

// Runs failing statements and misused objects, and compares the HRESULT, the error text and the
// connection's Errors collection with what is expected. The fixture gives its two tests a
// connection to a fresh table t with one row; the last test builds its own objects, one for each
// wrong state it needs. Provider failures (0x8004xxxx) must leave one Errors entry, while
// object-level ones (0x800Axxxx) must leave the collection as it was.
class AdoErrors : public ::testing::Test {
protected:
    void SetUp() override
    {
        connection = OpenConnection(FreshDatabase(L"ado_errors.db"));
        Exec(connection, L"CREATE TABLE t (a INTEGER PRIMARY KEY, b VARCHAR(10) NOT NULL)");
        // Key 1 is taken here so that a second insert of it fails, and b is NOT NULL so that an
        // insert without it fails.
        Exec(connection, L"INSERT INTO t (a, b) VALUES (1, 'x')");
    }

    _ConnectionPtr connection;
};

struct DatabaseFailure {
    const wchar_t* sql;
    HRESULT hr;
    const wchar_t* text;   // part of the description
};

// The cases share one table and run twice each, so none may change t: the row count after the loop
// must still be 1. Inserting key 1 again breaks the primary key and inserting only a leaves b
// null; both give the same constraint code.
const DatabaseFailure kDatabaseFailures[] = {
    {L"SELECT * FROM missing", Code(0x80040E37), L"no such table"},
    {L"CREATE TABLE t (a INTEGER)", Code(0x80040E14), L"already exists"},
    {L"ALTER TABLE t ADD b INTEGER", Code(0x80040E14), L"duplicate column"},
    {L"SELEC * FROM t", Code(0x80040E14), L"syntax error"},
    {L"SELECT nothere FROM t", Code(0x80040E10), L"no such column"},
    {L"INSERT INTO t (nothere) VALUES (1)", Code(0x80040E10), L"no column named"},
    {L"INSERT INTO t (a, b) VALUES (1, 'y')", Code(0x80040E2F), L"constraint"},
    {L"INSERT INTO t (a) VALUES (2)", Code(0x80040E2F), L"constraint"},
    {L"SELECT * FROM t; DELETE FROM t", Code(0x80040E14), L"after the end"},
    {L"  ", Code(0x80040E0C), L"no statement"},
};

} // namespace

TEST_F(AdoErrors, DatabaseFailuresGiveTheirCodeAndOneErrorsEntry)
{
    for (const DatabaseFailure& f : kDatabaseFailures) {
        // Through Connection.Execute and through Recordset.Open alike.
        const Outcome outcomes[] = {
            Try([&] { Exec(connection, f.sql); }),
            Try([&] { Query(connection, f.sql); }),
        };
        // Both calls have run by now, so the collection read here is the one left after the
        // second. A count of 1 shows that the two failures did not add up.
        for (const Outcome& out : outcomes) {
            EXPECT_EQ(f.hr, out.hr) << f.sql;
            ErrorsPtr errors = connection->get_Errors();
            // Stops the test here if the entry is missing, since the next line fetches item 0.
            ASSERT_EQ(1, errors->get_Count()) << f.sql;
            ErrorPtr error = errors->get_Item(_variant_t(0L));
            EXPECT_EQ(f.hr, error->get_Number()) << f.sql;
            const std::wstring description = static_cast<const wchar_t*>(error->get_Description());
            EXPECT_NE(std::wstring::npos, description.find(f.text)) << f.sql << ": " << description;
            // The table holds only a fragment, but the text raised to the caller must equal the
            // whole description of the entry.
            EXPECT_EQ(description, out.text) << f.sql;
        }
    }
    // The statement with a second one after it ran neither.
    EXPECT_EQ(1L, static_cast<long>(Value(Query(connection, L"SELECT count(*) AS n FROM t"), L"n")));
}

TEST_F(AdoErrors, ErrorsAreReplacedOnlyByANewProviderError)
{
    // The successful statements of SetUp have left no entry.
    EXPECT_EQ(0, ErrorCount(connection));
    EXPECT_EQ(Code(0x80040E37), Try([&] { Exec(connection, L"SELECT * FROM missing"); }).hr);
    // Held across the later failures to show that it is a live view of the connection's errors,
    // not a snapshot.
    ErrorsPtr earlier = connection->get_Errors();

    // Neither success nor an object-level failure touches the collection.
    Exec(connection, L"INSERT INTO t (a, b) VALUES (5, 'y')");
    _RecordsetPtr rs = Query(connection, L"SELECT * FROM t");
    EXPECT_EQ(Code(0x800A0CC1), Try([&] { rs->get_Fields()->get_Item(_variant_t(L"nothere")); }).hr);
    ASSERT_EQ(1, ErrorCount(connection));
    EXPECT_EQ(Code(0x80040E37), connection->get_Errors()->get_Item(_variant_t(0L))->get_Number());

    // A new provider error replaces the entry; a collection fetched before shows it too.
    EXPECT_EQ(Code(0x80040E2F), Try([&] { Exec(connection, L"INSERT INTO t (a, b) VALUES (5, 'y')"); }).hr);
    // The second insert of key 5 met the row added above. The count stays 1 because the constraint
    // error took the place of the missing-table error.
    ASSERT_EQ(1, earlier->get_Count());
    EXPECT_EQ(Code(0x80040E2F), earlier->get_Item(_variant_t(0L))->get_Number());
    // Items count from 0, so with one entry index 1 is already past the end. It fails with the
    // same code as an unknown field name.
    EXPECT_EQ(Code(0x800A0CC1), Try([&] { earlier->get_Item(_variant_t(1L)); }).hr);

    // Clearing through the collection fetched earlier must empty what the connection itself
    // reports.
    earlier->Clear();
    EXPECT_EQ(0, ErrorCount(connection));
}

TEST(AdoObjectErrors, MisuseGivesObjectCodesWithoutErrorsEntries)
{
    const std::wstring path = FreshDatabase(L"ado_object_errors.db");
    _ConnectionPtr open = OpenConnection(path);
    Exec(open, L"CREATE TABLE t (a INTEGER)");
    Exec(open, L"INSERT INTO t VALUES (1)");
    // Created but not opened, unlike closedLater, which was open once; Execute must refuse both
    // alike.
    _ConnectionPtr closed(kConnectionClsid, nullptr, CLSCTX_ALL);
    _ConnectionPtr closedLater = OpenConnection(path);
    closedLater->Close();
    _RecordsetPtr unopened(kRecordsetClsid, nullptr, CLSCTX_ALL);
    _RecordsetPtr atEnd = Query(open, L"SELECT a FROM t");
    // Fetched while the only row is current; the MoveNext after it leaves the field without a row
    // to read.
    FieldPtr field = atEnd->get_Fields()->get_Item(_variant_t(0L));
    atEnd->MoveNext();
    _RecordsetPtr closedSet = Query(open, L"SELECT a FROM t");
    // Kept beyond the Close of its recordset, so that Value and Name can be asked of a field whose
    // rows are gone.
    FieldPtr fieldOfClosed = closedSet->get_Fields()->get_Item(_variant_t(0L));
    closedSet->Close();

    // The calls capture the objects above by reference and run in table order. Running a statement
    // on a closed connection gives 0x800A0E7D, but closing that connection again gives 0x800A0E78.
    const struct {
        const char* what;
        HRESULT hr;
        std::function<void()> call;
    } cases[] = {
        {"Execute, never opened", Code(0x800A0E7D), [&] { Exec(closed, L"SELECT 1"); }},
        {"Execute after Close", Code(0x800A0E7D), [&] { Exec(closedLater, L"SELECT 1"); }},
        {"Close when closed", Code(0x800A0E78), [&] { closedLater->Close(); }},
        {"Open when open", Code(0x800A0E79), [&] { open->Open(_bstr_t(L"Data Source=x.db"), _bstr_t(L""), _bstr_t(L""), -1); }},
        {"Recordset.Open on a closed connection", Code(0x800A0E7D), [&] { Query(closedLater, L"SELECT 1"); }},
        {"EOF before Open", Code(0x800A0E78), [&] { unopened->get_EOF(); }},
        {"MoveNext before Open", Code(0x800A0E78), [&] { unopened->MoveNext(); }},
        {"Fields before Open", Code(0x800A0E78), [&] { unopened->get_Fields(); }},
        {"Close before Open", Code(0x800A0E78), [&] { unopened->Close(); }},
        {"Close twice", Code(0x800A0E78), [&] { closedSet->Close(); }},
        {"Value after Close", Code(0x800A0E78), [&] { fieldOfClosed->get_Value(); }},
        {"Name after Close", Code(0x800A0E78), [&] { fieldOfClosed->get_Name(); }},
        {"MoveNext at the end", Code(0x800A0BCD), [&] { atEnd->MoveNext(); }},
        {"Value at the end", Code(0x800A0BCD), [&] { field->get_Value(); }},
        {"PageSize 0", Code(0x800A0BB9), [&] { atEnd->put_PageSize(0); }},
    };
    for (const auto& c : cases) {
        const Outcome out = Try(c.call);
        EXPECT_EQ(c.hr, out.hr) << c.what;
        EXPECT_FALSE(out.text.empty()) << c.what;
    }
    // Pointers avoid copying the smart pointers. Even the connection that was not opened must hand
    // out an Errors collection, and an empty one.
    for (const _ConnectionPtr* connection : {&open, &closed, &closedLater})
        EXPECT_EQ(0, ErrorCount(*connection));
}
