// The schema store as the persistence framework and the list control wrapper describe
// tables to it: definitions kept per class GUID, fields replaced by name.
#include "HostTestSupport.h"
#include <Durvance_ptr.h>
#include <gtest/gtest.h>

using namespace hosttest;

namespace {

_IFieldDefPtr NewFieldDef(const wchar_t* name, const wchar_t* type, long size)
{
    _IFieldDefPtr f(CLSID_FieldDef, nullptr, CLSCTX_ALL);
    f->SetName(name);
    f->SetType(type);
    f->SetSize(size);
    return f;
}

// Puts a definition into one line, fields in index order from 1, so that a single comparison
// covers names, types, sizes and order. The size follows the type text, so VARCHAR(100) of size
// 100 reads "VARCHAR(100)(100)".
std::wstring Describe(_ITableDefPtr& def)
{
    std::wstring text = Text(def->GetName()) + L":";
    for (long i = 1; i <= def->GetFieldCount(); ++i) {
        _IFieldDefPtr f = def->GetField(i);
        text += L" " + Text(f->GetName()) + L" " + Text(f->GetType()) + L"(" + std::to_wstring(f->GetSize()) + L")";
    }
    return text;
}

} // namespace

TEST(TableStore, KeepsEachClassDefinitionAndReplacesFieldsByName)
{
    GUID classGuid;
    // A new GUID for every run, so that no definition kept earlier can answer the first lookup.
    CoCreateGuid(&classGuid);
    _ITableStorePtr store(CLSID_TableStore, nullptr, CLSCTX_ALL);
    store->Open();
    EXPECT_EQ(store->GetTableDef(classGuid), 0);

    _ITableDefPtr def(CLSID_TableDef, nullptr, CLSCTX_ALL);
    def->SetName(L"ScaleStationCol");
    def->SetClassGUID(classGuid);
    def->AddField(NewFieldDef(L"Name", L"VARCHAR(255)", 255));
    def->AddField(NewFieldDef(L"OID", L"INTEGER", 0));
    def->AddField(NewFieldDef(L"MenuType", L"VARCHAR(32)", 32));
    def->AddField(NewFieldDef(L"name", L"VARCHAR(100)", 100)); // replaces "Name" in its place
    store->CreateTable(classGuid, def);

    // A second store object finds the definition without a call to Open, so definitions do not
    // belong to the store object that created them.
    _ITableStorePtr again(CLSID_TableStore, nullptr, CLSCTX_ALL);
    _ITableDefPtr kept = again->GetTableDef(classGuid);
    ASSERT_NE(kept, 0);
    // Four fields were added but three remain: the last took over the first position with its own
    // spelling, type and size.
    EXPECT_EQ(Describe(kept), L"ScaleStationCol: name VARCHAR(100)(100) OID INTEGER(0) MenuType VARCHAR(32)(32)");
    GUID keptGuid = kept->GetClassGUID();
    EXPECT_TRUE(InlineIsEqualGUID(keptGuid, classGuid));

    // Fields read from a kept definition can be removed from it, and it can go.
    kept->RemoveField(kept->GetField(2));
    // Removing the second field moves MenuType from index 3 to 2, which is why index 3 fails next.
    EXPECT_EQ(Describe(kept), L"ScaleStationCol: name VARCHAR(100)(100) MenuType VARCHAR(32)(32)");
    EXPECT_TRUE(FAILED(FailureOf([&] { kept->GetField(3); }).hr));
    kept->Delete(1);
    // Deleting through the definition also takes it out of the store, so the lookup is null again.
    EXPECT_EQ(again->GetTableDef(classGuid), 0);
}

TEST(TableStore, NamesTheSqlTypeOfAListColumnsTypeCode)
{
    _ITableDefPtr def(CLSID_TableDef, nullptr, CLSCTX_ALL);
    EXPECT_EQ(Text(def->GetTypeName(VT_BSTR)), L"VARCHAR(255)");
    EXPECT_EQ(Text(def->GetTypeName(VT_DATE)), L"DATETIME");
    EXPECT_EQ(Text(def->GetTypeName(VT_I4)), L"INTEGER");
    EXPECT_EQ(Text(def->GetTypeName(VT_CY)), L"CURRENCY");
    // A code without an SQL type is refused, not given a default name.
    EXPECT_EQ(FailureOf([&] { def->GetTypeName(258); }).hr, E_INVALIDARG);
}
