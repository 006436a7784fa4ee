// _IObjectContainer of a station factory: every method forwards to the factory's manager.
#pragma once
#include "AdoPersistentObj.h"
#include "InterfacePart.h"
#include "PonderaInterfaces.h"

// Gives COM callers access to the objects of one AdoPersistentObj manager: adding, finding,
// reloading and removing them. Interface pointers and strings are wrapped for the manager on the
// way in, and objects or collections it returns pass through OutObject on the way out. No state is
// kept here beyond the held manager, which must be set before the first call.
class IObjectContainerImpl
    : public InterfacePart<_IObjectContainer, &IID__IObjectContainer, &LIBID_DURVANCELib, HeldManager<AdoPersistentObj>> {
public:
    STDMETHOD(Add)(_IPersistentObject* object, long* result)
    {
        return Call([&] { *result = m_manager->Add(_IPersistentObjectPtr(object)); }, result);
    }
    STDMETHOD(Query)(_IQuery* query, _IObjectCollection** objects)
    {
        return Call([&] { *objects = OutObject<_IObjectCollection>(m_manager->Query(_IQueryPtr(query))); },
                    objects);
    }
    // The number of objects in the manager's cache, not of rows.
    STDMETHOD(GetCount)(long* count)
    {
        return Call([&] { *count = m_manager->GetCount(); }, count);
    }
    STDMETHOD(GetItem)(long intOID, _IPersistentObject** object)
    {
        return Call([&] { *object = OutObject<_IPersistentObject>(m_manager->GetItem(intOID)); }, object);
    }
    // PersistentScaleStationCol::GetChildren takes its children from here, so what this returns is
    // what that menu node shows as its stations.
    STDMETHOD(GetAll)(_IObjectCollection** objects)
    {
        return Call([&] { *objects = OutObject<_IObjectCollection>(m_manager->GetAll()); }, objects);
    }
    STDMETHOD(Remove)(_IPersistentObject* object, long force, long* result)
    {
        return Call([&] { *result = m_manager->Remove(_IPersistentObjectPtr(object), force); }, result);
    }
    STDMETHOD(Select)(BSTR filter, _IObjectCollection** objects)
    {
        return Call([&] { *objects = OutObject<_IObjectCollection>(m_manager->Select(_bstr_t(filter))); },
                    objects);
    }
    // There is no out parameter, so the HRESULT from Call is the caller's only sign of failure.
    STDMETHOD(Reload)(_IPersistentObject* object)
    {
        return Call([&] { m_manager->Reload(_IPersistentObjectPtr(object)); });
    }
};
