// Reading the database file out of a connection string.
#include "ConnectionString.h"
#include "OdbcConnection.h"
#include <gtest/gtest.h>

using adosqlite::ConnectionString;

TEST(ConnectionString, FindsTheDataSource)
{
    // The cases fix these rules: the key matches in any letter case, and spaces around key and
    // value are dropped; quotes of either kind are removed, and a semicolon inside them belongs to
    // the value; the last of two equal keys wins; a missing or merely similar key gives an empty
    // string.
    const struct {
        const wchar_t* text;
        const wchar_t* dataSource;
    } cases[] = {
        {L"Data Source=C:\\db\\menu.db", L"C:\\db\\menu.db"},
        {L"Provider=Any.Provider.1; data source = C:\\db\\menu.db ;Persist Security Info=False",
         L"C:\\db\\menu.db"},
        {L"DATA SOURCE=\"C:\\a;b\\Μενού.db\";User ID=x", L"C:\\a;b\\Μενού.db"},
        {L"Data Source='C:\\x.db'", L"C:\\x.db"},
        {L"Data Source=C:\\first.db;Data Source=C:\\second.db", L"C:\\second.db"},
        {L"Provider=Any.Provider.1", L""},
        {L"", L""},
        {L"Data Sourcex=C:\\x.db", L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(std::wstring(c.dataSource), ConnectionString(c.text).DataSource()) << c.text;
}

// Which strings go to the server provider, and the ODBC string it hands to the driver manager.
TEST(ConnectionString, OdbcStringsGoToTheServerProvider)
{
    using adosqlite::OdbcConnection;
    // A Driver or DSN key, or MSDASQL as provider with or without its version, selects ODBC. The
    // Provider pair is then dropped, Data Source becomes DSN, every pair ends in a semicolon, and
    // a quoted "a;b" is rewritten as {a;b}.
    const struct {
        const wchar_t* text;
        bool odbc;
        const wchar_t* odbcString;
    } cases[] = {
        {L"Driver={PostgreSQL Unicode};Server=127.0.0.1;Port=5432;Database=shop;Uid=shop;", true,
         L"Driver={PostgreSQL Unicode};Server=127.0.0.1;Port=5432;Database=shop;Uid=shop;"},
        {L"DSN=Shop", true, L"DSN=Shop;"},
        {L"Provider=MSDASQL.1;Data Source=Shop;Uid=shop", true, L"DSN=Shop;Uid=shop;"},
        {L"Provider=msdasql;Driver={PostgreSQL Unicode};Database=\"a;b\"", true,
         L"Driver={PostgreSQL Unicode};Database={a;b};"},
        {L"Data Source=C:\\db\\menu.db", false, nullptr},
        {L"Provider=Any.Provider.1;Data Source=C:\\db\\menu.db", false, nullptr},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.odbc, OdbcConnection::Takes(c.text)) << c.text;
        // The rows that are not ODBC hold nullptr here, from which no wstring may be built.
        if (c.odbcString) {
            EXPECT_EQ(std::wstring(c.odbcString), OdbcConnection::OdbcString(c.text)) << c.text;
        }
    }
}
