// _IMenuCommand of a station: command type, position, resource id and command id.
#pragma once
#include "ComShell.h"
#include "PonderaInterfaces.h"
#include <atlcom.h>

template <class Impl>
class IMenuCommandImpl
    : public IDispatchImpl<_IMenuCommand, &IID__IMenuCommand, &LIBID_VISTRELLib, 1, 0> {
public:
    IMenuCommandImpl() : m_impl(nullptr) {}

    STDMETHOD(GetCommandType)(long* type)
    {
        return Call([&] { *type = m_impl->m_commandType; }, type);
    }
    STDMETHOD(SetCommandType)(long type)
    {
        return Call([&] {
            m_impl->SetCommandType(type);
            m_impl->m_modified = 1;
        });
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
    // Marks the station modified although the resource id is never written to its row.
    STDMETHOD(SetResourceID)(long id)
    {
        return Call([&] { Modify(m_impl->m_resourceID, id); });
    }
    STDMETHOD(GetCommandID)(GUID* id)
    {
        return Call([&] { *id = m_impl->m_commandID; }, id);
    }
    STDMETHOD(SetCommandID)(GUID id)
    {
        return Call([&] { Modify(m_impl->m_commandID, id); });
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
        return ComCall(IID__IMenuCommand, body, outs...);
    }
};
