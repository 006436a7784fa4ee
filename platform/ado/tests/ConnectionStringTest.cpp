// Reading the database file out of a connection string.
#include "ConnectionString.h"
#include <gtest/gtest.h>

using adosqlite::ConnectionString;

TEST(ConnectionString, FindsTheDataSource)
{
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
