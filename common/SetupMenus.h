// Finding or creating rows of the host's menu tree, as the modules' set-ups do: a row is
// found by its key (menu type or command id, in the 32-digit key form), so a second run
// updates the rows of the first instead of adding new ones. Every failure raises _com_error.
#pragma once
#include "Durvance_ptr.h"
#include "Tessery_ptr.h"
#include "Vistrel_ptr.h"

class SetupMenus {
public:
    // The first object of store's "WHERE (MenuType = '<key>')", as a component; empty when none.
    static _IComponentPtr FindByMenuType(_IObjectContainerPtr store, const GUID& menuType);

    // A menu of the host's menu store found by its menu type, else a new one given that type
    // (as braced text); either way named, given the host's module id and resource id 0, and saved.
    static _IComponentPtr HostMenu(const GUID& menuType, const char* name);

    // The command of the host's command store with that command id; empty when none.
    static _IMenuCommandPtr FindCommand(const GUID& commandId);

    // Writes the object's row (inserted when new, updated when found); a write the store
    // refused raises E_FAIL.
    static void Save(IUnknown* object);

    // Creates clsid into holder; a failure raises its own HRESULT (not a later E_POINTER of
    // the empty holder).
    template <class Holder>
    static void Create(Holder& holder, const CLSID& clsid)
    {
        const HRESULT hr = holder.CreateInstance(clsid, nullptr, CLSCTX_ALL);
        if (FAILED(hr))
            _com_issue_error(hr);
    }
};
