// The rules the sales floor's objects share: rounding to the cent, the store filters that
// callers may send (and what they become).
#include "Money.h"
#include "ShopFilter.h"
#include <comdef.h>
#include <gtest/gtest.h>

namespace {

TEST(RoundCents, HalvesGoAwayFromZero)
{
    const struct { double in, out; } cases[] = {
        {0.0, 0.0},     {1.005, 1.01},   {2.345, 2.35},   {-2.345, -2.35}, {2.344999, 2.34},
        {0.125, 0.13},  {-0.125, -0.13}, {1.0049, 1.0},   {3.0008, 3.0},   {12.4 / 1.24 * 1.24, 12.4},
        {1e6 + 0.005, 1e6 + 0.01},      {0.004999, 0.0}, {-0.005, -0.01},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(c.out, shop::RoundCents(c.in)) << c.in;
}

const std::vector<std::wstring> kItemColumns = {L"Code", L"BarCode", L"Name", L"IntOID", L"InvDialCLSID", L"ForSale"};

TEST(ShopFilter, AcceptedFormsBecomeLiteralsOnKnownColumns)
{
    const struct { const wchar_t* filter; const wchar_t* condition; } cases[] = {
        {L"WHERE (Code = '101') OR (BarCode = '101')", L"(Code = '101') OR (BarCode = '101')"},
        {L"WHERE (Code = 'O''Hara') OR (BarCode = 'O''Hara')", L"(Code = 'O''Hara') OR (BarCode = 'O''Hara')"},
        {L"WHERE (Code = 'Φέτα') OR (BarCode = 'Φέτα')", L"(Code = 'Φέτα') OR (BarCode = 'Φέτα')"},
        {L"where code = 'x'", L"(Code = 'x')"},
        {L"Code='a' or barcode='b' OR Name = 'c'", L"(Code = 'a') OR (BarCode = 'b') OR (Name = 'c')"},
        {L"WHERE InvDialCLSID = '{a10cfd90-9727-42a6-9e04-a2b9cb09c1ef}' AND ForSale = 1",
         L"(InvDialCLSID = 'A10CFD90972742A69E04A2B9CB09C1EF') AND (ForSale = 1)"},
        {L"WHERE IntOID = -5", L"(IntOID = -5)"},
        {L"WHERE (Code = '')", L"(Code = '')"},
        {L"   ", L""},
        {L"WHERE (Code = '; DROP TABLE Item; --')", L"(Code = '; DROP TABLE Item; --')"},
    };
    for (const auto& c : cases) {
        shop::ShopFilter f = shop::ShopFilter::Parse(c.filter, kItemColumns);
        EXPECT_EQ(c.condition, f.Condition({L"InvDialCLSID"})) << c.filter;
    }
}

TEST(ShopFilter, EverythingElseIsRefusedWithTheAcceptedForm)
{
    const wchar_t* const refused[] = {
        L"WHERE (Code = '101') OR (Price > 1)",          // another operator
        L"WHERE (Code = '101'",                          // parenthesis not closed
        L"WHERE Code = '10",                             // text not closed
        L"WHERE Secret = 'x'",                           // no such column
        L"WHERE Code = '1' OR BarCode = '1' AND Name = 'x'",  // OR and AND mixed
        L"WHERE Code = '1'; DELETE FROM Item",           // a second statement
        L"WHERE Code = '1' -- comment",
        L"WHERE Code = (SELECT Code FROM Item)",         // a sub-query
        L"WHERE Code LIKE '%'",
        L"WHERE 1 = 1",
        L"WHERE Code = 1.5",
        L"ORDER BY Code",
    };
    for (const wchar_t* filter : refused) {
        HRESULT hr = S_OK;
        std::wstring text;
        try {
            shop::ShopFilter::Parse(filter, kItemColumns);
        } catch (const _com_error& e) {
            hr = e.Error();
            _bstr_t d = e.Description();
            text = d.length() ? static_cast<const wchar_t*>(d) : L"";
        }
        EXPECT_EQ(E_INVALIDARG, hr) << filter;
        EXPECT_NE(std::wstring::npos, text.find(L"is refused")) << filter;
        EXPECT_NE(std::wstring::npos, text.find(L"WHERE (Column = 'value')")) << filter;
    }
}

} // namespace
