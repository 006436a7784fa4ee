// Creators: how a class factory makes an instance. Each returns an HRESULT and lets no C++
// exception out (a failed construction gives AtlCreationFailure's code).
#pragma once

#include "CComObject.h"

template <class T1>
class CComCreator {
public:
    // pv: the outer IUnknown for aggregated objects (or, for class objects, their creator).
    static HRESULT WINAPI CreateInstance(void* pv, REFIID riid, LPVOID* ppv)
    {
        if (!ppv)
            return E_POINTER;
        *ppv = NULL;
        T1* p = NULL;
        try {
            p = new T1(pv);
        } catch (...) {
            return AtlCreationFailure();
        }
        p->SetVoid(pv);
        // Held at 1, so that the step may take and drop references to itself.
        p->InternalAddRef();
        HRESULT hr;
        try {
            hr = p->FinalConstruct();
        } catch (...) {
            hr = AtlCreationFailure();
        }
        p->InternalRelease();
        if (hr == S_OK)
            hr = p->QueryInterface(riid, ppv);
        if (hr != S_OK)
            delete p;
        return hr;
    }
};

// T1 without an outer object, T2 with one.
template <class T1, class T2>
class CComCreator2 {
public:
    static HRESULT WINAPI CreateInstance(void* pv, REFIID riid, LPVOID* ppv)
    {
        return pv == NULL ? T1::CreateInstance(NULL, riid, ppv)
                          : T2::CreateInstance(pv, riid, ppv);
    }
};

template <HRESULT hr>
class CComFailCreator {
public:
    static HRESULT WINAPI CreateInstance(void*, REFIID, LPVOID* ppv)
    {
        if (ppv)
            *ppv = NULL;
        return hr;
    }
};

#define DECLARE_AGGREGATABLE(x)                                                      \
public:                                                                              \
    typedef CComCreator2<CComCreator<CComObject<x>>, CComCreator<CComAggObject<x>>> \
        _CreatorClass;
#define DECLARE_NOT_AGGREGATABLE(x)                                                  \
public:                                                                              \
    typedef CComCreator2<CComCreator<CComObject<x>>,                                 \
                         CComFailCreator<CLASS_E_NOAGGREGATION>>                     \
        _CreatorClass;
#define DECLARE_ONLY_AGGREGATABLE(x)                                                 \
public:                                                                              \
    typedef CComCreator2<CComFailCreator<E_FAIL>, CComCreator<CComAggObject<x>>>     \
        _CreatorClass;
#define DECLARE_POLY_AGGREGATABLE(x) \
public:                              \
    typedef CComCreator<CComPolyObject<x>> _CreatorClass;
