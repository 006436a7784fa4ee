// IOleObject of a control: its client site, activation by verb, extent, closing and the
// container's advise sinks.
#pragma once

#include "CComControlBase.h"

// Forms the IOleObject face of a control, with the state and the real work left in T. Site, verb,
// extent, close and advise requests go through Self() to T's IOleObject_ methods or members, while
// class facts come from T's static functions and the registry. The advise calls share T's
// m_spOleAdviseHolder, which may still be empty when a container ends or lists its connections.
template <class T>
class ATL_NO_VTABLE IOleObjectImpl : public IOleObject {
public:
    STDMETHOD(SetClientSite)(IOleClientSite* pClientSite)
    {
        return Self()->IOleObject_SetClientSite(pClientSite);
    }
    STDMETHOD(GetClientSite)(IOleClientSite** ppClientSite)
    {
        if (!ppClientSite)
            return E_POINTER;
        return Self()->m_spClientSite.CopyTo(ppClientSite);
    }
    STDMETHOD(SetHostNames)(LPCOLESTR, LPCOLESTR) { return S_OK; }
    STDMETHOD(Close)(DWORD dwSaveOption) { return Self()->IOleObject_Close(dwSaveOption); }
    STDMETHOD(SetMoniker)(DWORD, IMoniker*) { return E_NOTIMPL; }
    STDMETHOD(GetMoniker)(DWORD, DWORD, IMoniker** ppmk)
    {
        // The result is cleared even though the call fails, so the caller is not left with a stray
        // pointer to release.
        if (ppmk)
            *ppmk = NULL;
        return E_NOTIMPL;
    }
    STDMETHOD(InitFromData)(IDataObject*, BOOL, DWORD) { return E_NOTIMPL; }
    STDMETHOD(GetClipboardData)(DWORD, IDataObject** ppDataObject)
    {
        if (ppDataObject)
            *ppDataObject = NULL;
        return E_NOTIMPL;
    }
    STDMETHOD(DoVerb)(LONG iVerb, LPMSG, IOleClientSite*, LONG, HWND, LPCRECT lprcPosRect)
    {
        try {
            // Only the verb and the position rectangle reach T; the message, site, index and
            // parent window given by the caller are ignored.
            return Self()->IOleObject_DoVerb(iVerb, lprcPosRect);
        } catch (...) {
            return E_UNEXPECTED;
        }
    }
    STDMETHOD(EnumVerbs)(IEnumOLEVERB** ppEnumOleVerb)
    {
        if (!ppEnumOleVerb)
            return E_POINTER;
        // The verbs are read from the class's registry entries, so the list shows what was
        // registered, not what DoVerb accepts.
        return OleRegEnumVerbs(T::GetObjectCLSID(), ppEnumOleVerb);
    }
    STDMETHOD(Update)() { return S_OK; }
    STDMETHOD(IsUpToDate)() { return S_OK; }
    STDMETHOD(GetUserClassID)(CLSID* pClsid)
    {
        if (!pClsid)
            return E_POINTER;
        *pClsid = T::GetObjectCLSID();
        return S_OK;
    }
    STDMETHOD(GetUserType)(DWORD dwFormOfType, LPOLESTR* pszUserType)
    {
        if (!pszUserType)
            return E_POINTER;
        // The name also comes from the registration; the caller frees the string with
        // CoTaskMemFree.
        return OleRegGetUserType(T::GetObjectCLSID(), dwFormOfType, pszUserType);
    }
    STDMETHOD(SetExtent)(DWORD dwDrawAspect, SIZEL* psizel)
    {
        return Self()->IOleObject_SetExtent(dwDrawAspect, psizel);
    }
    STDMETHOD(GetExtent)(DWORD dwDrawAspect, SIZEL* psizel)
    {
        return Self()->IOleObject_GetExtent(dwDrawAspect, psizel);
    }
    STDMETHOD(Advise)(IAdviseSink* pAdvSink, DWORD* pdwConnection)
    {
        return Self()->IOleObject_Advise(pAdvSink, pdwConnection);
    }
    STDMETHOD(Unadvise)(DWORD dwConnection)
    {
        // Without a holder there are no connections, so no cookie can match.
        if (!Self()->m_spOleAdviseHolder)
            return OLE_E_NOCONNECTION;
        return Self()->m_spOleAdviseHolder->Unadvise(dwConnection);
    }
    STDMETHOD(EnumAdvise)(IEnumSTATDATA** ppenumAdvise)
    {
        if (!ppenumAdvise)
            return E_POINTER;
        *ppenumAdvise = NULL;
        if (!Self()->m_spOleAdviseHolder)
            return S_OK;  // no connections: no enumerator
        return Self()->m_spOleAdviseHolder->EnumAdvise(ppenumAdvise);
    }
    STDMETHOD(GetMiscStatus)(DWORD, DWORD* pdwStatus)
    {
        // The aspect is ignored: the same status bits are returned for every one.
        if (!pdwStatus)
            return E_POINTER;
        *pdwStatus = T::_GetMiscStatus();
        return S_OK;
    }
    STDMETHOD(SetColorScheme)(LOGPALETTE*) { return E_NOTIMPL; }

private:
    // The cast moves from the IOleObject part to the full object, so a method T declares hides a
    // base's default of the same name without being virtual.
    T* Self() { return static_cast<T*>(this); }
};
