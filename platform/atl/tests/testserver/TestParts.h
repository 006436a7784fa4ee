// The test server's interface parts: each implements one dual interface over its own type
// information, as the modules' interface templates do. Shared answers which part ran.
#pragma once

#include <atlbase.h>
#include <atlcom.h>

#include "AtlTestServer.h"

// Supplies interface bodies for COM classes to inherit, singly or together; the deriving class
// brings the COM map and reference count. Each part overrides Shared in its own table, so a class
// built from all three still answers 1, 2 or 3 by the interface called. Methods check their out
// pointer before touching state.
class ATL_NO_VTABLE HostPart
    : public IDispatchImpl<ITestHost, &IID_ITestHost, &LIBID_ATLTESTHOSTLib> {
public:
    STDMETHOD(get_Name)(BSTR* name)
    {
        if (!name)
            return E_POINTER;
        return m_name.CopyTo(name);
    }
    STDMETHOD(put_Name)(BSTR name)
    {
        m_name = name;
        // A null name clears the property and succeeds; only a non-null name that left nothing
        // stored means the copy failed.
        return (name && !m_name) ? E_OUTOFMEMORY : S_OK;
    }
    STDMETHOD(Shared)(long* which) { return Answer(which, 1); }
    // Order matters, so swapped arguments show: 7 and 5 give 2, 5 and 7 give -2.
    STDMETHOD(Subtract)(long first, long second, long* difference)
    {
        return Answer(difference, first - second);
    }

protected:
    static HRESULT Answer(long* out, long value)
    {
        if (!out)
            return E_POINTER;
        *out = value;
        return S_OK;
    }

    CComBSTR m_name;
};

class ATL_NO_VTABLE SecondPart
    : public IDispatchImpl<ITestSecond, &IID_ITestSecond, &LIBID_ATLTESTSERVERLib> {
public:
    STDMETHOD(get_Count)(long* count)
    {
        if (!count)
            return E_POINTER;
        *count = m_twiceCalls;
        return S_OK;
    }
    STDMETHOD(Shared)(long* which)
    {
        if (!which)
            return E_POINTER;
        *which = 2;
        return S_OK;
    }
    STDMETHOD(Twice)(long value, long* result)
    {
        if (!result)
            return E_POINTER;
        // Counted after the null check, so a refused call leaves get_Count unchanged.
        ++m_twiceCalls;
        *result = 2 * value;
        return S_OK;
    }

private:
    long m_twiceCalls = 0;
};

class ATL_NO_VTABLE ThirdPart
    : public IDispatchImpl<ITestThird, &IID_ITestThird, &LIBID_ATLTESTSERVERLib> {
public:
    STDMETHOD(Shared)(long* which)
    {
        if (!which)
            return E_POINTER;
        *which = 3;
        return S_OK;
    }
    STDMETHOD(Describe)(BSTR* text)
    {
        if (!text)
            return E_POINTER;
        *text = SysAllocString(L"merged");
        // The caller owns the string and frees it.
        return *text ? S_OK : E_OUTOFMEMORY;
    }
};
