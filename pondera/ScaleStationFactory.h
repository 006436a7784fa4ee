// The store of the scale stations: table ScaleStation.
#pragma once
#include "PonderaInterfaces.h"
#include "StationFactory.h"
#include "PonderaResource.h"

// Serves the station class through three interfaces backed by the one manager in StationFactory.
// The map has no IDispatch entry, so late-bound callers get E_NOINTERFACE.
class ATL_NO_VTABLE ScaleStationFactory
    : public CComObjectRootEx<CComSingleThreadModel>,
      public CComCoClass<ScaleStationFactory, &CLSID_ScaleStationFactory>,
      public StationFactory {
public:
    // The singleton's class object refuses an outer object with CLASS_E_NOAGGREGATION.
    DECLARE_CLASSFACTORY_SINGLETON(ScaleStationFactory)
    DECLARE_REGISTRY_RESOURCEID(IDR_SCALESTATIONFACTORY)

    BEGIN_COM_MAP(ScaleStationFactory)
        COM_INTERFACE_ENTRY(_IObjectContainer)
        COM_INTERFACE_ENTRY(_IPersistentFactory)
        COM_INTERFACE_ENTRY(_IClassDefinition)
    END_COM_MAP()

    HRESULT FinalConstruct();
};
