// The field bag as the persistence framework drives it: columns set by name, a row read
// from ADO, and the INSERT or UPDATE text built from them and run on the database.
#include "HostTestSupport.h"
#include <AdoInterfaces_ptr.h>
#include <DbRegistry_ptr.h>
#include <Durvance_ptr.h>
#include <gtest/gtest.h>

using namespace hosttest;

namespace {

_variant_t Null()
{
    _variant_t v;
    v.vt = VT_NULL;
    return v;
}

class FieldBagTest : public ::testing::Test {
protected:
    FieldBagTest()
    {
        auto unknown = registry->GetConnection(L"menudata");
        db = _ConnectionPtr::QueryFrom(unknown.GetInterfacePtr());
        key = registry->GetDatabaseKey(L"menudata");
        Run(L"CREATE TABLE Station (IntOID INTEGER, Name VARCHAR(255), ComPort VARCHAR(50), Rate FLOAT, "
            L"Note VARCHAR(50))");
    }

    void Run(const std::wstring& sql)
    {
        _variant_t affected;
        db->Execute(sql.c_str(), &affected, 1);
    }
    // The framework's way: the statement with the table name in place of "[TABLENAME]".
    void RunBuilt(_IFieldBagSqlPtr& bag, long kind, const std::wstring& where = L"")
    {
        std::wstring sql = Text(bag->BuildStatement(kind, key));
        for (size_t at; (at = sql.find(L"[TABLENAME]")) != std::wstring::npos;)
            sql.replace(at, 11, L"Station");
        Run(sql + where);
    }
    _IFieldBagSqlPtr ReadBack(long intOID)
    {
        _variant_t affected;
        _RecordsetPtr rs = db->Execute((L"SELECT * FROM Station WHERE IntOID = " + std::to_wstring(intOID)).c_str(),
                                       &affected, 1);
        _IFieldBagSqlPtr bag(CLSID_FieldBag, nullptr, CLSCTX_ALL);
        bag->FillFromFields(rs.GetInterfacePtr());
        return bag;
    }

    ShopDatabases shop;
    _IDatabaseRegistryPtr registry{CLSID_DatabaseRegistry, nullptr, CLSCTX_ALL};
    _ConnectionPtr db;
    _bstr_t key;
};

} // namespace

TEST_F(FieldBagTest, KeepsFieldsByNameWhateverTheirCase)
{
    _IFieldBagSqlPtr bag(CLSID_FieldBag, nullptr, CLSCTX_ALL);
    bag->SetField(L"IntOID", _variant_t(5L));
    bag->SetField(L"INTOID", _variant_t(6L));
    bag->SetField(L"Name", Null());
    EXPECT_EQ(static_cast<long>(bag->GetField(L"intoid")), 6);
    EXPECT_EQ(bag->GetField(L"name").vt, VT_NULL);
    EXPECT_EQ(bag->GetField(L"Missing").vt, VT_EMPTY);
    EXPECT_EQ(Text(bag->BuildStatement(1, key)), L"INSERT INTO [TABLENAME] (IntOID, Name) VALUES (6, NULL)");
}

TEST_F(FieldBagTest, WritesAndReadsBackQuotesGreekTextNullAndNumbers)
{
    // The values as the objects write them; the shop runs with a Greek locale.
    const std::wstring greek = L"\x0396\x03c5\x03b3\x03cc\x03c2 O'Brien \"1\"";
    _IFieldBagSqlPtr bag(CLSID_FieldBag, nullptr, CLSCTX_ALL);
    bag->SetField(L"IntOID", _variant_t(7L));
    bag->SetField(L"Name", greek.c_str());
    bag->SetField(L"ComPort", L"");
    bag->SetField(L"Rate", _variant_t(9600.25));
    bag->SetField(L"Note", Null());
    RunBuilt(bag, 1);

    _IFieldBagSqlPtr row = ReadBack(7);
    EXPECT_EQ(Text(_bstr_t(row->GetField(L"Name"))), greek);
    _variant_t port = row->GetField(L"ComPort");
    ASSERT_EQ(port.vt, VT_BSTR); // empty text stays text, not NULL
    EXPECT_EQ(SysStringLen(port.bstrVal), 0u);
    EXPECT_DOUBLE_EQ(static_cast<double>(row->GetField(L"Rate")), 9600.25);
    EXPECT_EQ(row->GetField(L"Note").vt, VT_NULL);
    EXPECT_EQ(static_cast<long>(row->GetField(L"IntOID")), 7);
}

TEST_F(FieldBagTest, UpdateLeavesTheWhereClauseToTheCaller)
{
    for (long id : {1L, 2L}) {
        _IFieldBagSqlPtr bag(CLSID_FieldBag, nullptr, CLSCTX_ALL);
        bag->SetField(L"IntOID", _variant_t(id));
        bag->SetField(L"Name", L"old");
        RunBuilt(bag, 1);
    }
    _IFieldBagSqlPtr bag(CLSID_FieldBag, nullptr, CLSCTX_ALL);
    bag->SetField(L"Name", L"it's new");
    std::wstring update = Text(bag->BuildStatement(2, key));
    EXPECT_EQ(update, L"UPDATE [TABLENAME] SET Name = 'it''s new'");
    RunBuilt(bag, 2, L" WHERE IntOID =  2");
    EXPECT_EQ(Text(_bstr_t(ReadBack(1)->GetField(L"Name"))), L"old");
    EXPECT_EQ(Text(_bstr_t(ReadBack(2)->GetField(L"Name"))), L"it's new");
}

TEST_F(FieldBagTest, RefusesWhatCannotBecomeAStatement)
{
    _IFieldBagSqlPtr bag(CLSID_FieldBag, nullptr, CLSCTX_ALL);
    EXPECT_EQ(FailureOf([&] { bag->BuildStatement(1, key); }).hr, E_UNEXPECTED); // no fields
    bag->SetField(L"Name", L"x");
    EXPECT_EQ(FailureOf([&] { bag->BuildStatement(3, key); }).hr, E_INVALIDARG);
    EXPECT_EQ(FailureOf([&] { bag->BuildStatement(1, L"NOSUCHKEY"); }).hr, E_INVALIDARG);
    bag->SetField(L"Name) VALUES (1); DROP TABLE Station; --", L"x");
    Failure f = FailureOf([&] { bag->BuildStatement(1, key); });
    EXPECT_EQ(f.hr, E_INVALIDARG);
    EXPECT_FALSE(f.text.empty());
    EXPECT_EQ(FailureOf([&] { bag->FillFromFields(bag.GetInterfacePtr()); }).hr, E_INVALIDARG);
}

// A load fills one bag from every row of one recordset: each fill holds that row alone, two
// columns of one name keep the later one's value, a field set in between is gone with the next
// fill, and a fill that fails (past the last row) leaves the bag as it was.
TEST_F(FieldBagTest, FilledRowAfterRowHoldsEachRowAlone)
{
    Run(L"INSERT INTO Station (IntOID, Name, ComPort) VALUES (1, 'one', 'COM1')");
    Run(L"INSERT INTO Station (IntOID, Name, ComPort) VALUES (2, 'two', NULL)");
    Run(L"INSERT INTO Station (IntOID, Name, ComPort) VALUES (3, 'three', 'COM3')");
    _variant_t affected;
    _RecordsetPtr rs = db->Execute(L"SELECT IntOID, Name, ComPort, ComPort AS comport FROM Station ORDER BY IntOID",
                                   &affected, 1);
    _IFieldBagSqlPtr bag(CLSID_FieldBag, nullptr, CLSCTX_ALL);
    struct Row {
        long intOID;
        const wchar_t* name;
        const wchar_t* port; // null: SQL NULL
        bool setBetween;
    };
    const Row rows[] = {{1, L"one", L"COM1", false}, {2, L"two", nullptr, true}, {3, L"three", L"COM3", false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.intOID);
        bag->FillFromFields(rs.GetInterfacePtr());
        EXPECT_EQ(static_cast<long>(bag->GetField(L"IntOID")), row.intOID);
        EXPECT_EQ(Text(_bstr_t(bag->GetField(L"Name"))), row.name);
        _variant_t port = bag->GetField(L"ComPort");
        if (row.port)
            EXPECT_EQ(Text(_bstr_t(port)), row.port);
        else
            EXPECT_EQ(port.vt, VT_NULL);
        EXPECT_EQ(bag->GetField(L"Note").vt, VT_EMPTY);
        EXPECT_EQ(Text(bag->BuildStatement(1, key)).rfind(L"INSERT INTO [TABLENAME] (IntOID, Name, ComPort) VALUES (", 0), 0u);
        if (row.setBetween) {
            bag->SetField(L"Note", L"set");
            bag->SetField(L"Name", L"changed");
        }
        rs->MoveNext();
    }
    EXPECT_TRUE(FAILED(FailureOf([&] { bag->FillFromFields(rs.GetInterfacePtr()); }).hr));
    EXPECT_EQ(static_cast<long>(bag->GetField(L"IntOID")), 3);
    EXPECT_EQ(Text(_bstr_t(bag->GetField(L"Name"))), L"three");
}
