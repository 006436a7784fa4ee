// What a menu command (_IMenuCommand) and a popup menu (_IPopUpMenu) share: the place in their
// menu and the resource id, written through a shell that marks the object modified. Both
// interfaces declare these four methods alike, so one template answers them for either.
#pragma once
#include "ComShell.h"
#include "PonderaInterfaces.h"
#include <atlcom.h>

template <class Interface, const IID* piid, class Impl>
class IMenuItemImpl : public IDispatchImpl<Interface, piid, &LIBID_VISTRELLib, 1, 0> {
public:
    IMenuItemImpl() : m_impl(nullptr) {}

    STDMETHOD(GetMenuPosition)(long* position)
    {
        return Call([&] { *position = m_impl->m_menuPosition; }, position);
    }
    STDMETHOD(SetMenuPosition)(long position)
    {
        return Call([&] { Modify(m_impl->m_menuPosition, position); });
    }
    STDMETHOD(GetResourceID)(long* id)
    {
        return Call([&] { *id = m_impl->m_resourceID; }, id);
    }
    // Marks the object modified, also where the resource id is never written to its row.
    STDMETHOD(SetResourceID)(long id)
    {
        return Call([&] { Modify(m_impl->m_resourceID, id); });
    }

    Impl* m_impl;

protected:
    template <class T>
    void Modify(T& field, const T& value)
    {
        field = value;
        m_impl->m_modified = 1;
    }
    template <class Body, class... Outs>
    static HRESULT Call(Body&& body, Outs*... outs)
    {
        return ComCall(*piid, body, outs...);
    }
};
