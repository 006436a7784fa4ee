// Finding, creating and saving the host's menu rows by their keys for the modules' set-ups.
#include "SetupMenus.h"
#include "GuidVariant.h"

namespace {

// The module id that the host's own menus carry.
const GUID kHostMenuModule = {0xC420B462, 0xA41B, 0x4040, {0x97, 0xBB, 0x11, 0xC1, 0xDA, 0xD1, 0x63, 0x5E}};

// Keys are 32 hexadecimal digits, so they stand in a literal as they are.
_bstr_t KeyFilter(const char* column, const GUID& key)
{
    return _bstr_t("WHERE (") + _bstr_t(column) + _bstr_t(" = '") + GuidVariant(key).ToKeyString() + _bstr_t("')");
}

} // namespace

_IComponentPtr SetupMenus::FindByMenuType(_IObjectContainerPtr store, const GUID& menuType)
{
    _IObjectCollectionPtr found = store->Select(KeyFilter("MenuType", menuType));
    return _IComponentPtr::QueryFrom(found->Item(1));
}

_IComponentPtr SetupMenus::HostMenu(const GUID& menuType, const char* name)
{
    _IObjectContainerPtr store;
    Create(store, CLSID_MenuStore);
    _IComponentPtr menu = FindByMenuType(store, menuType);
    const bool isNew = menu == 0;
    if (isNew)
        Create(menu, CLSID_PopUpMenu);
    menu->SetName(_bstr_t(name));
    _IPopUpMenuPtr popUp = _IPopUpMenuPtr::QueryFrom(menu.GetInterfacePtr());
    // A found menu keeps the menu type it was stored with.
    if (isNew)
        popUp->SetMenuType(_variant_t(GuidVariant(menuType)));
    popUp->SetModuleID(kHostMenuModule);
    popUp->SetResourceID(0);
    Save(menu.GetInterfacePtr());
    return menu;
}

_IMenuCommandPtr SetupMenus::FindCommand(const GUID& commandId)
{
    _IObjectContainerPtr store;
    Create(store, CLSID_CommandStore);
    _IObjectCollectionPtr found = store->Select(KeyFilter("CommandID", commandId));
    return _IMenuCommandPtr::QueryFrom(found->Item(1));
}

void SetupMenus::Save(IUnknown* object)
{
    // A store answers a write it could not make with a result, not an error: the set-up must
    // not go on as if the row were written.
    if (_IPersistentObjectPtr::QueryFrom(object)->Save() != 0)
        _com_issue_error(E_FAIL);
}
