// The COM object of the station collection: a popup menu node whose children are every
// station. Every method is answered by the embedded PersistentScaleStationCol; late-bound
// calls go through one merged dispatcher for all five dual interfaces.
#pragma once
#include "IComponentImpl.h"
#include "IPersistentObjectImpl.h"
#include "IPersistentStateImpl.h"
#include "IPopUpMenuImpl.h"
#include "IScaleStationColImpl.h"
#include "MultiInterfaceDispatch.h"
#include "PersistentScaleStationCol.h"
#include "PonderaResource.h"

class ATL_NO_VTABLE ScaleStationCol
    : public CComObjectRootEx<CComSingleThreadModel>,
      public CComCoClass<ScaleStationCol, &CLSID_ScaleStationCol>,
      public ISupportErrorInfoImpl<&GUID_NULL, &IID__IComponent, &IID__IPersistentState,
                                   &IID__IPersistentObject, &IID__IPopUpMenu, &IID_IScaleStationCol>,
      public IComponentImpl<PersistentScaleStationCol>,
      public IPersistentStateImpl<PersistentScaleStationCol>,
      public IPersistentObjectImpl<PersistentScaleStationCol>,
      public IPopUpMenuImpl<PersistentScaleStationCol>,
      public IScaleStationColImpl<PersistentScaleStationCol>,
      public Handler {
public:
    DECLARE_REGISTRY_RESOURCEID(IDR_SCALESTATIONCOL)

    BEGIN_COM_MAP(ScaleStationCol)
        COM_INTERFACE_ENTRY(ISupportErrorInfo)
        COM_INTERFACE_ENTRY(_IComponent)
        COM_INTERFACE_ENTRY(_IPersistentState)
        COM_INTERFACE_ENTRY(_IPersistentObject)
        COM_INTERFACE_ENTRY(_IPopUpMenu)
        COM_INTERFACE_ENTRY(IScaleStationCol)
        COM_INTERFACE_ENTRY2(IDispatch, IScaleStationCol)
    END_COM_MAP()

    // Late binding: the tag of a dispatch id names its interface, in this order.
    DECLARE_MULTI_DISPATCH(IPersistentObjectImpl<PersistentScaleStationCol>,
                           IPersistentStateImpl<PersistentScaleStationCol>,
                           IComponentImpl<PersistentScaleStationCol>,
                           IPopUpMenuImpl<PersistentScaleStationCol>,
                           IScaleStationColImpl<PersistentScaleStationCol>)

    ScaleStationCol();

    // The last release saves a pending change and leaves the store's cache, while the object
    // is still whole: every shell runs this, the aggregated one too.
    void FinalRelease();

    CLSID GetObjectCLSID() override { return CLSID_ScaleStationCol; }

    PersistentScaleStationCol m_impl;
};
