// The most-derived wrappers that give a COM class its IUnknown. Which one wraps a class
// decides how it lives:
//   CComObject           a stand-alone object; locks the module for its lifetime
//   CComContainedObject  the class inside an outer object: IUnknown goes to the outer one
//   CComAggObject        an aggregated object: its own IUnknown is the non-delegating one
//   CComPolyObject       either of the last two, chosen when created
//   CComObjectCached     a class object kept in the object map: locks the module only
//                        while someone besides the map holds it
//   CComObjectGlobal     an instance that lives as long as its owner (the singleton class
//                        object): AddRef and Release lock and unlock the module instead
#pragma once

#include "CComObjectRoot.h"

#include <comdef.h>
#include <new>

// The result of a creation that ended in the exception being handled: E_OUTOFMEMORY for a
// failed allocation only, a COM error's own code, E_FAIL for anything else.
inline HRESULT AtlCreationFailure() noexcept
{
    try {
        throw;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (const _com_error& e) {
        return FAILED(e.Error()) ? e.Error() : E_FAIL;
    } catch (...) {
        return E_FAIL;
    }
}

template <class Base>
class CComObject final : public Base {
public:
    typedef Base _BaseClass;

    CComObject(void* = NULL) { _Module.Lock(); }
    // Held at 1 so that references taken during FinalRelease cannot delete it twice.
    ~CComObject()
    {
        this->m_dwRef = 1L;
        this->FinalRelease();
        _Module.Unlock();
    }

    STDMETHOD_(ULONG, AddRef)() { return this->InternalAddRef(); }
    // A class may hide InternalRelease with its own; this calls it.
    STDMETHOD_(ULONG, Release)()
    {
        ULONG l = this->InternalRelease();
        if (l == 0)
            delete this;
        return l;
    }
    STDMETHOD(QueryInterface)(REFIID iid, void** ppvObject)
    {
        return this->_InternalQueryInterface(iid, ppvObject);
    }
    template <class Q>
    HRESULT STDMETHODCALLTYPE QueryInterface(Q** pp)
    {
        return QueryInterface(__uuidof(Q), reinterpret_cast<void**>(pp));
    }

    // The object comes back with a count of 0: the caller takes the first reference.
    static HRESULT WINAPI CreateInstance(CComObject<Base>** pp);
};

template <class Base>
HRESULT WINAPI CComObject<Base>::CreateInstance(CComObject<Base>** pp)
{
    if (!pp)
        return E_POINTER;
    *pp = NULL;
    CComObject<Base>* p = NULL;
    try {
        p = new CComObject<Base>();
    } catch (...) {
        return AtlCreationFailure();
    }
    HRESULT hr;
    p->SetVoid(NULL);
    p->InternalAddRef();
    try {
        hr = p->FinalConstruct();
    } catch (...) {
        hr = AtlCreationFailure();
    }
    p->InternalRelease();
    if (hr != S_OK) {
        delete p;
        return hr;
    }
    *pp = p;
    return S_OK;
}

template <class Base>
class CComContainedObject : public Base {
public:
    typedef Base _BaseClass;

    CComContainedObject(void* pv) { this->m_pOuterUnknown = static_cast<IUnknown*>(pv); }

    STDMETHOD_(ULONG, AddRef)() { return this->OuterAddRef(); }
    STDMETHOD_(ULONG, Release)() { return this->OuterRelease(); }
    STDMETHOD(QueryInterface)(REFIID iid, void** ppvObject)
    {
        return this->OuterQueryInterface(iid, ppvObject);
    }
    IUnknown* GetControllingUnknown() { return this->m_pOuterUnknown; }
};

// The outer shell of an object that may be aggregated: it owns the inner object's lifetime
// and answers the non-delegating IUnknown. The aggregated and the "poly" kinds below differ
// only in whose IUnknown the inner object delegates to.
template <class contained, class Derived>
class CComOwningObject
    : public IUnknown,
      public CComObjectRootEx<typename contained::_ThreadModel::ThreadModelNoCS> {
public:
    typedef contained _BaseClass;

    void SetVoid(void* pv) { m_contained.SetVoid(pv); }
    HRESULT FinalConstruct() { return m_contained.FinalConstruct(); }
    void FinalRelease() { m_contained.FinalRelease(); }

    STDMETHOD_(ULONG, AddRef)() { return this->InternalAddRef(); }
    STDMETHOD_(ULONG, Release)()
    {
        ULONG l = this->InternalRelease();
        if (l == 0)
            delete static_cast<Derived*>(this);
        return l;
    }
    // Only here is IUnknown the inner object's own.
    STDMETHOD(QueryInterface)(REFIID iid, void** ppvObject)
    {
        if (!ppvObject)
            return E_POINTER;
        *ppvObject = NULL;
        if (InlineIsEqualUnknown(iid)) {
            *ppvObject = static_cast<IUnknown*>(this);
            AddRef();
            return S_OK;
        }
        return m_contained._InternalQueryInterface(iid, ppvObject);
    }

    CComContainedObject<contained> m_contained;

protected:
    // With selfWhenAlone, an object created without an outer object is its own outer one.
    CComOwningObject(void* outer, bool selfWhenAlone)
        : m_contained(outer || !selfWhenAlone ? outer : static_cast<IUnknown*>(this))
    {
        _Module.Lock();
    }
    ~CComOwningObject()
    {
        this->m_dwRef = 1L;
        FinalRelease();
        _Module.Unlock();
    }
};

template <class contained>
class CComAggObject final : public CComOwningObject<contained, CComAggObject<contained>> {
public:
    CComAggObject(void* pv) : CComOwningObject<contained, CComAggObject<contained>>(pv, false) {}
};

template <class contained>
class CComPolyObject final : public CComOwningObject<contained, CComPolyObject<contained>> {
public:
    CComPolyObject(void* pv) : CComOwningObject<contained, CComPolyObject<contained>>(pv, true) {}
};

template <class Base>
class CComObjectCached : public Base {
public:
    typedef Base _BaseClass;

    CComObjectCached(void* = NULL) {}
    ~CComObjectCached()
    {
        this->m_dwRef = 1L;
        this->FinalRelease();
    }

    // The map's own reference is the first; every further one keeps the module loaded.
    STDMETHOD_(ULONG, AddRef)()
    {
        m_csCached.Lock();
        ULONG l = this->InternalAddRef();
        if (l == 2)
            _Module.Lock();
        m_csCached.Unlock();
        return l;
    }
    STDMETHOD_(ULONG, Release)()
    {
        m_csCached.Lock();
        ULONG l = this->InternalRelease();
        m_csCached.Unlock();
        if (l == 0)
            delete this;
        else if (l == 1)
            _Module.Unlock();
        return l;
    }
    STDMETHOD(QueryInterface)(REFIID iid, void** ppvObject)
    {
        return this->_InternalQueryInterface(iid, ppvObject);
    }

private:
    CComGlobalsThreadModel::AutoCriticalSection m_csCached;
};

template <class Base>
class CComObjectGlobal : public Base {
public:
    typedef Base _BaseClass;

    // The final construction step runs here; its result is kept for the creation requests.
    // An exception leaves the constructor, so that no half-built instance remains.
    CComObjectGlobal(void* = NULL) : m_hResFinalConstruct(S_OK)
    {
        m_hResFinalConstruct = this->FinalConstruct();
    }
    ~CComObjectGlobal() { this->FinalRelease(); }

    STDMETHOD_(ULONG, AddRef)() { return static_cast<ULONG>(_Module.Lock()); }
    STDMETHOD_(ULONG, Release)() { return static_cast<ULONG>(_Module.Unlock()); }
    STDMETHOD(QueryInterface)(REFIID iid, void** ppvObject)
    {
        return this->_InternalQueryInterface(iid, ppvObject);
    }

    HRESULT m_hResFinalConstruct;
};
