// _IComponent of a menu-tree node, answered by the embedded implementation object.
#pragma once
#include "ComShell.h"
#include "PonderaInterfaces.h"
#include <atlcom.h>

template <class Impl>
class IComponentImpl
    : public IDispatchImpl<_IComponent, &IID__IComponent, &LIBID_TESSERYLib, 1, 0> {
public:
    IComponentImpl() : m_impl(nullptr) {}

    STDMETHOD(GetChildren)(_IObjectCollection** children)
    {
        return Call([&] { *children = OutObject<_IObjectCollection>(m_impl->GetChildren()); }, children);
    }
    STDMETHOD(Add)(_IComponent* child, long* result)
    {
        return Call([&] { *result = m_impl->AddChild(_IComponentPtr(child)); }, result);
    }
    STDMETHOD(Remove)(_IComponent* child, long* result)
    {
        return Call([&] { *result = m_impl->RemoveChild(_IComponentPtr(child)); }, result);
    }
    STDMETHOD(GetName)(BSTR* name)
    {
        return Call([&] { *name = OutString(m_impl->m_name); }, name);
    }
    STDMETHOD(SetName)(BSTR name)
    {
        return Call([&] { m_impl->SetName(_bstr_t(name)); });
    }
    STDMETHOD(GetKind)(long* kind)
    {
        return Call([&] { *kind = m_impl->GetKind(); }, kind);
    }

    Impl* m_impl;

private:
    template <class Body, class... Outs>
    static HRESULT Call(Body&& body, Outs*... outs)
    {
        return ComCall(IID__IComponent, body, outs...);
    }
};
