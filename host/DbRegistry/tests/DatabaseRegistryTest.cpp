// The database registry as the modules' set-up and persistence framework call it: data
// connections registered (again) by name, opened as ADO connections, their keys, type texts
// and date rewrites.
#include "HostTestSupport.h"
#include "DataConnections.h"
#include "HostDatabase.h"
#include <AdoInterfaces_ptr.h>
#include <DbRegistry_ptr.h>
#include <Durvance_ptr.h>
#include <gtest/gtest.h>
#include <functional>

using namespace hosttest;

namespace {

// The names these tests register are kept in the user's registry, so they outlive the test and the
// registry object. The destructor's body runs before the members are destroyed, so the names go
// while the folder they point to is still there.
class DatabaseRegistryTest : public ::testing::Test {
protected:
    ~DatabaseRegistryTest() override
    {
        // A test may register one of the names or neither, so each is looked up before it is
        // removed. Names are matched without regard to case, so this also finds "hosttestmain".
        for (const wchar_t* name : {L"HostTestMain", L"HostTestServer"})
            if (host::DataConnections::Exists(name))
                host::DataConnections::Remove(name);
    }

    _ConnectionPtr Open(const wchar_t* name)
    {
        // GetConnection hands back a plain IUnknown, which has to be queried for the ADO interface
        // before anything can be executed on it.
        auto unknown = registry->GetConnection(name);
        return _ConnectionPtr::QueryFrom(unknown.GetInterfacePtr());
    }

    TempFolder folder;
    _IDatabaseRegistryPtr registry{CLSID_DatabaseRegistry, nullptr, CLSCTX_ALL};
};

// The statement must give at least one row, because the first field is read without an end-of-rows
// check. COUNT(*) gives one even for an empty table; MAX over an empty table gives Null, which the
// conversion to long refuses with a _com_error.
long CountRows(_ConnectionPtr& c, const wchar_t* sql)
{
    _variant_t affected;
    _RecordsetPtr rs = c->Execute(sql, &affected, 1);
    _variant_t n = FieldsPtr(rs->get_Fields())->get_Item(_variant_t(0L))->get_Value();
    return static_cast<long>(n);
}

} // namespace

TEST_F(DatabaseRegistryTest, RegistersAgainUnderOneNameWhateverItsCase)
{
    // The two calls differ in the name's case, the folder and the type, so the checks below can
    // tell which one is stored. The second must replace the first entirely, including the spelling
    // of the name.
    registry->RegisterDatabase(L"HostTestMain", (folder.Path() + L"\\old\\").c_str(), L"", L"", L"ACCESS");
    registry->RegisterDatabase(L"hosttestmain", (folder.Path() + L"\\new").c_str(), L"", L"", L"MSSQL");

    host::DataConnection c = host::DataConnections::Find(L"HOSTTESTMAIN");
    EXPECT_EQ(c.name, L"hosttestmain");
    EXPECT_EQ(c.location, folder.Path() + L"\\new");
    EXPECT_EQ(c.type, L"MSSQL");
    EXPECT_EQ(Text(registry->GetDatabaseKey(L"HostTestMain")), L"MSSQL");

    // Both spellings open the one database file.
    _ConnectionPtr a = Open(L"HostTestMain");
    ASSERT_NE(a, 0);
    _variant_t affected;
    a->Execute(L"CREATE TABLE T (N INTEGER)", &affected, 1);
    a->Execute(L"INSERT INTO T (N) VALUES (7)", &affected, 1);
    // The second connection is opened under another spelling while the first is still open. It can
    // count the one row only if both lead to the same file.
    _ConnectionPtr b = Open(L"HOSTTESTMAIN");
    EXPECT_EQ(CountRows(b, L"SELECT COUNT(*) FROM T"), 1);
    // The file takes its name from the registered name in lower case. The test never creates the
    // folder "new" itself, so opening the connection has to.
    EXPECT_NE(GetFileAttributesW((folder.Path() + L"\\new\\hosttestmain.sqlite").c_str()), INVALID_FILE_ATTRIBUTES);
}

// The host's own calls keep what a data source resolved to: registering it again, here or in
// another process, or moving the data folder, takes effect at the next open all the same.
TEST_F(DatabaseRegistryTest, HostDatabasesFollowTheConnectionWhenItIsRegisteredAgain)
{
    // This must stand before the steps run: the last one registers an empty location, which
    // resolves to the data folder.
    DataFolderOverride data;
    // Each call builds a new HostDatabase, so a stale answer could only come from something kept
    // outside the object.
    auto fileOf = [](const wchar_t* name) { return host::HostDatabase(name).ConnectionString(); };
    auto reRegister = [&](const std::wstring& location, const wchar_t* type) {
        registry->RegisterDatabase(L"HostTestMain", location.c_str(), L"", L"", type);
    };
    // Another process writes the registry as the set-up of another module would.
    auto otherProcess = [](const std::wstring& location) {
        // Only the Location value is written, so the type stays as the step before left it. That
        // is why the third step still expects the SqlServer dialect.
        std::wstring command = L"reg.exe add HKCU\\Software\\ToskelSoftware\\Parvanel\\Databases\\hosttestmain "
                               L"/v Location /d \"" + location + L"\" /f";
        STARTUPINFOW si = {sizeof si};
        PROCESS_INFORMATION pi = {};
        // CreateProcessW may write into its command line, so it gets the string's own buffer and
        // not a literal. A failed ASSERT here leaves only this lambda; the step's expectations
        // still run.
        ASSERT_TRUE(CreateProcessW(nullptr, &command[0], nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr,
                                   &si, &pi));
        // The next open must see the finished change, so the test waits for the process to end.
        WaitForSingleObject(pi.hProcess, INFINITE);
        // Starting at 1 makes an exit code that could not be read count as a failure.
        DWORD code = 1;
        GetExitCodeProcess(pi.hProcess, &code);
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
        ASSERT_EQ(0u, code);
    };
    // The order of the steps matters: each one changes the registration left by the one before and
    // names the file and dialect that must result.
    struct Step {
        std::function<void()> change;
        std::wstring file;
        host::Dialect dialect;
    } steps[] = {
        {[&] { reRegister(folder.Path() + L"\\a", L"ACCESS"); }, folder.Path() + L"\\a\\hosttestmain.sqlite",
         host::Dialect::Access},
        {[&] { reRegister(folder.Path() + L"\\b", L"MSSQL"); }, folder.Path() + L"\\b\\hosttestmain.sqlite",
         host::Dialect::SqlServer},
        {[&] { otherProcess(folder.Path() + L"\\c"); }, folder.Path() + L"\\c\\hosttestmain.sqlite",
         host::Dialect::SqlServer},
        {[&] { reRegister(L"", L"ACCESS"); }, data.Path() + L"\\hosttestmain.sqlite", host::Dialect::Access},
    };
    for (const Step& step : steps) {
        step.change();
        // The first round has to notice the change; the second asks again with nothing changed and
        // must get the same answer.
        for (int again = 0; again < 2; ++again) {
            EXPECT_EQ(L"Data Source=" + step.file, fileOf(L"HostTestMain")) << again;
            EXPECT_EQ(step.dialect, host::HostDatabase(L"hosttestmain").GetDialect());
        }
    }
    // The data folder moves under a connection without a folder of its own.
    DataFolderOverride moved;
    // Nothing is registered again here. Only the data folder differs, so a kept result has to be
    // dropped for that reason alone.
    EXPECT_EQ(L"Data Source=" + moved.Path() + L"\\hosttestmain.sqlite", fileOf(L"HostTestMain"));
}

TEST_F(DatabaseRegistryTest, OpensAServerLocationInsideTheDataFolder)
{
    DataFolderOverride data;
    registry->RegisterDatabase(L"HostTestServer", L"(local)\\SHOP", L"", L"", L"MSSQL");
    _ConnectionPtr c = Open(L"HostTestServer");
    ASSERT_NE(c, 0);
    std::wstring file = Text(c->get_ConnectionString());
    // A server location becomes folders below the data folder: "(local)\SHOP" loses its
    // parentheses and turns into "Servers\local\shop", and the file is again the name in lower
    // case.
    EXPECT_EQ(file, L"Data Source=" + data.Path() + L"\\Servers\\local\\shop\\hosttestserver.sqlite");
}

TEST_F(DatabaseRegistryTest, RefusesWhatItCannotUseWithAReason)
{
    // Each case breaks one rule: a name that climbs out of its folder, a location that does so, a
    // semicolon that would add a second Data Source to the connection string, a relative path too
    // deep to be a server and instance, an unknown type, and an empty name.
    struct Case { const wchar_t* name; const wchar_t* location; const wchar_t* type; } cases[] = {
        {L"..\\..\\evil", L"C:\\Data\\", L"ACCESS"},
        {L"HostTestMain", L"C:\\Data\\..\\..\\Windows", L"ACCESS"},
        {L"HostTestMain", L"C:\\Data;Data Source=C:\\other", L"ACCESS"},
        {L"HostTestMain", L"relative\\folder\\deeper", L"ACCESS"},
        {L"HostTestMain", L"C:\\Data\\", L"ORACLE"},
        {L"", L"C:\\Data\\", L"ACCESS"},
    };
    for (const Case& c : cases) {
        Failure f = FailureOf([&] { registry->RegisterDatabase(c.name, c.location, L"", L"", c.type); });
        EXPECT_EQ(f.hr, E_INVALIDARG) << c.name << " " << c.location << " " << c.type;
        EXPECT_FALSE(f.text.empty());
    }
    // Four of the refused cases use this name, so its absence shows that a refusal leaves no
    // partly written entry.
    EXPECT_FALSE(host::DataConnections::Exists(L"HostTestMain"));

    Failure unknown = FailureOf([&] { registry->GetConnection(L"NoSuchConnection"); });
    EXPECT_TRUE(FAILED(unknown.hr));
    EXPECT_NE(unknown.text.find(L"NoSuchConnection"), std::wstring::npos);
    EXPECT_EQ(FailureOf([&] { registry->TranslateType(L"ORACLE", L"INTEGER"); }).hr, E_INVALIDARG);
}

TEST_F(DatabaseRegistryTest, CounterTypeNumbersRowsAndDatesCompareAfterTheRewrite)
{
    registry->RegisterDatabase(L"HostTestMain", folder.Path().c_str(), L"", L"", L"ACCESS");
    std::wstring key = Text(registry->GetDatabaseKey(L"HostTestMain"));
    _ConnectionPtr c = Open(L"HostTestMain");
    _variant_t affected;
    // The column types are asked for by the connection's key, so the table is made in the dialect
    // its rows and queries are later written in.
    c->Execute((L"CREATE TABLE Sale (Id " + Text(registry->TranslateType(key.c_str(), L"COUNTER")) + L", At " +
                Text(registry->TranslateType(key.c_str(), L"DATETIME")) + L", Note " +
                Text(registry->TranslateType(key.c_str(), L"VarCHAR(32)")) + L")").c_str(),
               &affected, 1);

    // Rows written as the persistence framework writes them: through the field bag.
    _IFieldBagSqlPtr bag(CLSID_FieldBag, nullptr, CLSCTX_ALL);
    // As automation dates, 45321.5 is noon on January 30, 2024 and 45322.0 is midnight at the
    // start of January 31, so only the first row can match the query below.
    for (double day : {45321.5, 45322.0}) {
        bag->SetField(L"At", _variant_t(day, VT_DATE));
        // This text looks like a date literal but is an ordinary string, so neither the insert nor
        // the rewrite may alter it.
        bag->SetField(L"Note", L"#1/30/2024#");
        std::wstring sql = Text(bag->BuildStatement(1, key.c_str()));
        // The built statement carries a placeholder of 11 characters where the table name belongs.
        // If it were absent, find would give npos and replace would throw.
        sql.replace(sql.find(L"[TABLENAME]"), 11, L"Sale");
        c->Execute(sql.c_str(), &affected, 1);
    }
    // The inserts give no Id, so a highest value of 2 shows that the counter column numbered both
    // rows.
    EXPECT_EQ(CountRows(c, L"SELECT MAX(Id) FROM Sale"), 2);

    // The count is 1 only if the bare date is rewritten to match the stored form and the quoted
    // one is left alone.
    std::wstring query = Text(registry->TranslateQuery(
        key.c_str(), L"SELECT COUNT(*) FROM Sale WHERE At = #1/30/2024 12:00:00 PM# AND Note = '#1/30/2024#'"));
    EXPECT_EQ(CountRows(c, query.c_str()), 1) << query;
    // A query already rewritten must pass through unchanged, so translating it twice does no harm.
    // The next check refuses month 30 instead of passing it on.
    EXPECT_EQ(Text(registry->TranslateQuery(key.c_str(), query.c_str())), query);
    EXPECT_EQ(FailureOf([&] { registry->TranslateQuery(key.c_str(), L"WHERE At = #30/30/2024#"); }).hr, E_INVALIDARG);
}
