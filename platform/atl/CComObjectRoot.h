// The root of every COM class: its reference count (or, when aggregated, its outer object)
// and the COM map from which QueryInterface answers.
#pragma once

#include "CComModule.h"

typedef HRESULT (WINAPI _ATL_CREATORARGFUNC)(void* pv, REFIID riid, LPVOID* ppv, DWORD_PTR dw);

// piid answered by the part at offset dw, or by pFunc when it is not _ATL_SIMPLEMAPENTRY.
struct _ATL_INTMAP_ENTRY {
    const IID* piid;
    DWORD_PTR dw;
    _ATL_CREATORARGFUNC* pFunc;
};

#define _ATL_SIMPLEMAPENTRY ((_ATL_CREATORARGFUNC*)1)

#ifndef ATL_NO_VTABLE
#define ATL_NO_VTABLE
#endif

// Offsets of base-class parts inside a class, measured on a non-null dummy address because
// casts of a null pointer stay null.
#define _ATL_PACKING 8
#define offsetofclass(base, derived) \
    ((DWORD_PTR)(static_cast<base*>((derived*)_ATL_PACKING)) - _ATL_PACKING)
#define offsetofclass2(base, mid, derived) \
    ((DWORD_PTR)(static_cast<base*>(static_cast<mid*>((derived*)_ATL_PACKING))) - _ATL_PACKING)

inline bool InlineIsEqualUnknown(REFGUID rguid)
{
    return InlineIsEqualGUID(rguid, IID_IUnknown) != 0;
}

class CComObjectRootBase {
public:
    CComObjectRootBase() : m_dwRef(0) {}

    // Hooks a class may hide with its own: run once after construction (failure destroys the
    // object) and once before destruction.
    HRESULT FinalConstruct() { return S_OK; }
    void FinalRelease() {}
    static void WINAPI ObjectMain(bool /*bStarting*/) {}
    void SetVoid(void*) {}

    // The first entry of the map is the object's identity.
    static HRESULT WINAPI InternalQueryInterface(void* pThis, const _ATL_INTMAP_ENTRY* pEntries,
                                                 REFIID iid, void** ppvObject)
    {
        if (!ppvObject)
            return E_POINTER;
        *ppvObject = NULL;
        if (InlineIsEqualUnknown(iid)) {
            IUnknown* pUnk = reinterpret_cast<IUnknown*>(reinterpret_cast<DWORD_PTR>(pThis) +
                                                         pEntries->dw);
            pUnk->AddRef();
            *ppvObject = pUnk;
            return S_OK;
        }
        for (; pEntries->pFunc; ++pEntries) {
            bool blind = pEntries->piid == NULL;
            if (!blind && !InlineIsEqualGUID(*pEntries->piid, iid))
                continue;
            if (pEntries->pFunc == _ATL_SIMPLEMAPENTRY) {
                IUnknown* pUnk = reinterpret_cast<IUnknown*>(
                    reinterpret_cast<DWORD_PTR>(pThis) + pEntries->dw);
                pUnk->AddRef();
                *ppvObject = pUnk;
                return S_OK;
            }
            HRESULT hr = pEntries->pFunc(pThis, iid, ppvObject, pEntries->dw);
            if (hr == S_OK || (!blind && FAILED(hr)))
                return hr;
        }
        return E_NOINTERFACE;
    }

    // Used when the object is a part of an outer object.
    ULONG OuterAddRef() { return m_pOuterUnknown->AddRef(); }
    ULONG OuterRelease() { return m_pOuterUnknown->Release(); }
    HRESULT OuterQueryInterface(REFIID iid, void** ppvObject)
    {
        return m_pOuterUnknown->QueryInterface(iid, ppvObject);
    }

    union {
        long m_dwRef;
        IUnknown* m_pOuterUnknown;
    };
};

template <class ThreadModel>
class CComObjectRootEx : public CComObjectRootBase {
public:
    typedef ThreadModel _ThreadModel;
    typedef typename ThreadModel::AutoCriticalSection _CritSec;

    ULONG InternalAddRef() { return _ThreadModel::Increment(&m_dwRef); }
    ULONG InternalRelease() { return _ThreadModel::Decrement(&m_dwRef); }
    void Lock() { m_critsec.Lock(); }
    void Unlock() { m_critsec.Unlock(); }

private:
    _CritSec m_critsec;
};

typedef CComObjectRootEx<CComObjectThreadModel> CComObjectRoot;

// The final construction step always runs with the count held at 1, so that a reference
// taken and dropped inside it cannot destroy the object; this is kept for classes that say so.
#define DECLARE_PROTECT_FINAL_CONSTRUCT()

// QueryInterface answers the entries in order; the first one is the identity IUnknown and
// must be a plain entry.
#define BEGIN_COM_MAP(x)                                                                   \
public:                                                                                    \
    typedef x _ComMapClass;                                                                \
    IUnknown* _GetRawUnknown()                                                             \
    {                                                                                      \
        return reinterpret_cast<IUnknown*>(reinterpret_cast<DWORD_PTR>(this) +             \
                                           _GetEntries()->dw);                             \
    }                                                                                      \
    IUnknown* GetUnknown() { return _GetRawUnknown(); }                                    \
    HRESULT _InternalQueryInterface(REFIID iid, void** ppvObject)                          \
    {                                                                                      \
        return InternalQueryInterface(this, _GetEntries(), iid, ppvObject);                \
    }                                                                                      \
    static const _ATL_INTMAP_ENTRY* WINAPI _GetEntries()                                   \
    {                                                                                      \
        static const _ATL_INTMAP_ENTRY _entries[] = {
#define COM_INTERFACE_ENTRY(x) \
    {&__uuidof(x), offsetofclass(x, _ComMapClass), _ATL_SIMPLEMAPENTRY},
#define COM_INTERFACE_ENTRY_IID(iid, x) {&iid, offsetofclass(x, _ComMapClass), _ATL_SIMPLEMAPENTRY},
// x reached through the base part x2 (for an x that several parts derive from).
#define COM_INTERFACE_ENTRY2(x, x2) \
    {&__uuidof(x), offsetofclass2(x, x2, _ComMapClass), _ATL_SIMPLEMAPENTRY},
#define COM_INTERFACE_ENTRY2_IID(iid, x, x2) \
    {&iid, offsetofclass2(x, x2, _ComMapClass), _ATL_SIMPLEMAPENTRY},
#define END_COM_MAP()                                            \
    {NULL, 0, NULL}                                              \
    }                                                            \
    ;                                                            \
    return _entries;                                             \
    }                                                            \
    virtual ULONG STDMETHODCALLTYPE AddRef() = 0;                \
    virtual ULONG STDMETHODCALLTYPE Release() = 0;               \
    STDMETHOD(QueryInterface)(REFIID, void**) = 0;
