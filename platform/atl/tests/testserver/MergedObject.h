// MergedObject: three dual interfaces, the first from the host stand-in's library, behind
// the merged dispatcher (tag order: host, second, third; the third is the default).
#pragma once

#include "TestParts.h"
#include "TestServerResource.h"

#include <MultiInterfaceDispatch.h>

class ATL_NO_VTABLE CMergedObject
    : public CComObjectRootEx<CComSingleThreadModel>,
      public CComCoClass<CMergedObject, &CLSID_MergedObject>,
      public ISupportErrorInfoImpl<&IID_ITestHost, &IID_ITestSecond, &IID_ITestThird>,
      public HostPart,
      public SecondPart,
      public ThirdPart {
public:
    DECLARE_REGISTRY_RESOURCEID(IDR_MERGEDOBJECT)

    BEGIN_COM_MAP(CMergedObject)
        COM_INTERFACE_ENTRY(ISupportErrorInfo)
        COM_INTERFACE_ENTRY(ITestHost)
        COM_INTERFACE_ENTRY(ITestSecond)
        COM_INTERFACE_ENTRY(ITestThird)
        COM_INTERFACE_ENTRY2(IDispatch, ITestThird)
    END_COM_MAP()

    DECLARE_MULTI_DISPATCH(HostPart, SecondPart, ThirdPart)
};
