// A menu of the host's menu tree: a node whose children (commands, menus, modules' nodes)
// hang under it through the "CompoundComponents" relationship. Children added before the
// menu's first save wait in memory and are linked when it is saved; adding a child that is
// already linked adds nothing. A menu type or module id is kept as a GUID and stored as its
// key, whether it was given as braced text or as a key.
#pragma once
#include <atlbase.h>
#include <atlcom.h>
#include <Durvance_ptr.h>
#include <Tessery.h>
#include <Vistrel.h>
#include <VistrelRegistrar.h>
#include "PersistentParts.h"
#include <vector>

class ATL_NO_VTABLE PopUpMenu
    : public CComObjectRootEx<CComSingleThreadModel>,
      public CComCoClass<PopUpMenu, &CLSID_PopUpMenu>,
      public ISupportErrorInfoImpl<&IID__IComponent, &IID__IPopUpMenu, &IID__IPersistentObject,
                                   &IID__IPersistentState>,
      public IDispatchImpl<_IComponent, &IID__IComponent, &LIBID_TESSERYLib, 1, 0>,
      public IDispatchImpl<_IPopUpMenu, &IID__IPopUpMenu, &LIBID_VISTRELLib, 1, 0>,
      public PersistentParts<PopUpMenu, &CLSID_PopUpMenu>,
      public HostRecord {
public:
    static constexpr const wchar_t* kClassName = L"PopUpMenu";

    PopUpMenu() : HostRecord(MenuTable()) {}

    DECLARE_REGISTRY_RESOURCEID(IDR_PopUpMenu)

    BEGIN_COM_MAP(PopUpMenu)
        COM_INTERFACE_ENTRY(_IComponent)
        COM_INTERFACE_ENTRY(_IPopUpMenu)
        COM_INTERFACE_ENTRY(_IPersistentObject)
        COM_INTERFACE_ENTRY(_IPersistentState)
        COM_INTERFACE_ENTRY2(IDispatch, _IComponent)
        COM_INTERFACE_ENTRY(ISupportErrorInfo)
    END_COM_MAP()

    // A menu loaded from its row, with the caller's reference.
    static CComPtr<IUnknown> FromRow(const host::FieldValues& row);

    // _IComponent (GetName and SetName answer _IPersistentObject too)
    STDMETHOD(GetChildren)(_IObjectCollection** children) override;
    STDMETHOD(Add)(_IComponent* child, long* result) override;
    STDMETHOD(Remove)(_IComponent* child, long* result) override;
    STDMETHOD(GetName)(BSTR* name) override;
    STDMETHOD(SetName)(BSTR name) override;
    STDMETHOD(GetKind)(long* kind) override;
    // _IPopUpMenu
    STDMETHOD(GetMenuType)(VARIANT* menuType) override;
    STDMETHOD(SetMenuType)(VARIANT menuType) override;
    STDMETHOD(FindCommand)(BSTR name, _IMenuCommand** command) override;
    STDMETHOD(GetMenuPosition)(long* position) override;
    STDMETHOD(SetMenuPosition)(long position) override;
    STDMETHOD(GetResourceID)(long* resourceID) override;
    STDMETHOD(SetResourceID)(long resourceID) override;
    STDMETHOD(GetModuleID)(GUID* moduleID) override;
    STDMETHOD(SetModuleID)(GUID moduleID) override;

protected:
    void ReadColumns(const host::FieldValues& row) override;
    void WriteColumns(host::FieldValues& row) const override;
    void OnSaved(host::HostDatabase& db) override;

private:
    // The relationship object that holds this menu's links (made on first need).
    _IRelationshipPtr Children();
    _IObjectCollectionPtr ChildCollection();

    GUID m_menuType = GUID_NULL;
    long m_menuPosition = 0;
    long m_resourceID = 0;
    GUID m_moduleID = GUID_NULL;
    std::vector<_IPersistentObjectPtr> m_waiting;  // added before the first save
    _IRelationshipPtr m_children;
};
