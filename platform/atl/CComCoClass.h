// The creatable side of a COM class: its CLSID, its class object, its creator (alone or
// aggregated by default), error reporting and registration.
#pragma once

#include "AtlReportError.h"
#include "CComClassFactory.h"

// T is the class that derives from this one. With the default CLSID_NULL, errors reported through
// Error carry no source.
template <class T, const CLSID* pclsid = &CLSID_NULL>
class CComCoClass {
public:
    // These are defaults: T can repeat such a macro, for instance DECLARE_CLASSFACTORY_SINGLETON,
    // and its own typedef then hides this one.
    DECLARE_CLASSFACTORY()
    DECLARE_AGGREGATABLE(T)

    typedef T _CoClass;

    static const CLSID& WINAPI GetObjectCLSID() { return *pclsid; }

    // With hRes left at 0 the result is DISP_E_EXCEPTION, so a method can return the call's value
    // directly as its failure code.
    static HRESULT WINAPI Error(LPCOLESTR lpszDesc, const IID& iid = GUID_NULL, HRESULT hRes = 0)
    {
        return AtlReportError(GetObjectCLSID(), lpszDesc, iid, hRes);
    }
    static HRESULT WINAPI Error(LPCSTR lpszDesc, const IID& iid = GUID_NULL, HRESULT hRes = 0)
    {
        return AtlReportError(GetObjectCLSID(), lpszDesc, iid, hRes);
    }
    // The default hInst is evaluated at each call, so it follows whatever resource instance
    // _Module holds at that moment.
    static HRESULT WINAPI Error(UINT nID, const IID& iid = GUID_NULL, HRESULT hRes = 0,
                                HINSTANCE hInst = _Module.GetResourceInstance())
    {
        return AtlReportError(GetObjectCLSID(), nID, iid, hRes, hInst);
    }

    // The interface id comes from the pointer's type, so the two cannot disagree; Q needs a uuid
    // attached. The caller owns the reference returned in *pp.
    template <class Q>
    static HRESULT CreateInstance(IUnknown* punkOuter, Q** pp)
    {
        // Naming _CreatorClass through T picks up an aggregation macro that T declares for itself.
        return T::_CreatorClass::CreateInstance(punkOuter, __uuidof(Q),
                                                reinterpret_cast<void**>(pp));
    }
    template <class Q>
    static HRESULT CreateInstance(Q** pp)
    {
        return T::_CreatorClass::CreateInstance(NULL, __uuidof(Q), reinterpret_cast<void**>(pp));
    }
};

// The class's registry script: REGISTRY resource x of the module.
#define DECLARE_REGISTRY_RESOURCEID(x)                         \
    static HRESULT WINAPI UpdateRegistry(BOOL bRegister)       \
    {                                                          \
        return _Module.UpdateRegistryFromResource(x, bRegister); \
    }
// Answers S_OK for registering and unregistering alike, without touching the registry.
#define DECLARE_NO_REGISTRY() \
    static HRESULT WINAPI UpdateRegistry(BOOL) { return S_OK; }
