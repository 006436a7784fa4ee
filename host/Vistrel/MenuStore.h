// The host's menus (table PopUpMenu of "menudata"), found by menu type, name or id.
#pragma once
#include "HostStore.h"
#include "PopUpMenu.h"

class ATL_NO_VTABLE MenuStore
    : public CComObjectRootEx<CComSingleThreadModel>,
      public CComCoClass<MenuStore, &CLSID_MenuStore>,
      public ISupportErrorInfoImpl<&IID__IObjectContainer>,
      public HostStore<PopUpMenu, MenuTable, &CLSID_PopUpMenu> {
public:
    DECLARE_REGISTRY_RESOURCEID(IDR_MenuStore)

    BEGIN_COM_MAP(MenuStore)
        COM_INTERFACE_ENTRY(_IObjectContainer)
        COM_INTERFACE_ENTRY(IDispatch)
        COM_INTERFACE_ENTRY(ISupportErrorInfo)
    END_COM_MAP()
};
