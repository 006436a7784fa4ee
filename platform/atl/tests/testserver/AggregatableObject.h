// AggregatableObject: one dual interface, creatable alone or inside an outer object.
#pragma once

#include "TestParts.h"
#include "TestServerResource.h"

class ATL_NO_VTABLE CAggregatableObject
    : public CComObjectRootEx<CComSingleThreadModel>,
      public CComCoClass<CAggregatableObject, &CLSID_AggregatableObject>,
      public SecondPart {
public:
    DECLARE_REGISTRY_RESOURCEID(IDR_AGGREGATABLEOBJECT)
    DECLARE_AGGREGATABLE(CAggregatableObject)

    BEGIN_COM_MAP(CAggregatableObject)
        COM_INTERFACE_ENTRY(ITestSecond)
        COM_INTERFACE_ENTRY(IDispatch)
    END_COM_MAP()
};
