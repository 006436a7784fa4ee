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

// Text reaches 8-bit SQL only as itself: a character that the code page lacks is refused, not
// replaced by the one it looks like.
TEST(SqlLiteral, NarrowsOnlyExactText)
{
    const struct {
        std::wstring text;
        const char* narrow; // nullptr: refused
    } cases[] = {
        {L"COM1", "COM1"},
        {L"Ζυγός 'Α' ;\\", "Ζυγός 'Α' ;\\"},
        {L"", ""},
        {L"COM8\uFF07", nullptr}, // full-width apostrophe
        {L"COM8\u02BC", nullptr}, // modifier letter apostrophe
        {L"COM8\u2032", nullptr}, // prime
        {L"COM8\uFF3C", nullptr}, // full-width reverse solidus
        {L"COM8\u037E", nullptr}, // Greek question mark, which looks like ";"
        {L"\uFF11", nullptr},     // full-width digit one
        {std::wstring(L"a\0b", 3), nullptr},
        {std::wstring(1, wchar_t(0xD800)), nullptr},
    };
    for (const auto& c : cases) {
        std::string narrow = "kept";
        const bool exact = NarrowExactly(c.text.data(), c.text.size(), narrow);
        EXPECT_EQ(c.narrow != nullptr, exact) << testing::PrintToString(c.text);
        EXPECT_EQ(c.narrow ? c.narrow : "kept", narrow) << testing::PrintToString(c.text);
    }
}
