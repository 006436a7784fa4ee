// _IPopUpMenu of a menu node: menu type, position, resource id, module id, command lookup.
#pragma once
#include "ComShell.h"
#include "PonderaInterfaces.h"
#include <atlcom.h>

template <class Impl>
class IPopUpMenuImpl
    : public IDispatchImpl<_IPopUpMenu, &IID__IPopUpMenu, &LIBID_VISTRELLib, 1, 0> {
public:
    IPopUpMenuImpl() : m_impl(nullptr) {}

    STDMETHOD(GetMenuType)(VARIANT* type)
    {
        return Call([&] { OutVariant(type, m_impl->m_menuType); }, type);
    }
    // Taken as given: braced GUID text or a bare key; the row gets the key either way.
    STDMETHOD(SetMenuType)(VARIANT type)
    {
        return Call([&] { Modify(m_impl->m_menuType, _variant_t(type)); });
    }
    STDMETHOD(FindCommand)(BSTR name, _IMenuCommand** command)
    {
        return Call([&] { *command = OutObject<_IMenuCommand>(m_impl->FindCommand(_bstr_t(name))); },
                    command);
    }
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
    STDMETHOD(SetResourceID)(long id)
    {
        return Call([&] { Modify(m_impl->m_resourceID, id); });
    }
    STDMETHOD(GetModuleID)(GUID* id)
    {
        return Call([&] { *id = m_impl->m_moduleID; }, id);
    }
    STDMETHOD(SetModuleID)(GUID id)
    {
        return Call([&] { Modify(m_impl->m_moduleID, id); });
    }

    Impl* m_impl;

private:
    template <class T>
    void Modify(T& field, const T& value)
    {
        field = value;
        m_impl->m_modified = 1;
    }
    template <class Body, class... Outs>
    static HRESULT Call(Body&& body, Outs*... outs)
    {
        return ComCall(IID__IPopUpMenu, body, outs...);
    }
};
