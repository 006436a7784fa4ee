// What a menu command (_IMenuCommand) and a popup menu (_IPopUpMenu) share: the place in their
// menu and the resource id, written through a shell that marks the object modified. Both
// interfaces declare these four methods alike, so one template answers them for either.
#pragma once
#include "InterfacePart.h"
#include "PonderaInterfaces.h"

template <class Interface, const IID* piid, class Impl>
class IMenuItemImpl : public InterfacePart<Interface, piid, &LIBID_VISTRELLib, HeldImpl<Impl>> {
public:
    STDMETHOD(GetMenuPosition)(long* position)
    {
        return this->Call([&] { *position = this->m_impl->m_menuPosition; }, position);
    }
    STDMETHOD(SetMenuPosition)(long position)
    {
        return this->Call([&] { Modify(this->m_impl->m_menuPosition, position); });
    }
    STDMETHOD(GetResourceID)(long* id)
    {
        return this->Call([&] { *id = this->m_impl->m_resourceID; }, id);
    }
    // Marks the object modified, also where the resource id is never written to its row.
    STDMETHOD(SetResourceID)(long id)
    {
        return this->Call([&] { Modify(this->m_impl->m_resourceID, id); });
    }

protected:
    template <class T>
    void Modify(T& field, const T& value)
    {
        field = value;
        this->m_impl->m_modified = 1;
    }
};
