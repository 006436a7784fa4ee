// _IPopUpMenu of a menu node: menu type, module id and command lookup, with the position and
// resource id every menu item has.
#pragma once
#include "IMenuItemImpl.h"

template <class Impl>
class IPopUpMenuImpl : public IMenuItemImpl<_IPopUpMenu, &IID__IPopUpMenu, Impl> {
    typedef IMenuItemImpl<_IPopUpMenu, &IID__IPopUpMenu, Impl> Item;

public:
    STDMETHOD(GetMenuType)(VARIANT* type)
    {
        return Item::Call([&] { OutVariant(type, this->m_impl->m_menuType); }, type);
    }
    // Taken as given: braced GUID text or a bare key; the row gets the key either way.
    STDMETHOD(SetMenuType)(VARIANT type)
    {
        return Item::Call([&] { this->Modify(this->m_impl->m_menuType, _variant_t(type)); });
    }
    STDMETHOD(FindCommand)(BSTR name, _IMenuCommand** command)
    {
        return Item::Call(
            [&] { *command = OutObject<_IMenuCommand>(this->m_impl->FindCommand(_bstr_t(name))); }, command);
    }
    STDMETHOD(GetModuleID)(GUID* id)
    {
        return Item::Call([&] { *id = this->m_impl->m_moduleID; }, id);
    }
    STDMETHOD(SetModuleID)(GUID id)
    {
        return Item::Call([&] { this->Modify(this->m_impl->m_moduleID, id); });
    }
};
