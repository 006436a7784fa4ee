// _IPersistentObject of a persistent COM object: its public face, answered by the embedded
// implementation object.
#pragma once
#include "InterfacePart.h"
#include "PonderaInterfaces.h"

// Forwards the public calls on a persistent object to m_impl, mixing method calls with direct
// reads and writes of its fields. The owning COM object must set m_impl first, as the ScaleStation
// constructor does.
template <class Impl>
class IPersistentObjectImpl
    : public InterfacePart<_IPersistentObject, &IID__IPersistentObject, &LIBID_DURVANCELib, HeldImpl<Impl>> {
public:
    STDMETHOD(Reserved1)(long* result)
    {
        return this->Call([&] { *result = this->m_impl->Reserved1(); }, result);
    }
    STDMETHOD(Reserved2)(long* result)
    {
        return this->Call([&] { *result = this->m_impl->Reserved2(); }, result);
    }
    STDMETHOD(Save)(long* result)
    {
        return this->Call([&] { *result = this->m_impl->Save(); }, result);
    }
    STDMETHOD(GetClassID)(VARIANT* clsid)
    {
        return this->Call([&] { OutVariant(clsid, this->m_impl->GetClassID()); }, clsid);
    }
    STDMETHOD(Delete)(long force, long* result)
    {
        return this->Call([&] { *result = this->m_impl->Delete(force); }, result);
    }
    STDMETHOD(Reload)()
    {
        return this->Call([&] { this->m_impl->Reload(); });
    }
    STDMETHOD(GetName)(BSTR* name)
    {
        return this->Call([&] { *name = OutString(this->m_impl->m_name); }, name);
    }
    STDMETHOD(SetName)(BSTR name)
    {
        // Goes through the implementation's SetName, while GetName reads m_name directly.
        return this->Call([&] { this->m_impl->SetName(_bstr_t(name)); });
    }
    STDMETHOD(GetIntOID)(long* intOID)
    {
        return this->Call([&] { *intOID = this->m_impl->m_intOID; }, intOID);
    }
    STDMETHOD(SetIntOID)(long intOID)
    {
        // Sets the number alone: m_modified is not touched here, unlike in the menu item setters.
        // IPersistentStateImpl writes the same field, so in a ScaleStation a number set through
        // either interface is read back through both.
        return this->Call([&] { this->m_impl->m_intOID = intOID; });
    }
};
