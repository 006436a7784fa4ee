// IViewObject2: the control draws its content into any DC through OnDraw, and tells one
// view sink when its picture changes.
#pragma once

#include "CComControlBase.h"

// Forwards the view calls to the control class T, which must derive from this template and supply
// IViewObject_Draw, IOleObject_GetExtent and the members that hold the sink, its aspects and its
// flags. Draw and GetExtent pass the request on, SetAdvise and GetAdvise store and read back that
// shared state, and the palette and freeze calls answer E_NOTIMPL.
template <class T>
class ATL_NO_VTABLE IViewObject2Impl : public IViewObject2 {
public:
    STDMETHOD(Draw)(DWORD dwDrawAspect, LONG lindex, void*, DVTARGETDEVICE* ptd,
                    HDC hdcTargetDev, HDC hdcDraw, LPCRECTL lprcBounds, LPCRECTL lprcWBounds,
                    BOOL(STDMETHODCALLTYPE*)(ULONG_PTR), ULONG_PTR)
    {
        // An exception from the control's drawing code must not cross the COM boundary, so it is
        // turned into an error code here.
        try {
            return static_cast<T*>(this)->IViewObject_Draw(dwDrawAspect, lindex, ptd,
                                                           hdcTargetDev, hdcDraw, lprcBounds,
                                                           lprcWBounds);
        } catch (...) {
            return E_UNEXPECTED;
        }
    }
    STDMETHOD(GetColorSet)(DWORD, LONG, void*, DVTARGETDEVICE*, HDC, LOGPALETTE** ppColorSet)
    {
        if (ppColorSet)
            *ppColorSet = NULL;
        return E_NOTIMPL;
    }
    STDMETHOD(Freeze)(DWORD, LONG, void*, DWORD* pdwFreeze)
    {
        if (pdwFreeze)
            *pdwFreeze = 0;
        return E_NOTIMPL;
    }
    STDMETHOD(Unfreeze)(DWORD) { return E_NOTIMPL; }
    STDMETHOD(SetAdvise)(DWORD aspects, DWORD advf, IAdviseSink* pAdvSink)
    {
        // The three members are overwritten together, so a new call replaces the earlier sink and
        // a NULL sink leaves none stored.
        T* self = static_cast<T*>(this);
        self->m_spAdviseSink = pAdvSink;
        self->m_dwViewAdviseAspects = aspects;
        self->m_dwViewAdviseFlags = advf;
        return S_OK;
    }
    STDMETHOD(GetAdvise)(DWORD* pAspects, DWORD* pAdvf, IAdviseSink** ppAdvSink)
    {
        // A caller may pass NULL for any result it does not want.
        T* self = static_cast<T*>(this);
        if (pAspects)
            *pAspects = self->m_dwViewAdviseAspects;
        if (pAdvf)
            *pAdvf = self->m_dwViewAdviseFlags;
        if (ppAdvSink)
            return self->m_spAdviseSink.CopyTo(ppAdvSink);
        return S_OK;
    }
    STDMETHOD(GetExtent)(DWORD dwDrawAspect, LONG, DVTARGETDEVICE*, LPSIZEL lpsizel)
    {
        return static_cast<T*>(this)->IOleObject_GetExtent(dwDrawAspect, lpsizel);
    }
};
