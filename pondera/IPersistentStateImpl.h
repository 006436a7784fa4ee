// _IPersistentState of a persistent COM object: the protocol between the object and its
// store, answered by the embedded implementation object.
#pragma once
#include "ComShell.h"
#include "PonderaInterfaces.h"
#include <atlcom.h>

template <class Impl>
class IPersistentStateImpl
    : public IDispatchImpl<_IPersistentState, &IID__IPersistentState, &LIBID_DURVANCELib, 1, 0> {
public:
    IPersistentStateImpl() : m_impl(nullptr) {}

    STDMETHOD(ReadFields)(_IFieldBag* bag, long* result)
    {
        return Call([&] { *result = m_impl->ReadFields(_IFieldBagPtr(bag)); }, result);
    }
    STDMETHOD(WriteFields)(_IFieldBag* bag, long* result)
    {
        return Call([&] { *result = m_impl->WriteFields(_IFieldBagPtr(bag)); }, result);
    }
    STDMETHOD(AddPersistentRef)()
    {
        return Call([&] { m_impl->AddPersistentRef(); });
    }
    STDMETHOD(ReleasePersistentRef)()
    {
        return Call([&] { m_impl->ReleasePersistentRef(); });
    }
    STDMETHOD(SetStore)(_IPersistentFactory* store)
    {
        return Call([&] { m_impl->SetStore(_IPersistentFactoryPtr(store)); });
    }
    STDMETHOD(GetClassID)(VARIANT* clsid)
    {
        return Call([&] { OutVariant(clsid, m_impl->GetClassID()); }, clsid);
    }
    STDMETHOD(IsUnchanged)(long* result)
    {
        return Call([&] { *result = m_impl->IsUnchanged(); }, result);
    }
    STDMETHOD(IsUnreferenced)(long* result)
    {
        return Call([&] { *result = m_impl->IsUnreferenced(); }, result);
    }
    STDMETHOD(GetTypeName)(BSTR* name)
    {
        return Call([&] { *name = OutString(m_impl->GetTypeName()); }, name);
    }
    STDMETHOD(GetIntOID)(long* intOID)
    {
        return Call([&] { *intOID = m_impl->m_intOID; }, intOID);
    }
    STDMETHOD(SetIntOID)(long intOID)
    {
        return Call([&] { m_impl->m_intOID = intOID; });
    }
    STDMETHOD(GetObjectID)(VARIANT* id)
    {
        return Call([&] { OutVariant(id, m_impl->GetObjectID()); }, id);
    }

    Impl* m_impl;

private:
    template <class Body, class... Outs>
    static HRESULT Call(Body&& body, Outs*... outs)
    {
        return ComCall(IID__IPersistentState, body, outs...);
    }
};
