// The SQL text the host builds from outside values: date literals, type texts and the
// one filter form of the stores.
#include <comdef.h>
#include "EqualityFilter.h"
#include "SqlDialect.h"
#include <gtest/gtest.h>

using namespace host;

// Each text is translated for Access and the result again for SQL Server. The second pass must
// change nothing: a translated date stands in quotes, and quoted text is left alone.
TEST(TranslateQuery, RewritesDateLiteralsOutsideQuotes)
{
    // Slashed dates are read month first, so 3/4/05 is 4 March 2005, while a leading four-digit
    // year is followed by month and day. 12:00 AM is midnight and a missing time becomes 00:00:00.
    // A time alone gets 1899-12-30, day zero of the automation DATE. A # inside single quotes,
    // double quotes or brackets is no delimiter, and the doubled quote in 'it''s #x#' does not end
    // the string.
    struct Case { const wchar_t* in; const wchar_t* out; } cases[] = {
        {L"WHERE D = #2024-02-29#", L"WHERE D = '2024-02-29 00:00:00'"},
        {L"WHERE D > #1/31/2024 10:05:07 PM#", L"WHERE D > '2024-01-31 22:05:07'"},
        {L"WHERE D < #12/1/99#", L"WHERE D < '1999-12-01 00:00:00'"},
        {L"WHERE D < #3/4/05 12:00 AM#", L"WHERE D < '2005-03-04 00:00:00'"},
        {L"WHERE T = #08:30#", L"WHERE T = '1899-12-30 08:30:00'"},
        {L"WHERE N = 'a #1/1/2020# b' AND D = #2020/01/02#",
         L"WHERE N = 'a #1/1/2020# b' AND D = '2020-01-02 00:00:00'"},
        {L"WHERE N = 'it''s #x#' AND [No#] = 1", L"WHERE N = 'it''s #x#' AND [No#] = 1"},
        {L"WHERE N = \"#\"", L"WHERE N = \"#\""},
    };
    for (const Case& c : cases) {
        std::wstring once = TranslateQuery(Dialect::Access, c.in);
        EXPECT_EQ(once, c.out) << c.in;
        EXPECT_EQ(TranslateQuery(Dialect::SqlServer, once), once) << "translating twice: " << c.in;
    }
}

TEST(TranslateQuery, RefusesWhatIsNoDate)
{
    // In order: a day the month lacks, month 13, no date at all, no closing #, hour 25, and two
    // different separators in one date.
    const wchar_t* bad[] = {L"WHERE D = #2024-02-30#", L"WHERE D = #13/1/2024#", L"WHERE D = #x#",
                            L"WHERE D = #1/1/2024", L"WHERE D = #1/1/2024 25:00#", L"#1-1/2024#"};
    for (const wchar_t* text : bad) {
        // Written as try and catch because the error code is checked too, which EXPECT_THROW
        // cannot do.
        try {
            TranslateQuery(Dialect::Access, text);
            ADD_FAILURE() << "accepted " << text;
        } catch (const _com_error& e) {
            EXPECT_EQ(e.Error(), E_INVALIDARG) << text;
        }
    }
}

TEST(TranslateType, GivesEachDialectItsTypeText)
{
    // The result is in upper case without spaces, and a size is kept. Only DOUBLE and CURRENCY
    // differ between the dialects, becoming FLOAT and MONEY for SQL Server.
    struct Case { const wchar_t* in; const wchar_t* access; const wchar_t* mssql; } cases[] = {
        {L"COUNTER", L"COUNTER", L"COUNTER"},
        {L"VarCHAR(32)", L"VARCHAR(32)", L"VARCHAR(32)"},
        {L" varchar ( 255 ) ", L"VARCHAR(255)", L"VARCHAR(255)"},
        {L"INTEGER", L"INTEGER", L"INTEGER"},
        {L"TEXT", L"TEXT", L"TEXT"},
        {L"double", L"DOUBLE", L"FLOAT"},
        {L"Currency", L"CURRENCY", L"MONEY"},
        {L"DATETIME", L"DATETIME", L"DATETIME"},
        {L"decimal(18,4)", L"DECIMAL(18,4)", L"DECIMAL(18,4)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TranslateType(Dialect::Access, c.in), c.access) << c.in;
        EXPECT_EQ(TranslateType(Dialect::SqlServer, c.in), c.mssql) << c.in;
    }
    // Empty text, text after the type, an unclosed size, a size that is no number, and a name
    // starting with a digit.
    const wchar_t* bad[] = {L"", L"INTEGER); DROP TABLE x", L"VARCHAR(32", L"VARCHAR(a)", L"1INT"};
    for (const wchar_t* text : bad)
        EXPECT_THROW(TranslateType(Dialect::Access, text), _com_error) << text;
}

TEST(SqlLiteral, WritesValuesSafelyInTheCLocale)
{
    // The shop runs with a Greek locale, whose decimal separator is ",".
    _variant_t greek(L"\x0396\x03c5\x03b3\x03cc\x03c2 'A'");
    // The quotes in the value are doubled and the whole is quoted once more, so 'A' at the end of
    // the value becomes ''A'' followed by the closing quote.
    EXPECT_EQ(SqlLiteral(greek, Dialect::Access), L"'\x0396\x03c5\x03b3\x03cc\x03c2 ''A'''");
    EXPECT_EQ(SqlLiteral(_variant_t(L""), Dialect::Access), L"''");
    // VT_NULL and a default variant, which is VT_EMPTY, both give NULL; the empty string above
    // stays a value of its own.
    _variant_t null;
    null.vt = VT_NULL;
    EXPECT_EQ(SqlLiteral(null, Dialect::Access), L"NULL");
    EXPECT_EQ(SqlLiteral(_variant_t(), Dialect::Access), L"NULL");
    EXPECT_EQ(SqlLiteral(_variant_t(2.5), Dialect::Access), L"2.5");
    EXPECT_EQ(SqlLiteral(_variant_t(-1234567L), Dialect::Access), L"-1234567");
    CY cy;
    // A CY holds the amount times 10,000 as an integer, so the text needs exactly four decimals
    // here.
    cy.int64 = -12345678; // -1234.5678
    EXPECT_EQ(SqlLiteral(_variant_t(cy), Dialect::Access), L"-1234.5678");
    // The sign depends on the dialect: true is -1 for Access and 1 for SQL Server.
    EXPECT_EQ(SqlLiteral(_variant_t(true), Dialect::Access), L"-1");
    EXPECT_EQ(SqlLiteral(_variant_t(true), Dialect::SqlServer), L"1");
    // The whole part counts days from 1899-12-30 and .5 is noon. Without VT_DATE the variant would
    // hold a plain double.
    _variant_t date(45321.5, VT_DATE); // 2024-01-30 12:00
    EXPECT_EQ(SqlLiteral(date, Dialect::Access), L"'2024-01-30 12:00:00'");
    // A key of digits only stays text.
    EXPECT_EQ(SqlLiteral(_variant_t(L"00000000000000000000000000000000"), Dialect::Access),
              L"'00000000000000000000000000000000'");

    // The explicit length keeps the null character inside the string; SysAllocString would stop in
    // front of it.
    BSTR withNul = SysAllocStringLen(L"a\0b", 3);
    // A plain VARIANT does not free its content, so the BSTR is freed by hand below.
    VARIANT v;
    V_VT(&v) = VT_BSTR;
    V_BSTR(&v) = withNul;
    EXPECT_THROW(SqlLiteral(v, Dialect::Access), _com_error);
    SysFreeString(withNul);
    // The pointer is null, but the variant is still of type VT_UNKNOWN, and it must be refused
    // rather than written as NULL.
    _variant_t object(static_cast<IUnknown*>(nullptr));
    EXPECT_THROW(SqlLiteral(object, Dialect::Access), _com_error);
}

TEST(EqualityFilter, AcceptsOneEqualityAndNothingElse)
{
    std::vector<std::wstring> columns = {L"MenuType", L"Name", L"MenuPosition"};
    // The condition comes back without WHERE and the parentheses. The column takes its spelling
    // from the list, so name becomes Name below, while the quotes of the value stay doubled.
    EqualityFilter f = EqualityFilter::Parse(L"WHERE (MenuType = '0BFFCAC791E44773BC2F30F58839FE77')", columns);
    EXPECT_EQ(f.Condition(), L"MenuType = '0BFFCAC791E44773BC2F30F58839FE77'");
    EXPECT_EQ(EqualityFilter::Parse(L"  where name='O''Brien' ", columns).Condition(), L"Name = 'O''Brien'");
    EXPECT_EQ(EqualityFilter::Parse(L"WHERE MenuPosition = -5", columns).Condition(), L"MenuPosition = -5");

    // Refused are text after the condition, a column not in the list, an unclosed parenthesis or
    // quote, an operator other than =, an expression as value, and empty text.
    const wchar_t* refused[] = {
        L"WHERE (MenuType = 'x') OR 1=1",
        L"WHERE (MenuType = 'x'); DROP TABLE PopUpMenu",
        L"WHERE (Password = 'x')",
        L"WHERE (MenuType = 'x'",
        L"WHERE (MenuType = 'x)",
        L"WHERE MenuType LIKE 'x'",
        L"WHERE MenuPosition = 1 + 1",
        L"",
    };
    for (const wchar_t* text : refused)
        EXPECT_THROW(EqualityFilter::Parse(text, columns), _com_error) << text;
}
