// _IPersistentState of a persistent COM object: the protocol between the object and its
// store, answered by the embedded implementation object.
#pragma once
#include "InterfacePart.h"
#include "PonderaInterfaces.h"

// Lets a store load, write and query an object through m_impl, which must be set before the first
// call. Field bags pass straight to the implementation, whose ReadFields and WriteFields each run
// their base class's part before their own columns.
template <class Impl>
class IPersistentStateImpl
    : public InterfacePart<_IPersistentState, &IID__IPersistentState, &LIBID_DURVANCELib, HeldImpl<Impl>> {
public:
    STDMETHOD(ReadFields)(_IFieldBag* bag, long* result)
    {
        // For a station the menu command's columns are read first, then ComPort, then
        // BitPerSecont. If BitPerSecont fails to convert, the error is thrown after the earlier
        // fields have already been overwritten, so a failed load can leave the object partly
        // changed.
        return this->Call([&] { *result = this->m_impl->ReadFields(_IFieldBagPtr(bag)); }, result);
    }
    STDMETHOD(WriteFields)(_IFieldBag* bag, long* result)
    {
        return this->Call([&] { *result = this->m_impl->WriteFields(_IFieldBagPtr(bag)); }, result);
    }
    STDMETHOD(AddPersistentRef)()
    {
        return this->Call([&] { this->m_impl->AddPersistentRef(); });
    }
    STDMETHOD(ReleasePersistentRef)()
    {
        return this->Call([&] { this->m_impl->ReleasePersistentRef(); });
    }
    STDMETHOD(SetStore)(_IPersistentFactory* store)
    {
        return this->Call([&] { this->m_impl->SetStore(_IPersistentFactoryPtr(store)); });
    }
    STDMETHOD(GetClassID)(VARIANT* clsid)
    {
        return this->Call([&] { OutVariant(clsid, this->m_impl->GetClassID()); }, clsid);
    }
    STDMETHOD(IsUnchanged)(long* result)
    {
        // Asked of Impl itself, so a class can replace the general answer, as PersistentPopUpMenu
        // does with a constant 0.
        return this->Call([&] { *result = this->m_impl->IsUnchanged(); }, result);
    }
    STDMETHOD(IsUnreferenced)(long* result)
    {
        return this->Call([&] { *result = this->m_impl->IsUnreferenced(); }, result);
    }
    STDMETHOD(GetTypeName)(BSTR* name)
    {
        return this->Call([&] { *name = OutString(this->m_impl->GetTypeName()); }, name);
    }
    STDMETHOD(GetIntOID)(long* intOID)
    {
        return this->Call([&] { *intOID = this->m_impl->m_intOID; }, intOID);
    }
    STDMETHOD(SetIntOID)(long intOID)
    {
        return this->Call([&] { this->m_impl->m_intOID = intOID; });
    }
    STDMETHOD(GetObjectID)(VARIANT* id)
    {
        return this->Call([&] { OutVariant(id, this->m_impl->GetObjectID()); }, id);
    }
};
