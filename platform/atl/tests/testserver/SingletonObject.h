// SingletonObject: one instance per process, held by its class object; Shared counts the
// calls, so that two clients can see that they share it.
#pragma once

#include "TestParts.h"
#include "TestServerResource.h"

class ATL_NO_VTABLE CSingletonObject
    : public CComObjectRootEx<CComSingleThreadModel>,
      public CComCoClass<CSingletonObject, &CLSID_SingletonObject>,
      public IDispatchImpl<ITestThird, &IID_ITestThird, &LIBID_ATLTESTSERVERLib> {
public:
    DECLARE_REGISTRY_RESOURCEID(IDR_SINGLETONOBJECT)
    DECLARE_CLASSFACTORY_SINGLETON(CSingletonObject)

    BEGIN_COM_MAP(CSingletonObject)
        COM_INTERFACE_ENTRY(ITestThird)
        COM_INTERFACE_ENTRY(IDispatch)
    END_COM_MAP()

    STDMETHOD(Shared)(long* which)
    {
        if (!which)
            return E_POINTER;
        *which = ++m_calls;
        return S_OK;
    }
    STDMETHOD(Describe)(BSTR* text)
    {
        if (!text)
            return E_POINTER;
        *text = SysAllocString(L"singleton");
        return *text ? S_OK : E_OUTOFMEMORY;
    }

private:
    long m_calls = 0;
};
