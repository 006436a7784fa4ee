// Interface smart pointers: CComPtr holds one reference; CComQIPtr also queries for its
// interface when given a pointer to another.
#pragma once

#include <windows.h>
#include <objbase.h>
#include <memory>

// Ties a COM reference to the lifetime of a C++ object. CComPtr keeps one raw pointer: copying and
// assigning from a raw pointer add a reference, moving and Attach take over an existing one, and
// the destructor gives it back. CComQIPtr stores nothing more; its overloads decide by argument
// type whether to add a reference or to query, and Attach takes in the result of an assignment
// that queried. Replaced pointers are released last, after the member has its new value.
template <class T>
class CComPtr {
public:
    typedef T _PtrClass;

    CComPtr() : p(NULL) {}
    CComPtr(T* lp) : p(lp) { if (p) p->AddRef(); }
    CComPtr(const CComPtr<T>& lp) : p(lp.p) { if (p) p->AddRef(); }
    CComPtr(CComPtr<T>&& lp) : p(lp.p) { lp.p = NULL; }
    ~CComPtr() { if (p) p->Release(); }

    // The member is emptied before the call, so code that runs during the object's destruction and
    // comes back here finds NULL and cannot release twice.
    void Release()
    {
        T* old = p;
        p = NULL;
        if (old)
            old->Release();
    }
    // Lends the pointer without adding a reference; it stays valid only while some reference is
    // held.
    operator T*() const { return p; }
    T& operator*() const { return *p; }
    // For out-parameters: whatever the pointer held is released first.
    T** operator&()
    {
        Release();
        return &p;
    }
    T* operator->() const { return p; }
    bool operator!() const { return p == NULL; }
    bool operator==(T* pT) const { return p == pT; }
    bool operator!=(T* pT) const { return p != pT; }

    // The new reference is taken before the old one is dropped: assigning the pointer already held
    // moves a count of 1 to 2 and back to 1, never through 0.
    T* operator=(T* lp)
    {
        if (lp)
            lp->AddRef();
        T* old = p;
        p = lp;
        if (old)
            old->Release();
        return p;
    }
    T* operator=(const CComPtr<T>& lp) { return *this = lp.p; }
    T* operator=(CComPtr<T>&& lp)
    {
        // Plain &lp would call the overloaded operator&, which releases what lp holds and yields a
        // T**.
        if (this != std::addressof(lp)) {
            T* old = p;
            p = lp.p;
            lp.p = NULL;
            if (old)
                old->Release();
        }
        return p;
    }

    // Adds no reference: the caller's own one passes to this object and must not be released by
    // the caller.
    void Attach(T* p2)
    {
        T* old = p;
        p = p2;
        if (old)
            old->Release();
    }
    // The count stays as it is; the caller now owes the Release.
    T* Detach()
    {
        T* pt = p;
        p = NULL;
        return pt;
    }
    HRESULT CopyTo(T** ppT) const
    {
        if (!ppT)
            return E_POINTER;
        *ppT = p;
        if (p)
            p->AddRef();
        return S_OK;
    }
    template <class Q>
    HRESULT QueryInterface(Q** pp) const
    {
        if (!pp)
            return E_POINTER;
        *pp = NULL;
        if (!p)
            return E_POINTER;
        return p->QueryInterface(__uuidof(Q), reinterpret_cast<void**>(pp));
    }
    // Same COM object: compares identities.
    bool IsEqualObject(IUnknown* pOther) const
    {
        if (!p && !pOther)
            return true;
        if (!p || !pOther)
            return false;
        // Interfaces of one object may have different addresses, so both sides are asked for
        // IUnknown, which COM requires to be the same pointer each time. Two failed queries leave
        // a and b NULL and count as unequal.
        IUnknown* a = NULL;
        IUnknown* b = NULL;
        p->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&a));
        pOther->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&b));
        bool same = a && a == b;
        if (a)
            a->Release();
        if (b)
            b->Release();
        return same;
    }
    HRESULT CoCreateInstance(REFCLSID rclsid, LPUNKNOWN pUnkOuter = NULL,
                             DWORD dwClsContext = CLSCTX_ALL)
    {
        // The raw member is overwritten through &p below, so its old reference must go first. It
        // is gone even when creation fails.
        Release();
        return ::CoCreateInstance(rclsid, pUnkOuter, dwClsContext, __uuidof(T),
                                  reinterpret_cast<void**>(&p));
    }
    HRESULT CoCreateInstance(LPCOLESTR szProgID, LPUNKNOWN pUnkOuter = NULL,
                             DWORD dwClsContext = CLSCTX_ALL)
    {
        CLSID clsid;
        HRESULT hr = CLSIDFromProgID(szProgID, &clsid);
        // An unknown ProgID returns before anything is released, so the pointer held so far
        // survives that failure.
        return SUCCEEDED(hr) ? CoCreateInstance(clsid, pUnkOuter, dwClsContext) : hr;
    }

    T* p;
};

template <class T, const IID* piid = &__uuidof(T)>
class CComQIPtr : public CComPtr<T> {
public:
    CComQIPtr() {}
    CComQIPtr(T* lp) : CComPtr<T>(lp) {}
    CComQIPtr(const CComQIPtr<T, piid>& lp) : CComPtr<T>(lp.p) {}
    // Any interface pointer that does not convert to T* lands here. The reference returned by the
    // query is the one held, so there is no further AddRef.
    CComQIPtr(IUnknown* lp)
    {
        if (lp)
            lp->QueryInterface(*piid, reinterpret_cast<void**>(&this->p));
    }
    T* operator=(T* lp) { return CComPtr<T>::operator=(lp); }
    T* operator=(const CComQIPtr<T, piid>& lp) { return CComPtr<T>::operator=(lp.p); }
    T* operator=(IUnknown* lp)
    {
        // The query runs before the old pointer is released, since that pointer may be all that
        // keeps lp alive. A NULL lp or a failed query empties this object.
        T* found = NULL;
        if (lp)
            lp->QueryInterface(*piid, reinterpret_cast<void**>(&found));
        this->Attach(found);
        return this->p;
    }
};

// Given any interface, holds the object's identity.
template <>
class CComQIPtr<IUnknown, &__uuidof(IUnknown)> : public CComPtr<IUnknown> {
public:
    CComQIPtr() {}
    // With T being IUnknown, the general template's T* and IUnknown* overloads would have the same
    // signature, hence this specialization. Even an IUnknown* is queried, because it may point at
    // some other interface of the object.
    CComQIPtr(IUnknown* lp)
    {
        if (lp)
            lp->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&p));
    }
    CComQIPtr(const CComQIPtr<IUnknown, &__uuidof(IUnknown)>& lp) : CComPtr<IUnknown>(lp.p) {}
    IUnknown* operator=(IUnknown* lp)
    {
        IUnknown* found = NULL;
        if (lp)
            lp->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&found));
        Attach(found);
        return p;
    }
    IUnknown* operator=(const CComQIPtr<IUnknown, &__uuidof(IUnknown)>& lp)
    {
        return CComPtr<IUnknown>::operator=(lp.p);
    }
};
