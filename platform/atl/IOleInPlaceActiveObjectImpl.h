// IOleInPlaceActiveObject of a control: what the frame asks of the UI-active object. The
// control takes no accelerators of its own unless T's PreTranslateAccelerator does.
#pragma once

#include "CComControlBase.h"

template <class T>
class ATL_NO_VTABLE IOleInPlaceActiveObjectImpl : public IOleInPlaceActiveObject {
public:
    STDMETHOD(GetWindow)(HWND* phwnd) { return static_cast<T*>(this)->IOleWindow_GetWindow(phwnd); }
    STDMETHOD(ContextSensitiveHelp)(BOOL) { return E_NOTIMPL; }
    STDMETHOD(TranslateAccelerator)(LPMSG lpmsg)
    {
        if (!lpmsg)
            return E_POINTER;
        try {
            return static_cast<T*>(this)->PreTranslateAccelerator(lpmsg) ? S_OK : S_FALSE;
        } catch (...) {
            return S_FALSE;
        }
    }
    STDMETHOD(OnFrameWindowActivate)(BOOL) { return S_OK; }
    STDMETHOD(OnDocWindowActivate)(BOOL) { return S_OK; }
    STDMETHOD(ResizeBorder)(LPCRECT, IOleInPlaceUIWindow*, BOOL) { return S_OK; }
    STDMETHOD(EnableModeless)(BOOL) { return S_OK; }

    // TRUE when T handled the message as its accelerator.
    BOOL PreTranslateAccelerator(LPMSG) { return FALSE; }
};
