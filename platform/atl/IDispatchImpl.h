// IDispatch for a dual interface, over the type information of a registered type library.
// The library is loaded on the first call that needs it, once per interface and module,
// and released when the module terminates.
#pragma once

#include "CComObjectRoot.h"

#include <windows.h>
#include <oleauto.h>

// An aggregate, so that each interface's holder is set up before any code runs.
class CComTypeInfoHolder {
public:
    const GUID* m_pguid;
    const GUID* m_plibid;
    WORD m_wMajor;
    WORD m_wMinor;
    ITypeInfo* m_pInfo;

    HRESULT GetTI(LCID lcid);
    HRESULT EnsureTI(LCID lcid) { return m_pInfo ? S_OK : GetTI(lcid); }
    HRESULT GetTI(LCID lcid, ITypeInfo** ppInfo)
    {
        if (!ppInfo)
            return E_POINTER;
        *ppInfo = NULL;
        HRESULT hr = EnsureTI(lcid);
        if (SUCCEEDED(hr)) {
            *ppInfo = m_pInfo;
            m_pInfo->AddRef();
        }
        return hr;
    }

    HRESULT GetTypeInfo(UINT itinfo, LCID lcid, ITypeInfo** pptinfo)
    {
        if (!pptinfo)
            return E_POINTER;
        *pptinfo = NULL;
        if (itinfo != 0)
            return DISP_E_BADINDEX;
        return GetTI(lcid, pptinfo);
    }
    // Without names, or with nowhere to put their ids, there is nothing to answer.
    HRESULT GetIDsOfNames(REFIID, LPOLESTR* rgszNames, UINT cNames, LCID lcid, DISPID* rgdispid)
    {
        if (!rgszNames || !rgdispid || cNames == 0)
            return E_INVALIDARG;
        HRESULT hr = EnsureTI(lcid);
        return SUCCEEDED(hr) ? m_pInfo->GetIDsOfNames(rgszNames, cNames, rgdispid) : hr;
    }
    HRESULT Invoke(void* pInstance, DISPID dispidMember, REFIID, LCID lcid, WORD wFlags,
                   DISPPARAMS* pdispparams, VARIANT* pvarResult, EXCEPINFO* pexcepinfo,
                   UINT* puArgErr)
    {
        HRESULT hr = EnsureTI(lcid);
        return SUCCEEDED(hr) ? m_pInfo->Invoke(pInstance, dispidMember, wFlags, pdispparams,
                                               pvarResult, pexcepinfo, puArgErr)
                             : hr;
    }

    static void WINAPI Cleanup(DWORD_PTR dw)
    {
        CComTypeInfoHolder* holder = reinterpret_cast<CComTypeInfoHolder*>(dw);
        if (holder->m_pInfo) {
            holder->m_pInfo->Release();
            holder->m_pInfo = NULL;
        }
    }
};

inline HRESULT CComTypeInfoHolder::GetTI(LCID lcid)
{
    if (!m_pguid || !m_plibid)
        return E_UNEXPECTED;
    CComCritSecLock<CComCriticalSection> lock(_Module.m_csTypeInfoHolder);
    if (m_pInfo)
        return S_OK;
    ITypeLib* typeLib = NULL;
    HRESULT hr = LoadRegTypeLib(*m_plibid, m_wMajor, m_wMinor, lcid, &typeLib);
    if (FAILED(hr))
        return hr;
    ITypeInfo* info = NULL;
    hr = typeLib->GetTypeInfoOfGuid(*m_pguid, &info);
    typeLib->Release();
    if (FAILED(hr))
        return hr;
    hr = _Module.AddTermFunc(Cleanup, reinterpret_cast<DWORD_PTR>(this));
    if (FAILED(hr)) {
        info->Release();
        return hr;
    }
    m_pInfo = info;
    return S_OK;
}

// T is the dual interface; its type information is the one of *piid in library *plibid.
template <class T, const IID* piid = &__uuidof(T), const GUID* plibid = &CComModule::m_libid,
          WORD wMajor = 1, WORD wMinor = 0, class tihclass = CComTypeInfoHolder>
class ATL_NO_VTABLE IDispatchImpl : public T {
public:
    typedef tihclass _tihclass;

    STDMETHOD(GetTypeInfoCount)(UINT* pctinfo)
    {
        if (!pctinfo)
            return E_POINTER;
        *pctinfo = 1;
        return S_OK;
    }
    STDMETHOD(GetTypeInfo)(UINT itinfo, LCID lcid, ITypeInfo** pptinfo)
    {
        return _tih.GetTypeInfo(itinfo, lcid, pptinfo);
    }
    STDMETHOD(GetIDsOfNames)(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid,
                             DISPID* rgdispid)
    {
        return _tih.GetIDsOfNames(riid, rgszNames, cNames, lcid, rgdispid);
    }
    // The call is made on this part's own vtable, whatever IDispatch it arrived through.
    STDMETHOD(Invoke)(DISPID dispidMember, REFIID riid, LCID lcid, WORD wFlags,
                      DISPPARAMS* pdispparams, VARIANT* pvarResult, EXCEPINFO* pexcepinfo,
                      UINT* puArgErr)
    {
        return _tih.Invoke(static_cast<T*>(this), dispidMember, riid, lcid, wFlags, pdispparams,
                           pvarResult, pexcepinfo, puArgErr);
    }

protected:
    static _tihclass _tih;
    static HRESULT GetTI(LCID lcid, ITypeInfo** ppInfo) { return _tih.GetTI(lcid, ppInfo); }
};

template <class T, const IID* piid, const GUID* plibid, WORD wMajor, WORD wMinor, class tihclass>
typename IDispatchImpl<T, piid, plibid, wMajor, wMinor, tihclass>::_tihclass
    IDispatchImpl<T, piid, plibid, wMajor, wMinor, tihclass>::_tih = {piid, plibid, wMajor,
                                                                       wMinor, NULL};
