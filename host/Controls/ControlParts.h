// The ActiveX parts both host controls are made of: a windowed control with a dual interface,
// an event source, stored properties and class information, whose one child window (a list
// view, a tree view) fills it and takes its focus. Each control lists its own interface and
// the parts' entries (CONTROL_PARTS_COM_ENTRIES) in its COM map, and chains its message map
// to ControlParts; it makes the child with CreateChild, gives it as `HWND ChildWindow() const`
// (NULL while it has none), and may place it otherwise than filling the window
// (`void PlaceChild(int width, int height)`).
#pragma once

#include <atlbase.h>
#include <atlcom.h>
#include <atlctl.h>
#include <commctrl.h>

#include "Controls.h"

template <class T, const CLSID* pclsid, class Interface, const IID* piid, const IID* pdiid>
class ATL_NO_VTABLE ControlParts : public CComObjectRootEx<CComSingleThreadModel>,
                                   public CComCoClass<T, pclsid>,
                                   public CComControl<T>,
                                   public IDispatchImpl<Interface, piid, &LIBID_CONTROLSLib, 1, 0>,
                                   public IOleObjectImpl<T>,
                                   public IOleInPlaceObjectImpl<T>,
                                   public IOleInPlaceActiveObjectImpl<T>,
                                   public IOleControlImpl<T>,
                                   public IViewObject2Impl<T>,
                                   public IPersistStreamInitImpl<T>,
                                   public IProvideClassInfo2Impl<pclsid, pdiid, &LIBID_CONTROLSLib>,
                                   public IConnectionPointContainerImpl<T>,
                                   public IConnectionPointImpl<T, pdiid>,
                                   public ISupportErrorInfoImpl<piid> {
public:
    // The child fills the control's window.
    void PlaceChild(int width, int height)
    {
        if (HWND child = static_cast<T*>(this)->ChildWindow())
            ::MoveWindow(child, 0, 0, width, height, TRUE);
    }

    BEGIN_MSG_MAP(ControlParts)
        MESSAGE_HANDLER(WM_SIZE, OnSize)
        MESSAGE_HANDLER(WM_SETFOCUS, OnSetFocus)
        CHAIN_MSG_MAP(CComControl<T>)
    END_MSG_MAP()

protected:
    // The child window at creation, filling the control; NULL when it cannot be made.
    HWND CreateChild(DWORD commonControls, const wchar_t* windowClass, DWORD style, int id)
    {
        INITCOMMONCONTROLSEX icc = {sizeof(icc), commonControls};
        InitCommonControlsEx(&icc);
        const HWND parent = static_cast<T*>(this)->m_hWnd;
        RECT rc;
        ::GetClientRect(parent, &rc);
        return ::CreateWindowExW(0, windowClass, L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER | style, 0, 0,
                                 rc.right, rc.bottom, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                 _Module.GetModuleInstance(), NULL);
    }

private:
    // Both let the message go on to the control base.
    LRESULT OnSize(UINT, WPARAM, LPARAM lParam, BOOL& bHandled)
    {
        bHandled = FALSE;
        // The new size, signed as lParam holds it.
        static_cast<T*>(this)->PlaceChild(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
        return 0;
    }

    LRESULT OnSetFocus(UINT, WPARAM, LPARAM, BOOL& bHandled)
    {
        bHandled = FALSE;
        if (HWND child = static_cast<T*>(this)->ChildWindow())
            ::SetFocus(child);
        return 0;
    }
};

// The COM map entries of the parts, after the control's own interface and IDispatch.
#define CONTROL_PARTS_COM_ENTRIES()                                 \
    COM_INTERFACE_ENTRY(IOleObject)                                 \
    COM_INTERFACE_ENTRY(IOleInPlaceObject)                          \
    COM_INTERFACE_ENTRY(IOleInPlaceActiveObject)                    \
    COM_INTERFACE_ENTRY2(IOleWindow, IOleInPlaceObject)             \
    COM_INTERFACE_ENTRY(IOleControl)                                \
    COM_INTERFACE_ENTRY(IViewObject2)                               \
    COM_INTERFACE_ENTRY2(IViewObject, IViewObject2)                 \
    COM_INTERFACE_ENTRY(IPersistStreamInit)                         \
    COM_INTERFACE_ENTRY2(IPersist, IPersistStreamInit)              \
    COM_INTERFACE_ENTRY(IProvideClassInfo2)                         \
    COM_INTERFACE_ENTRY2(IProvideClassInfo, IProvideClassInfo2)     \
    COM_INTERFACE_ENTRY(IConnectionPointContainer)                  \
    COM_INTERFACE_ENTRY(ISupportErrorInfo)
