// Class objects. The standard one creates a new instance per request through the class's
// creator; the singleton one holds the class's only instance inside itself and hands it out
// on every request.
#pragma once

#include "CComCreator.h"

class CComClassFactory : public IClassFactory, public CComObjectRootEx<CComGlobalsThreadModel> {
public:
    BEGIN_COM_MAP(CComClassFactory)
        COM_INTERFACE_ENTRY(IClassFactory)
    END_COM_MAP()

    CComClassFactory() : m_pfnCreateInstance(NULL) {}
    virtual ~CComClassFactory() {}

    // An outer object may ask only for IUnknown, the one interface through which it can
    // control the inner object's lifetime.
    STDMETHOD(CreateInstance)(LPUNKNOWN pUnkOuter, REFIID riid, void** ppvObj)
    {
        if (!ppvObj)
            return E_POINTER;
        *ppvObj = NULL;
        if (pUnkOuter && !InlineIsEqualUnknown(riid))
            return CLASS_E_NOAGGREGATION;
        if (!m_pfnCreateInstance)
            return E_UNEXPECTED;
        return m_pfnCreateInstance(pUnkOuter, riid, ppvObj);
    }
    STDMETHOD(LockServer)(BOOL fLock)
    {
        if (fLock)
            _Module.Lock();
        else
            _Module.Unlock();
        return S_OK;
    }

    // The class's creator, handed over by the object map.
    void SetVoid(void* pv) { m_pfnCreateInstance = reinterpret_cast<_ATL_CREATORFUNC*>(pv); }

    _ATL_CREATORFUNC* m_pfnCreateInstance;
};

template <class T>
class CComClassFactorySingleton : public CComClassFactory {
public:
    // The class object is going: cut the instance off from remote clients first.
    void FinalRelease() { CoDisconnectObject(m_Obj.GetUnknown(), 0); }

    STDMETHOD(CreateInstance)(LPUNKNOWN pUnkOuter, REFIID riid, void** ppvObj)
    {
        if (!ppvObj)
            return E_POINTER;
        *ppvObj = NULL;
        if (pUnkOuter)
            return CLASS_E_NOAGGREGATION;
        if (m_Obj.m_hResFinalConstruct != S_OK)
            return m_Obj.m_hResFinalConstruct;
        return m_Obj.QueryInterface(riid, ppvObj);
    }

    CComObjectGlobal<T> m_Obj;
};

#define DECLARE_CLASSFACTORY_EX(cf) \
public:                             \
    typedef CComCreator<CComObjectCached<cf>> _ClassFactoryCreatorClass;
#define DECLARE_CLASSFACTORY() DECLARE_CLASSFACTORY_EX(CComClassFactory)
#define DECLARE_CLASSFACTORY_SINGLETON(obj) DECLARE_CLASSFACTORY_EX(CComClassFactorySingleton<obj>)
