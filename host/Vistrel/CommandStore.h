// The host's menu commands (table MenuCommand of "menudata"), found by command id, name or id.
#pragma once
#include "HostStore.h"
#include "MenuCommand.h"

class ATL_NO_VTABLE CommandStore
    : public CComObjectRootEx<CComSingleThreadModel>,
      public CComCoClass<CommandStore, &CLSID_CommandStore>,
      public ISupportErrorInfoImpl<&IID__IObjectContainer>,
      public HostStore<MenuCommand, CommandTable, &CLSID_MenuCommand> {
public:
    DECLARE_REGISTRY_RESOURCEID(IDR_CommandStore)

    BEGIN_COM_MAP(CommandStore)
        COM_INTERFACE_ENTRY(_IObjectContainer)
        COM_INTERFACE_ENTRY(IDispatch)
        COM_INTERFACE_ENTRY(ISupportErrorInfo)
    END_COM_MAP()
};
