// An enumerator (IEnumXxx) over its own copy of a list, taken when it is made, so that the
// list's owner may change while a client walks it. Clones share nothing with the original.
#pragma once

#include "AtlCopyPolicies.h"
#include "CComObject.h"

#include <vector>

template <class Base, const IID* piid, class T, class Copy>
class ATL_NO_VTABLE CComEnum : public CComObjectRootEx<CComSingleThreadModel>, public Base {
public:
    typedef CComEnum<Base, piid, T, Copy> _ThisEnum;

    BEGIN_COM_MAP(_ThisEnum)
        COM_INTERFACE_ENTRY_IID(*piid, Base)
    END_COM_MAP()

    ~CComEnum()
    {
        for (T& item : m_items)
            Copy::destroy(&item);
    }

    // Copies [begin, end); the enumerator starts before the first item.
    HRESULT Init(const T* begin, const T* end)
    {
        try {
            m_items.reserve(end - begin);
        } catch (...) {
            return E_OUTOFMEMORY;
        }
        for (const T* p = begin; p != end; ++p) {
            T item;
            HRESULT hr = Copy::copy(&item, p);
            if (FAILED(hr))
                return hr;
            m_items.push_back(item);
        }
        m_pos = 0;
        return S_OK;
    }

    // A new enumerator over [begin, end), handed out with one reference.
    static HRESULT Create(const T* begin, const T* end, Base** ppEnum)
    {
        if (!ppEnum)
            return E_POINTER;
        *ppEnum = NULL;
        CComObject<_ThisEnum>* e = NULL;
        HRESULT hr = CComObject<_ThisEnum>::CreateInstance(&e);
        if (FAILED(hr))
            return hr;
        e->AddRef();
        hr = e->Init(begin, end);
        if (SUCCEEDED(hr))
            hr = e->QueryInterface(*piid, reinterpret_cast<void**>(ppEnum));
        e->Release();
        return hr;
    }

    // Fewer than celt items left gives S_FALSE; a count may be left out only for one item.
    STDMETHOD(Next)(ULONG celt, T* rgelt, ULONG* pceltFetched)
    {
        if (pceltFetched)
            *pceltFetched = 0;
        if (!rgelt || (celt > 1 && !pceltFetched))
            return E_POINTER;
        ULONG fetched = 0;
        while (fetched < celt && m_pos < m_items.size()) {
            HRESULT hr = Copy::copy(&rgelt[fetched], &m_items[m_pos]);
            if (FAILED(hr)) {
                while (fetched > 0)
                    Copy::destroy(&rgelt[--fetched]);
                return hr;
            }
            ++fetched;
            ++m_pos;
        }
        if (pceltFetched)
            *pceltFetched = fetched;
        return fetched == celt ? S_OK : S_FALSE;
    }
    STDMETHOD(Skip)(ULONG celt)
    {
        size_t left = m_items.size() - m_pos;
        if (celt > left) {
            m_pos = m_items.size();
            return S_FALSE;
        }
        m_pos += celt;
        return S_OK;
    }
    STDMETHOD(Reset)()
    {
        m_pos = 0;
        return S_OK;
    }
    STDMETHOD(Clone)(Base** ppEnum)
    {
        if (!ppEnum)
            return E_POINTER;
        *ppEnum = NULL;
        const T* data = m_items.empty() ? NULL : &m_items[0];
        HRESULT hr = Create(data, data + m_items.size(), ppEnum);
        if (SUCCEEDED(hr))
            static_cast<_ThisEnum*>(*ppEnum)->m_pos = m_pos;
        return hr;
    }

private:
    std::vector<T> m_items;
    size_t m_pos = 0;
};
