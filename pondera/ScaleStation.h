// The COM object of one scale station: a menu command with its scale's port and bit rate.
// Every method is answered by the embedded PersistentScaleStation; late-bound calls go
// through one merged dispatcher for all five dual interfaces.
#pragma once
#include "IComponentImpl.h"
#include "IMenuCommandImpl.h"
#include "IPersistentObjectImpl.h"
#include "IPersistentStateImpl.h"
#include "IScaleStationImpl.h"
#include "MultiInterfaceDispatch.h"
#include "PersistentScaleStation.h"
#include "PonderaResource.h"

class ATL_NO_VTABLE ScaleStation
    : public CComObjectRootEx<CComSingleThreadModel>,
      public CComCoClass<ScaleStation, &CLSID_ScaleStation>,
      public ISupportErrorInfoImpl<&GUID_NULL, &IID__IPersistentState, &IID__IPersistentObject,
                                   &IID__IComponent, &IID__IMenuCommand, &IID_IScaleStation>,
      public IPersistentStateImpl<PersistentScaleStation>,
      public IPersistentObjectImpl<PersistentScaleStation>,
      public IComponentImpl<PersistentScaleStation>,
      public IMenuCommandImpl<PersistentScaleStation>,
      public IScaleStationImpl<PersistentScaleStation>,
      public Handler {
public:
    DECLARE_REGISTRY_RESOURCEID(IDR_SCALESTATION)

    BEGIN_COM_MAP(ScaleStation)
        COM_INTERFACE_ENTRY(ISupportErrorInfo)
        COM_INTERFACE_ENTRY(_IPersistentState)
        COM_INTERFACE_ENTRY(_IPersistentObject)
        COM_INTERFACE_ENTRY(_IComponent)
        COM_INTERFACE_ENTRY(_IMenuCommand)
        COM_INTERFACE_ENTRY(IScaleStation)
        COM_INTERFACE_ENTRY2(IDispatch, IScaleStation)
    END_COM_MAP()

    // Late binding: the tag of a dispatch id names its interface, in this order.
    DECLARE_MULTI_DISPATCH(IPersistentObjectImpl<PersistentScaleStation>,
                           IPersistentStateImpl<PersistentScaleStation>,
                           IComponentImpl<PersistentScaleStation>,
                           IMenuCommandImpl<PersistentScaleStation>,
                           IScaleStationImpl<PersistentScaleStation>)

    ScaleStation();

    // The last release saves a pending change and leaves the store's cache, while the object
    // is still whole: every shell runs this, the aggregated one too.
    void FinalRelease();

    CLSID GetObjectCLSID() override { return CLSID_ScaleStation; }

    PersistentScaleStation m_impl;
};
