// The store of the station collections: table ScaleStationCol, with two relationships.
#pragma once
#include "PonderaInterfaces.h"
#include "StationFactory.h"
#include "PonderaResource.h"

// Makes one shared object that defines the collection's class during final construction and then
// serves it through three interfaces. _IObjectContainer stands first in the map, which makes it
// the identity that GetUnknown passes to DefineClass as owner.
class ATL_NO_VTABLE ScaleStationColFactory
    : public CComObjectRootEx<CComSingleThreadModel>,
      public CComCoClass<ScaleStationColFactory, &CLSID_ScaleStationColFactory>,
      public StationFactory {
public:
    DECLARE_CLASSFACTORY_SINGLETON(ScaleStationColFactory)
    DECLARE_REGISTRY_RESOURCEID(IDR_SCALESTATIONCOLFACTORY)

    BEGIN_COM_MAP(ScaleStationColFactory)
        COM_INTERFACE_ENTRY(_IObjectContainer)
        COM_INTERFACE_ENTRY(_IPersistentFactory)
        COM_INTERFACE_ENTRY(_IClassDefinition)
    END_COM_MAP()

    HRESULT FinalConstruct();
};
