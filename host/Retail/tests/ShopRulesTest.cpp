// The rules the sales floor's objects share: rounding to the cent, the store filters that
// callers may send (and what they become), and the columns older shops get on first use.
#include "HostDatabase.h"
#include "Money.h"
#include "SalesTestSupport.h"
#include "ShopFilter.h"
#include "ShopFiles.h"
#include "ShopTable.h"
#include <AdoTestSwitches.h>
#include <fstream>
#include <iterator>
#include <memory>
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

namespace {

using namespace salestest;

// Tables of this test's own, made as an older shop made them: without the column added later.
const shop::ShopTable& LaterTable(const wchar_t* name)
{
    static std::vector<std::unique_ptr<shop::ShopTable>> tables;
    tables.emplace_back(new shop::ShopTable{
        name, &CLSID_ItemStore, {{L"Kept", shop::ColumnKind::Number}, {L"Added", shop::ColumnKind::Number, false, true}}});
    return *tables.back();
}

class LaterColumnTest : public ShopTest {};

// Only the database's "no such column" means that an older table lacks a later column: any
// other answer to the probe (a busy database) is an error, and the table is left as it is.
TEST_P(LaterColumnTest, OnlyNoSuchColumnMeansTheColumnIsMissing)
{
    const struct {
        const wchar_t* table;
        bool hasColumn;
    } cases[] = {{L"LaterProbeOld", false}, {L"LaterProbeNew", true}};
    host::HostDatabase db(L"Quelbrook");
    AdoTestSwitches ado;
    ASSERT_TRUE(ado.Loaded());
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.table, c.table + wcslen(c.table)));
        db.Execute(std::wstring(L"CREATE TABLE ") + c.table +
                   L" (OID INTEGER, SourceID INTEGER, IntOID INTEGER, Name VARCHAR(255), PRefCount INTEGER, Kept INTEGER" +
                   (c.hasColumn ? L", Added INTEGER)" : L")"));
        const shop::ShopTable& table = LaterTable(c.table);
        const std::wstring probe = std::wstring(L"SELECT Added FROM ") + c.table;
        const auto altered = [&] {
            size_t count = 0;
            for (const std::wstring& statement : ado.JournalEntries())
                count += statement.find(std::wstring(L"ALTER TABLE ") + c.table) != std::wstring::npos ? 1 : 0;
            return count;
        };

        ASSERT_EQ(S_OK, ado.Journal(true));
        ASSERT_EQ(S_OK, ado.FailNext(probe.c_str(), E_FAIL, 1, L"database is locked"));
        EXPECT_EQ(E_FAIL, FailureOf([&] { shop::ShopTables::Ensure(db, table); }).hr);
        EXPECT_EQ(0u, altered());

        // Asked again: the older table gets the column, the newer one is left alone.
        shop::ShopTables::Ensure(db, table);
        EXPECT_EQ(c.hasColumn ? 0u : 1u, altered());
        EXPECT_NO_THROW(db.Query(probe));
        ASSERT_EQ(S_OK, ado.Reset());
    }
}

INSTANTIATE_ON_BOTH_PROVIDERS(LaterColumnTest);

} // namespace

namespace {

void Touch(const std::wstring& path)
{
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, h) << static_cast<const char*>(_bstr_t(path.c_str()));
    CloseHandle(h);
}

std::wstring NameOf(const std::wstring& path)
{
    return path.substr(path.find_last_of(L'\\') + 1);
}

} // namespace

// A device's printed files are numbered after the highest number of its name there (in any
// case of its letters), not from the first gap; names another writer took meanwhile are passed,
// however far ahead it is; the text is kept as UTF-8.
TEST(ShopFiles, ANewFileTakesTheNumberAfterTheHighest)
{
    hosttest::TempFolder folder;
    const std::wstring dir = folder.Path() + L"\\Printed";
    ASSERT_TRUE(CreateDirectoryW(dir.c_str(), nullptr));
    for (const wchar_t* name : {L"dev 1.txt", L"DEV 7.txt", L"dev 3.txt", L"dev x.txt", L"dev 9.doc", L"dev  11.txt",
                                L"other 12.txt", L"dev 99999999999.txt"})
        Touch(dir + L"\\" + name);

    EXPECT_EQ(L"dev 8.txt", NameOf(shop::WriteNumberedText(folder.Path(), L"Printed", L"dev", L"Απόδειξη 1")));
    EXPECT_EQ(L"dev 9.txt", NameOf(shop::WriteNumberedText(folder.Path(), L"Printed", L"dev", L"2")));
    // Another till printed 300 documents since.
    for (int n = 10; n < 310; ++n)
        Touch(dir + L"\\dev " + std::to_wstring(n) + L".txt");
    EXPECT_EQ(L"dev 310.txt", NameOf(shop::WriteNumberedText(folder.Path(), L"Printed", L"dev", L"3")));
    // A name a file cannot hold, in a folder of its own.
    EXPECT_EQ(L"a_b 1.txt", NameOf(shop::WriteNumberedText(folder.Path(), L"Reports", L"a/b", L"4")));

    std::ifstream in(static_cast<const char*>(_bstr_t((dir + L"\\dev 8.txt").c_str())), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ("\xCE\x91\xCF\x80\xCF\x8C\xCE\xB4\xCE\xB5\xCE\xB9\xCE\xBE\xCE\xB7 1", bytes);
}
