// The host's session: who is logged in, kept per user of the machine
// (HKCU\Software\ToskelSoftware\Parvanel\Host, CurrentUser; "Administrator" when unset).
// Users are stored by name (table ShopUser) the first time they are asked for.
#pragma once
#include <Retail.h>
#include <RetailRegistrar.h>
#include "ShopAccessors.h"
#include "ShopObject.h"

// Declared ahead of User because its inline Table() and constructor call it.
const shop::ShopTable& UserTable();

// A stored user, found again by its name. Whether it is an administrator is worked out from that
// name on each call and not kept in a field of this class.
class ATL_NO_VTABLE User
    : public shop::ShopObject<User, _IUser, &IID__IUser, &LIBID_RETAILLib, &CLSID_User>,
      public ISupportErrorInfoImpl<&IID__IUser, &IID__IPersistentObject, &IID__IPersistentState> {
public:
    static constexpr const wchar_t* kClassName = L"User";
    static const shop::ShopTable& Table() { return UserTable(); }
    User() : ShopObject(Table()) {}

    // _IUser and _IPersistentState are separate entries in the map below. IDispatch is always
    // answered through _IUser, because COM clients expect the same interface to come from one
    // branch.
    DECLARE_REGISTRY_RESOURCEID(IDR_User)
    BEGIN_COM_MAP(User)
        COM_INTERFACE_ENTRY(_IUser)
        COM_INTERFACE_ENTRY_IID(IID__IPersistentObject, _IUser)
        COM_INTERFACE_ENTRY(_IPersistentState)
        COM_INTERFACE_ENTRY2(IDispatch, _IUser)
        COM_INTERFACE_ENTRY(ISupportErrorInfo)
    END_COM_MAP()

    STDMETHOD(IsAdministrator)(long* administrator) override;
};

// Holds no user itself: each call goes to the registry, so a name set through one session is what
// another session of the same Windows user reads next.
class ATL_NO_VTABLE Session : public CComObjectRootEx<CComSingleThreadModel>,
                              public CComCoClass<Session, &CLSID_Session>,
                              public IDispatchImpl<_ISession, &IID__ISession, &LIBID_RETAILLib, 1, 0>,
                              public ISupportErrorInfoImpl<&IID__ISession> {
public:
    DECLARE_REGISTRY_RESOURCEID(IDR_Session)
    BEGIN_COM_MAP(Session)
        COM_INTERFACE_ENTRY(_ISession)
        COM_INTERFACE_ENTRY(IDispatch)
        COM_INTERFACE_ENTRY(ISupportErrorInfo)
    END_COM_MAP()

    STDMETHOD(GetCurrentUser)(_IUser** user) override;
    // Only records the name; the user's row is made by the next GetCurrentUser if none has it.
    STDMETHOD(SetCurrentUser)(BSTR name) override;
};
