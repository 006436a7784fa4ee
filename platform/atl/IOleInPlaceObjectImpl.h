// IOleInPlaceObject of a windowed control: its window, its position, and deactivation
// (which destroys the window).
#pragma once

#include "CComControlBase.h"

// Passes the container's in-place requests on to T, which owns the window and its state; this part
// stores nothing. T must supply the IOleWindow_ and IOleInPlaceObject_ methods named here, and
// they are bound at compile time through the cast.
template <class T>
class ATL_NO_VTABLE IOleInPlaceObjectImpl : public IOleInPlaceObject {
public:
    STDMETHOD(GetWindow)(HWND* phwnd) { return static_cast<T*>(this)->IOleWindow_GetWindow(phwnd); }
    STDMETHOD(ContextSensitiveHelp)(BOOL) { return E_NOTIMPL; }
    STDMETHOD(InPlaceDeactivate)()
    {
        try {
            return static_cast<T*>(this)->IOleInPlaceObject_InPlaceDeactivate();
        } catch (...) {
            // A C++ exception must not cross a COM call, so it becomes a failure code.
            return E_UNEXPECTED;
        }
    }
    STDMETHOD(UIDeactivate)()
    {
        try {
            return static_cast<T*>(this)->IOleInPlaceObject_UIDeactivate();
        } catch (...) {
            return E_UNEXPECTED;
        }
    }
    STDMETHOD(SetObjectRects)(LPCRECT lprcPosRect, LPCRECT lprcClipRect)
    {
        return static_cast<T*>(this)->IOleInPlaceObject_SetObjectRects(lprcPosRect,
                                                                       lprcClipRect);
    }
    // Undo after deactivation is not offered.
    STDMETHOD(ReactivateAndUndo)() { return E_NOTIMPL; }
};
