// The one form of SQL string literals and plain names, for 8-bit and wide text alike.
#include "SqlLiteral.h"
#include <gtest/gtest.h>

TEST(SqlLiteral, QuotesDoubleAndNulsAreRefused)
{
    EXPECT_EQ("'Things'", QuoteSqlText("Things"));
    EXPECT_EQ("'O''Neil''s'", QuoteSqlText("O'Neil's"));
    EXPECT_EQ("''", QuoteSqlText(""));
    EXPECT_EQ("''''", QuoteSqlText("'"));

    std::wstring literal = L"kept";
    EXPECT_TRUE(QuoteSqlText(L"Ζυγός 'Α'", 9, literal));
    EXPECT_EQ(L"'Ζυγός ''Α'''", literal);
    // A NUL would cut the statement short: refused, the result untouched.
    const wchar_t withNul[] = L"a\0' OR 'x'='x";
    literal = L"kept";
    EXPECT_FALSE(QuoteSqlText(withNul, sizeof(withNul) / sizeof(withNul[0]) - 1, literal));
    EXPECT_EQ(L"kept", literal);
}

TEST(SqlLiteral, PlainNames)
{
    struct Case {
        const char* name;
        bool plain;
    } cases[] = {
        {"Things", true}, {"_x1", true}, {"A_B_9", true}, {"", false}, {"1st", false}, {"a b", false},
        {"Owner's", false}, {"x;y", false}, {"Ζυγός", false}, {"[x]", false},
        {"x123456789x123456789x123456789x123456789x123456789x123456789x123", true},
        {"x123456789x123456789x123456789x123456789x123456789x123456789x1234", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.plain, IsPlainSqlName(c.name, std::strlen(c.name))) << c.name;
    EXPECT_TRUE(IsPlainSqlName(L"Context", 7));
    EXPECT_FALSE(IsPlainSqlName(L"Con text", 8));
}
