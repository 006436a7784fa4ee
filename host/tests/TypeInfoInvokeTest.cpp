// Pondera's stations answer _IMenuCommand and _IPopUpMenu late-bound through these interfaces'
// type information (ITypeInfo::Invoke). The interfaces take GUIDs by value, so they are plain
// IDispatch-derived interfaces: their automation-typed members are reached through the vtable,
// their GUID members are restricted and refused without reaching the object.
#include "TypeLibTestSupport.h"

#include <ComDouble.h>
#include <Vistrel.h>
#include <gtest/gtest.h>
#include <vector>

namespace {

// A menu command and a popup menu that record what reaches them.
class MenuNode : public testsupport::OwnedDouble<_IMenuCommand, _IPopUpMenu> {
public:
    long commandType = 0, commandPosition = 0, menuPosition = 0, resourceID = 0;
    VARIANT menuType;
    int guidCalls = 0;

    MenuNode() { VariantInit(&menuType); }
    ~MenuNode() { VariantClear(&menuType); }

    // The object lives on the test's stack.

    // _IMenuCommand
    STDMETHODIMP GetCommandType(LONG* v) override { return *v = commandType, S_OK; }
    STDMETHODIMP SetCommandType(LONG v) override { return commandType = v, S_OK; }
    STDMETHODIMP GetResourceID(LONG* v) override { return *v = resourceID, S_OK; }
    STDMETHODIMP SetResourceID(LONG v) override { return resourceID = v, S_OK; }
    STDMETHODIMP GetCommandID(GUID*) override { return ++guidCalls, S_OK; }
    STDMETHODIMP SetCommandID(GUID) override { return ++guidCalls, S_OK; }

    // _IPopUpMenu
    STDMETHODIMP GetMenuType(VARIANT* v) override { return VariantCopy(v, &menuType); }
    STDMETHODIMP SetMenuType(VARIANT v) override { return VariantCopy(&menuType, &v); }
    STDMETHODIMP FindCommand(BSTR, _IMenuCommand** c) override { return *c = this, S_OK; }
    STDMETHODIMP GetModuleID(GUID*) override { return ++guidCalls, S_OK; }
    STDMETHODIMP SetModuleID(GUID) override { return ++guidCalls, S_OK; }

    // Both interfaces have these; the tests tell them apart by the position they keep.
    STDMETHODIMP GetMenuPosition(LONG* v) override { return *v = commandPosition + menuPosition, S_OK; }
    STDMETHODIMP SetMenuPosition(LONG v) override { return commandPosition = menuPosition = v, S_OK; }
};

class TypeInfoInvoke : public testing::Test {
protected:
    Ref<ITypeInfo> Info(REFIID iid)
    {
        Ref<ITypeLib> lib;
        Ref<ITypeInfo> info;
        EXPECT_EQ(S_OK, LoadRegTypeLib(GuidOf(kVistrel), 1, 0, 0x408, lib.Put()));
        if (lib) {
            EXPECT_EQ(S_OK, lib->GetTypeInfoOfGuid(iid, info.Put()));
        }
        return info;
    }

    // Invokes by name, as a late-bound client does, with the arguments in call order.
    HRESULT Call(ITypeInfo* info, void* object, const wchar_t* name, WORD flags, std::vector<VARIANT> args,
                 VARIANT* result)
    {
        MEMBERID memid;
        LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
        HRESULT hr = info->GetIDsOfNames(names, 1, &memid);
        if (FAILED(hr))
            return hr;
        std::vector<VARIANT> reversed(args.rbegin(), args.rend());
        DISPID named = DISPID_PROPERTYPUT;
        DISPPARAMS params = {reversed.data(), flags == DISPATCH_PROPERTYPUT ? &named : nullptr,
                             static_cast<UINT>(reversed.size()), flags == DISPATCH_PROPERTYPUT ? 1u : 0u};
        EXCEPINFO excep = {};
        UINT argErr = 0;
        return info->Invoke(object, memid, flags, &params, result, &excep, &argErr);
    }

    static VARIANT Long(long v)
    {
        VARIANT var;
        V_VT(&var) = VT_I4;
        V_I4(&var) = v;
        return var;
    }

    MenuNode node;
};

TEST_F(TypeInfoInvoke, ReachesAutomationMembersOfTheMenuCommand)
{
    Ref<ITypeInfo> info = Info(IID__IMenuCommand);
    ASSERT_TRUE(info);
    _IMenuCommand* command = &node;
    VARIANT result;
    VariantInit(&result);

    EXPECT_EQ(S_OK, Call(info.Get(), command, L"SetCommandType", DISPATCH_METHOD, {Long(4)}, nullptr));
    EXPECT_EQ(S_OK, Call(info.Get(), command, L"SetMenuPosition", DISPATCH_METHOD, {Long(2)}, nullptr));
    EXPECT_EQ(4, node.commandType);
    EXPECT_EQ(2, node.commandPosition);
    ASSERT_EQ(S_OK, Call(info.Get(), command, L"GetCommandType", DISPATCH_METHOD, {}, &result));
    EXPECT_EQ(VT_I4, V_VT(&result));
    EXPECT_EQ(4, V_I4(&result));
}

TEST_F(TypeInfoInvoke, ReachesAutomationMembersOfThePopUpMenu)
{
    Ref<ITypeInfo> info = Info(IID__IPopUpMenu);
    ASSERT_TRUE(info);
    _IPopUpMenu* menu = &node;
    VARIANT type, result;
    V_VT(&type) = VT_BSTR;
    V_BSTR(&type) = SysAllocString(L"0BFFCAC791E44773BC2F30F58839FE77");
    VariantInit(&result);

    EXPECT_EQ(S_OK, Call(info.Get(), menu, L"SetMenuType", DISPATCH_METHOD, {type}, nullptr));
    EXPECT_EQ(S_OK, Call(info.Get(), menu, L"SetResourceID", DISPATCH_METHOD, {Long(168)}, nullptr));
    ASSERT_EQ(S_OK, Call(info.Get(), menu, L"GetMenuType", DISPATCH_METHOD, {}, &result));
    ASSERT_EQ(VT_BSTR, V_VT(&result));
    EXPECT_STREQ(L"0BFFCAC791E44773BC2F30F58839FE77", V_BSTR(&result));
    EXPECT_EQ(168, node.resourceID);
    VariantClear(&result);
    VariantClear(&type);
}

// A late-bound call of a GUID member cannot carry the GUID; it is refused before the object.
TEST_F(TypeInfoInvoke, RefusesGuidMembers)
{
    struct Case {
        REFIID iid;
        void* object;
        MEMBERID memid;
        WORD flags;
    };
    const Case cases[] = {
        {IID__IMenuCommand, static_cast<_IMenuCommand*>(&node), 7, DISPATCH_METHOD},  // GetCommandID
        {IID__IMenuCommand, static_cast<_IMenuCommand*>(&node), 8, DISPATCH_METHOD},  // SetCommandID
        {IID__IPopUpMenu, static_cast<_IPopUpMenu*>(&node), 8, DISPATCH_METHOD},      // GetModuleID
        {IID__IPopUpMenu, static_cast<_IPopUpMenu*>(&node), 9, DISPATCH_METHOD},      // SetModuleID
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "member " << c.memid);
        Ref<ITypeInfo> info = Info(c.iid);
        ASSERT_TRUE(info);
        VARIANT arg;
        V_VT(&arg) = VT_BSTR;
        V_BSTR(&arg) = SysAllocString(L"{C420B462-A41B-4040-97BB-11C1DAD1635E}");
        DISPPARAMS params = {&arg, nullptr, 1, 0};
        VARIANT result;
        VariantInit(&result);
        EXCEPINFO excep = {};
        UINT argErr = 0;
        EXPECT_EQ(DISP_E_MEMBERNOTFOUND, info->Invoke(c.object, c.memid, c.flags, &params, &result, &excep, &argErr));
        VariantClear(&arg);
    }
    EXPECT_EQ(0, node.guidCalls);
}

}  // namespace
