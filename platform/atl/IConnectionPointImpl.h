// One connection point of an object, a base class of the object itself. Advise asks the sink
// for the connection's interface and keeps that pointer, so that events are called through
// the sink's own table for that interface: a late-bound Invoke on whatever IDispatch the sink
// hands out may reach another of its interfaces when the sink merges several duals.
//
// The part's first three table slots are QueryInterface, AddRef and Release under another
// name for QueryInterface (see _ICPLocator), so that the object's own IUnknown overrides only
// AddRef and Release: the part counts on the object but answers QueryInterface as the
// separate connection point object it is to its clients.
#pragma once

#include "AtlCopyPolicies.h"
#include "CComEnum.h"
#include "CComPtr.h"

#include <oaidl.h>
#include <ocidl.h>
#include <olectl.h>
#include <vector>

// Slots laid out as IUnknown's; one per connection interface, which the connection point
// map uses to find the part.
template <const IID* piid>
class ATL_NO_VTABLE _ICPLocator {
public:
    STDMETHOD(_LocCPQueryInterface)(REFIID riid, void** ppvObject) = 0;
    virtual ULONG STDMETHODCALLTYPE AddRef() = 0;
    virtual ULONG STDMETHODCALLTYPE Release() = 0;
};

typedef CComEnum<IEnumConnections, &IID_IEnumConnections, CONNECTDATA, _Copy<CONNECTDATA>>
    CComEnumConnections;

template <class T, const IID* piid>
class ATL_NO_VTABLE IConnectionPointImpl : public _ICPLocator<piid> {
public:
    ~IConnectionPointImpl()
    {
        for (const Connection& c : m_connections)
            c.sink->Release();
    }

    // The slots below follow IConnectionPoint's order after its IUnknown part; nothing else
    // virtual may be declared here.
    STDMETHOD(GetConnectionInterface)(IID* piid2)
    {
        if (!piid2)
            return E_POINTER;
        *piid2 = *piid;
        return S_OK;
    }
    STDMETHOD(GetConnectionPointContainer)(IConnectionPointContainer** ppCPC)
    {
        if (!ppCPC)
            return E_POINTER;
        *ppCPC = NULL;
        return static_cast<T*>(this)->GetUnknown()->QueryInterface(
            IID_IConnectionPointContainer, reinterpret_cast<void**>(ppCPC));
    }
    STDMETHOD(Advise)(IUnknown* pUnkSink, DWORD* pdwCookie)
    {
        if (!pdwCookie)
            return E_POINTER;
        *pdwCookie = 0;
        if (!pUnkSink)
            return E_POINTER;
        IUnknown* sink = NULL;
        if (FAILED(pUnkSink->QueryInterface(*piid, reinterpret_cast<void**>(&sink))) || !sink)
            return CONNECT_E_CANNOTCONNECT;
        DWORD cookie = NextCookie();
        try {
            m_connections.push_back(Connection{cookie, sink});
        } catch (...) {
            sink->Release();
            return E_OUTOFMEMORY;
        }
        *pdwCookie = cookie;
        return S_OK;
    }
    // An unknown or already ended cookie touches no other connection.
    STDMETHOD(Unadvise)(DWORD dwCookie)
    {
        for (size_t i = 0; i < m_connections.size(); ++i) {
            if (m_connections[i].cookie != dwCookie)
                continue;
            IUnknown* sink = m_connections[i].sink;
            m_connections.erase(m_connections.begin() + i);
            sink->Release();  // last: the sink may call back in
            return S_OK;
        }
        return CONNECT_E_NOCONNECTION;
    }
    STDMETHOD(EnumConnections)(IEnumConnections** ppEnum)
    {
        if (!ppEnum)
            return E_POINTER;
        *ppEnum = NULL;
        std::vector<CONNECTDATA> data;
        try {
            for (const Connection& c : m_connections)
                data.push_back(CONNECTDATA{c.sink, c.cookie});
        } catch (...) {
            return E_OUTOFMEMORY;
        }
        const CONNECTDATA* first = data.empty() ? NULL : &data[0];
        return CComEnumConnections::Create(first, first + data.size(), ppEnum);
    }

    // Answers only as the connection point: its identity is its own, not the object's.
    STDMETHOD(_LocCPQueryInterface)(REFIID riid, void** ppvObject)
    {
        if (!ppvObject)
            return E_POINTER;
        *ppvObject = NULL;
        if (InlineIsEqualUnknown(riid) || InlineIsEqualGUID(riid, IID_IConnectionPoint)) {
            *ppvObject = this;
            this->AddRef();
            return S_OK;
        }
        return E_NOINTERFACE;
    }

    // Calls fire(I*) for every sink, I being the interface *piid names. Sinks are taken from
    // a copy of the list and held during their call, and one unadvised meanwhile is skipped,
    // so a sink may unadvise itself or others, or drop the last reference to this object,
    // from inside its call. Every sink is called; the first failure is the result.
    template <class I, class Fire>
    HRESULT FireVtable(Fire fire)
    {
        if (!InlineIsEqualGUID(__uuidof(I), *piid))
            return E_NOINTERFACE;
        return ForEachSink([&](IUnknown* sink) { return fire(static_cast<I*>(sink)); });
    }

    // For dispinterface sources: Invoke(dispid) on each sink's pointer for *piid, which is
    // that dispinterface's IDispatch. args are in the event's parameter order.
    HRESULT FireDispatch(DISPID dispid, const VARIANT* args = NULL, UINT count = 0)
    {
        std::vector<VARIANT> reversed;
        try {
            reversed.resize(count);
        } catch (...) {
            return E_OUTOFMEMORY;
        }
        for (UINT i = 0; i < count; ++i)
            reversed[i] = args[count - 1 - i];  // shallow: the callee only reads them
        DISPPARAMS params = {count ? &reversed[0] : NULL, NULL, count, 0};
        return ForEachSink([&](IUnknown* sink) {
            return static_cast<IDispatch*>(sink)->Invoke(dispid, IID_NULL, LOCALE_USER_DEFAULT,
                                                         DISPATCH_METHOD, &params, NULL, NULL,
                                                         NULL);
        });
    }

    size_t GetConnectionCount() const { return m_connections.size(); }

private:
    struct Connection {
        DWORD cookie;
        IUnknown* sink;  // the sink's pointer for *piid, one reference
    };

    // Cookies are never 0 and never reused while the counter has not come round, so a stale
    // cookie cannot end a later connection.
    DWORD NextCookie()
    {
        for (;;) {
            DWORD c = m_nextCookie++;
            if (c != 0 && !IsConnected(c))
                return c;
        }
    }
    bool IsConnected(DWORD cookie) const
    {
        for (const Connection& c : m_connections)
            if (c.cookie == cookie)
                return true;
        return false;
    }

    template <class Call>
    HRESULT ForEachSink(Call call)
    {
        if (m_connections.empty())
            return S_OK;
        std::vector<Connection> snapshot;
        try {
            snapshot = m_connections;
        } catch (...) {
            return E_OUTOFMEMORY;
        }
        for (const Connection& c : snapshot)
            c.sink->AddRef();
        // The object stays alive until the walk ends, whatever the sinks release.
        CComPtr<IUnknown> self(static_cast<T*>(this)->GetUnknown());
        HRESULT result = S_OK;
        for (const Connection& c : snapshot) {
            if (!IsConnected(c.cookie))
                continue;
            HRESULT hr = call(c.sink);
            if (FAILED(hr) && SUCCEEDED(result))
                result = hr;
        }
        for (const Connection& c : snapshot)
            c.sink->Release();
        return result;
    }

    std::vector<Connection> m_connections;
    DWORD m_nextCookie = 1;
};
