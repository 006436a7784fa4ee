// The merged dispatcher, through the test server's MergedObject (tag order: ITestHost,
// ITestSecond, ITestThird) and through a class of this program whose last interface has no
// members.
#include <atlbase.h>
#include <atlcom.h>
#include <gtest/gtest.h>

#include <MultiInterfaceDispatch.h>

#include "AtlTestServer.h"
#include "RegistryDump.h"
#include "TestParts.h"

// Checks how a class with several dispatch interfaces presents them as one IDispatch. An id handed
// out carries the interface's one-based position above the member's own id, so 0x200004 is member
// 4 of the second interface, and Invoke uses that tag to choose the part. IdsOf and Call wrap the
// raw IDispatch calls for the tests. Most tests use a MergedObject that the fixture creates
// through COM, so that class must be available to CoCreateInstance; the last one builds CEmptyLast
// directly.
CComModule _Module;

namespace {

class ATL_NO_VTABLE EmptyPart
    : public IDispatchImpl<ITestEmpty, &IID_ITestEmpty, &LIBID_ATLTESTSERVERLib> {};

// A class like one whose default interface is empty.
class ATL_NO_VTABLE CEmptyLast : public CComObjectRootEx<CComSingleThreadModel>,
                                 public HostPart,
                                 public EmptyPart {
public:
    // Both parts derive from IDispatch, so the map must say which one answers it. It names the
    // last part, the one that also receives untagged ids.
    BEGIN_COM_MAP(CEmptyLast)
        COM_INTERFACE_ENTRY(ITestHost)
        COM_INTERFACE_ENTRY(ITestEmpty)
        COM_INTERFACE_ENTRY2(IDispatch, ITestEmpty)
    END_COM_MAP()
    DECLARE_MULTI_DISPATCH(HostPart, EmptyPart)
};

// The first name is the member and any others are its argument names. Each slot starts as 0x7777,
// so an id that the call never wrote stands out.
HRESULT IdsOf(IDispatch* disp, std::vector<const wchar_t*> names, std::vector<DISPID>& ids)
{
    ids.assign(names.size(), 0x7777);
    return disp->GetIDsOfNames(IID_NULL, const_cast<LPOLESTR*>(names.data()),
                               static_cast<UINT>(names.size()), LOCALE_USER_DEFAULT, ids.data());
}

// Calls a member with positional arguments (given in call order).
HRESULT Call(IDispatch* disp, DISPID id, WORD flags, std::vector<CComVariant> args, VARIANT* result)
{
    // DISPPARAMS takes its arguments last first, so a call with 9 and 4 is stored as {4, 9}. The
    // copies are shallow: args still owns strings and the like, so the reversed array must not be
    // cleared.
    std::vector<VARIANT> reversed(args.rbegin(), args.rend());
    DISPPARAMS params = {reversed.data(), NULL, static_cast<UINT>(reversed.size()), 0};
    return disp->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, result, NULL, NULL);
}

class MergedDispatch : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps gtest from running the test body, so the tests can use
        // object without checking it for null.
        ASSERT_EQ(S_OK, object.CoCreateInstance(CLSID_MergedObject, NULL, CLSCTX_INPROC_SERVER));
    }

    CComPtr<IDispatch> object;
};

TEST_F(MergedDispatch, NamesCarryTheTagOfTheFirstInterfaceThatKnowsThem)
{
    // Shared has member id 2 in all three interfaces, and the first one wins with 0x100002. The
    // lower-case "describe" row shows that case does not matter.
    const struct {
        const wchar_t* name;
        HRESULT hr;
        DISPID id;
    } cases[] = {
        {L"Name", S_OK, 0x100001},
        {L"Subtract", S_OK, 0x100003},
        {L"Shared", S_OK, 0x100002},  // also in the second and third interfaces
        {L"Count", S_OK, 0x200001},
        {L"Twice", S_OK, 0x200004},
        {L"Describe", S_OK, 0x300005},
        {L"describe", S_OK, 0x300005},
        {L"NoSuchMember", DISP_E_UNKNOWNNAME, DISPID_UNKNOWN},
    };
    // For an unknown name the slot must hold DISPID_UNKNOWN, not the 0x7777 that IdsOf put there.
    for (const auto& c : cases) {
        std::vector<DISPID> ids;
        EXPECT_EQ(c.hr, IdsOf(object, {c.name}, ids)) << Narrow(c.name);
        EXPECT_EQ(c.id, ids[0]) << Narrow(c.name);
    }
}

TEST_F(MergedDispatch, InvokeRoutesByTagAndSendsTheRestToTheLastInterface)
{
    // Shared answers 1, 2 or 3 depending on the interface, so its result tells which part was
    // called. Tag 4 matches no interface, so 0x400005 ends as member 5 of the last one, just like
    // a plain 5. A plain 1 fails because it is looked up there too and not in the first interface.
    // Negative ids have their high bits set as well, yet must not be taken for tagged ones.
    const struct {
        const char* what;
        DISPID id;
        std::vector<CComVariant> args;
        HRESULT hr;
        CComVariant result;
    } cases[] = {
        {"first interface", 0x100002, {}, S_OK, CComVariant(1L)},
        {"second interface", 0x200002, {}, S_OK, CComVariant(2L)},
        {"third interface", 0x300002, {}, S_OK, CComVariant(3L)},
        {"second with an argument", 0x200004, {CComVariant(21L)}, S_OK, CComVariant(42L)},
        {"untagged", 2, {}, S_OK, CComVariant(3L)},
        {"untagged, last interface's own member", 5, {}, S_OK, CComVariant(L"merged")},
        {"unknown tag", 0x400005, {}, S_OK, CComVariant(L"merged")},
        {"untagged id of another interface", 1, {}, DISP_E_MEMBERNOTFOUND, CComVariant()},
        {"standard negative id", DISPID_NEWENUM, {}, DISP_E_MEMBERNOTFOUND, CComVariant()},
    };
    for (const auto& c : cases) {
        CComVariant result;
        // Methods and properties are both allowed by the flags, so one call form serves every row.
        EXPECT_EQ(c.hr, Call(object, c.id, DISPATCH_METHOD | DISPATCH_PROPERTYGET, c.args, &result))
            << c.what;
        // The comparison covers the type as well as the value. For the failing rows it shows that
        // result stayed empty.
        EXPECT_TRUE(result == c.result) << c.what;
    }
}

TEST_F(MergedDispatch, PropertiesWriteAndReadThroughTheirInterface)
{
    CComVariant none;
    // A property put passes the new value as a named argument with the id DISPID_PROPERTYPUT,
    // hence one argument and one named argument.
    DISPID put = DISPID_PROPERTYPUT;
    CComVariant value(L"Καλημέρα");
    DISPPARAMS params = {&value, &put, 1, 1};
    ASSERT_EQ(S_OK, object->Invoke(0x100001, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYPUT,
                                   &params, NULL, NULL, NULL));
    CComVariant result;
    ASSERT_EQ(S_OK, Call(object, 0x100001, DISPATCH_PROPERTYGET, {}, &result));
    EXPECT_TRUE(result == value);
}

TEST_F(MergedDispatch, OnlyTheMemberIdOfNamedArgumentsIsTagged)
{
    std::vector<DISPID> ids;
    // Argument ids are zero-based positions within the member. They go back to Invoke as they are,
    // so a tag on them would name no argument.
    ASSERT_EQ(S_OK, IdsOf(object, {L"Subtract", L"second", L"first"}, ids));
    EXPECT_EQ((std::vector<DISPID>{0x100003, 1, 0}), ids);

    // Named arguments in the order the names were given.
    CComVariant args[2] = {CComVariant(2L), CComVariant(7L)};
    // The two ids after the member's pair up with args: second is 2 and first is 7, so Subtract
    // gives 7 - 2 = 5.
    DISPPARAMS params = {args, &ids[1], 2, 2};
    CComVariant result;
    ASSERT_EQ(S_OK, object->Invoke(ids[0], IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params,
                                   &result, NULL, NULL));
    EXPECT_TRUE(result == CComVariant(5L));
}

TEST_F(MergedDispatch, NamesWithoutRoomForTheirIdsAreRefused)
{
    LPOLESTR name = const_cast<LPOLESTR>(L"Twice");
    DISPID id = 0x7777;
    EXPECT_EQ(E_INVALIDARG, object->GetIDsOfNames(IID_NULL, &name, 0, 0, &id));
    // The marker is still there, so the refused call wrote nothing.
    EXPECT_EQ(0x7777, id);
    EXPECT_EQ(E_INVALIDARG, object->GetIDsOfNames(IID_NULL, NULL, 1, 0, &id));
    EXPECT_EQ(E_INVALIDARG, object->GetIDsOfNames(IID_NULL, &name, 1, 0, NULL));
}

TEST_F(MergedDispatch, EveryPartDispatchesTheSameWayAndKeepsItsOwnTypeInfo)
{
    // Whichever interface pointer a client holds, names and tagged ids must work for all parts:
    // Twice belongs to the second interface and 0x100003 to the first, yet both are used through
    // each pointer.
    const IID* parts[] = {&IID_ITestHost, &IID_ITestSecond, &IID_ITestThird, &IID_IDispatch};
    for (const IID* iid : parts) {
        CComPtr<IDispatch> part;
        ASSERT_EQ(S_OK, object->QueryInterface(*iid, reinterpret_cast<void**>(&part)));
        std::vector<DISPID> ids;
        EXPECT_EQ(S_OK, IdsOf(part, {L"Twice"}, ids));
        EXPECT_EQ(0x200004, ids[0]);
        CComVariant result;
        EXPECT_EQ(S_OK, Call(part, 0x100003, DISPATCH_METHOD, {CComVariant(9L), CComVariant(4L)},
                             &result));
        EXPECT_TRUE(result == CComVariant(5L));

        CComPtr<ITypeInfo> info;
        ASSERT_EQ(S_OK, part->GetTypeInfo(0, LOCALE_USER_DEFAULT, &info));
        TYPEATTR* attr = NULL;
        ASSERT_EQ(S_OK, info->GetTypeAttr(&attr));
        // The map answers plain IDispatch with the last interface, so its type info is that of
        // ITestThird.
        const IID& own = InlineIsEqualGUID(*iid, IID_IDispatch) ? IID_ITestThird : *iid;
        EXPECT_TRUE(InlineIsEqualGUID(own, attr->guid));
        // The TYPEATTR belongs to the type info and has to be given back while info is still held.
        info->ReleaseTypeAttr(attr);
    }
}

TEST(MergedDispatchEmptyLast, UntaggedIdsFailOnTheEmptyInterface)
{
    CComObject<CEmptyLast>* object = NULL;
    ASSERT_EQ(S_OK, CComObject<CEmptyLast>::CreateInstance(&object));
    // The cast picks one of the two IDispatch bases, since a direct conversion would be ambiguous.
    // CreateInstance returns the object with a count of zero, so disp takes the first reference
    // and its release destroys the object.
    CComPtr<IDispatch> disp(static_cast<ITestEmpty*>(object));

    CComVariant result;
    // An untagged 2 goes to the empty last interface and finds nothing; the same member with tag 1
    // reaches HostPart and gives 1.
    EXPECT_EQ(DISP_E_MEMBERNOTFOUND, Call(disp, 2, DISPATCH_METHOD, {}, &result));
    EXPECT_EQ(S_OK, Call(disp, 0x100002, DISPATCH_METHOD, {}, &result));
    EXPECT_TRUE(result == CComVariant(1L));
    std::vector<DISPID> ids;
    // In MergedObject this name comes from the third interface, which CEmptyLast does not have.
    EXPECT_EQ(DISP_E_UNKNOWNNAME, IdsOf(disp, {L"Describe"}, ids));
}

}  // namespace
