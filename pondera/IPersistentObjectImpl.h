// _IPersistentObject of a persistent COM object: its public face, answered by the embedded
// implementation object.
#pragma once
#include "ComShell.h"
#include "PonderaInterfaces.h"
#include <atlcom.h>

template <class Impl>
class IPersistentObjectImpl
    : public IDispatchImpl<_IPersistentObject, &IID__IPersistentObject, &LIBID_DURVANCELib, 1, 0> {
public:
    IPersistentObjectImpl() : m_impl(nullptr) {}

    STDMETHOD(Reserved1)(long* result)
    {
        return Call([&] { *result = m_impl->Reserved1(); }, result);
    }
    STDMETHOD(Reserved2)(long* result)
    {
        return Call([&] { *result = m_impl->Reserved2(); }, result);
    }
    STDMETHOD(Save)(long* result)
    {
        return Call([&] { *result = m_impl->Save(); }, result);
    }
    STDMETHOD(GetClassID)(VARIANT* clsid)
    {
        return Call([&] { OutVariant(clsid, m_impl->GetClassID()); }, clsid);
    }
    STDMETHOD(Delete)(long force, long* result)
    {
        return Call([&] { *result = m_impl->Delete(force); }, result);
    }
    STDMETHOD(Reload)()
    {
        return Call([&] { m_impl->Reload(); });
    }
    STDMETHOD(GetName)(BSTR* name)
    {
        return Call([&] { *name = OutString(m_impl->m_name); }, name);
    }
    STDMETHOD(SetName)(BSTR name)
    {
        return Call([&] { m_impl->SetName(_bstr_t(name)); });
    }
    STDMETHOD(GetIntOID)(long* intOID)
    {
        return Call([&] { *intOID = m_impl->m_intOID; }, intOID);
    }
    STDMETHOD(SetIntOID)(long intOID)
    {
        return Call([&] { m_impl->m_intOID = intOID; });
    }

    Impl* m_impl;

private:
    template <class Body, class... Outs>
    static HRESULT Call(Body&& body, Outs*... outs)
    {
        return ComCall(IID__IPersistentObject, body, outs...);
    }
};
