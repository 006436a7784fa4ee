// _IMenuCommand of a station: command type and command id, with the position and resource id
// every menu item has.
#pragma once
#include "IMenuItemImpl.h"

template <class Impl>
class IMenuCommandImpl : public IMenuItemImpl<_IMenuCommand, &IID__IMenuCommand, Impl> {
    typedef IMenuItemImpl<_IMenuCommand, &IID__IMenuCommand, Impl> Item;

public:
    STDMETHOD(GetCommandType)(long* type)
    {
        return Item::Call([&] { *type = this->m_impl->m_commandType; }, type);
    }
    STDMETHOD(SetCommandType)(long type)
    {
        return Item::Call([&] {
            this->m_impl->SetCommandType(type);
            this->m_impl->m_modified = 1;
        });
    }
    STDMETHOD(GetCommandID)(GUID* id)
    {
        return Item::Call([&] { *id = this->m_impl->m_commandID; }, id);
    }
    STDMETHOD(SetCommandID)(GUID id)
    {
        return Item::Call([&] { this->Modify(this->m_impl->m_commandID, id); });
    }
};
