// The provider's interfaces match the platform's: the same method in the same slot, and
// every object answers both generations of IIDs under which the platform publishes them.
#include "AdoTestSupport.h"
#include "AdoLayout.h"

// Checks the provider's COM interfaces against the platform's in three ways: by virtual-table
// slot, by the IIDs that its objects answer, and by a property read through IDispatch. The slot
// test expands one method list against both headers, so equal indexes name the same method. The
// other two work on live objects over a fresh database.
TEST(AdoLayout, EveryMethodSitsInThePlatformsSlot)
{
#define ADO_OUR_SLOT(ours, theirs, method) {#ours "::" #method, SlotOf(&ours::method)},
    const std::vector<MethodSlot> ourSlots = {ADO_METHODS(ADO_OUR_SLOT)};
#undef ADO_OUR_SLOT
    const std::vector<MethodSlot> reference = ReferenceSlots();
    // The loop indexes both lists with i, so a difference in size must stop the test first.
    ASSERT_EQ(reference.size(), ourSlots.size());
    for (size_t i = 0; i < ourSlots.size(); ++i) {
        // IUnknown fills slots 0 to 2 and IDispatch 3 to 6. The bound also catches the -1 that
        // SlotOf gives for a non-virtual method.
        EXPECT_GE(ourSlots[i].slot, 7) << ourSlots[i].method;   // after IUnknown and IDispatch
        EXPECT_EQ(reference[i].slot, ourSlots[i].slot) << ourSlots[i].method;
    }
}

namespace {

IID AdoIid(unsigned long first)
{
    // The IIDs differ only in their first 32 bits: 0x550 gives
    // 00000550-0000-0010-8000-00AA006D2EA4.
    return IID{first, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x6D, 0x2E, 0xA4}};
}

void ExpectAnswers(IUnknown* object, std::initializer_list<unsigned long> iids, const char* what)
{
    ISupportErrorInfo* support = nullptr;
    ASSERT_EQ(S_OK, object->QueryInterface(IID_ISupportErrorInfo, reinterpret_cast<void**>(&support))) << what;
    for (unsigned long first : iids) {
        IUnknown* p = nullptr;
        EXPECT_EQ(S_OK, object->QueryInterface(AdoIid(first), reinterpret_cast<void**>(&p))) << what << std::hex << first;
        // A successful QueryInterface added a reference, which is given back here.
        if (p)
            p->Release();
        EXPECT_EQ(S_OK, support->InterfaceSupportsErrorInfo(AdoIid(first))) << what << std::hex << first;
    }
    support->Release();
}

} // namespace

TEST(AdoLayout, ObjectsAnswerBothGenerationsOfIids)
{
    _ConnectionPtr c = OpenConnection(FreshDatabase(L"ado_iids.db"));
    Exec(c, L"CREATE TABLE t (a INTEGER)");
    Exec(c, L"INSERT INTO t VALUES (1)");
    // This failure is needed to fill the Errors collection, whose item 0 is queried at the end.
    EXPECT_EQ(Code(0x80040E37), Try([&] { Exec(c, L"SELECT * FROM missing"); }).hr);
    _RecordsetPtr rs = Query(c, L"SELECT a FROM t");

    ExpectAnswers(c, {0x550, 0x515, 0x534, 0x1550, 0x1515}, "Connection");
    ExpectAnswers(rs, {0x556, 0x555, 0x54F, 0x50E, 0x534, 0x1556, 0x1555, 0x154F, 0x150E}, "Recordset");
    ExpectAnswers(rs->get_Fields(), {0x564, 0x54D, 0x506, 0x512, 0x1564, 0x154D, 0x1506}, "Fields");
    ExpectAnswers(rs->get_Fields()->get_Item(_variant_t(0L)), {0x569, 0x54C, 0x505, 0x534, 0x1569, 0x154C, 0x1505},
                  "Field");
    ExpectAnswers(c->get_Errors(), {0x501, 0x512}, "Errors");
    ExpectAnswers(c->get_Errors()->get_Item(_variant_t(0L)), {0x500}, "Error");
}

TEST(AdoLayout, LateBindingReachesTheSameMembers)
{
    // The registered type library describes the interfaces, so IDispatch callers work too.
    const std::wstring path = FreshDatabase(L"ado_dispatch.db");
    _ConnectionPtr c = OpenConnection(path);
    IDispatch* dispatch = c;
    // A writable array, because GetIDsOfNames takes pointers to non-const characters.
    OLECHAR name[] = L"ConnectionString";
    LPOLESTR names[] = {name};
    DISPID id = 0;
    ASSERT_EQ(S_OK, dispatch->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id));
    DISPPARAMS none = {nullptr, nullptr, 0, 0};
    _variant_t result;
    ASSERT_EQ(S_OK, dispatch->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none, &result,
                                     nullptr, nullptr));
    EXPECT_EQ(_bstr_t((L"Data Source=" + path).c_str()), _bstr_t(result));
}
