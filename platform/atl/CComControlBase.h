// The state and the behaviour every windowed control shares, whatever its class: the sites
// the container gave it, in-place activation with the control's window as a child of the
// site's window, its extent, its advise sinks, frozen events and the dirty flag. The
// interface templates (IOleObjectImpl and the others) are thin and call in here.
#pragma once

#include "CComObjectRoot.h"
#include "CComPtr.h"
#include "CMessageMap.h"

#include <ole2.h>
#include <ocidl.h>
#include <olectl.h>

// What a control draws, and where: prcBounds in the DC's logical units.
struct ATL_DRAWINFO {
    UINT cbSize;
    DWORD dwDrawAspect;
    LONG lindex;
    DVTARGETDEVICE* ptd;
    HDC hicTargetDev;
    HDC hdcDraw;
    LPCRECTL prcBounds;
    LPCRECTL prcWBounds;
    BOOL bOptimize;
    BOOL bZoomed;
    BOOL bRectInHimetric;
    SIZEL ZoomNum;
    SIZEL ZoomDen;
};

// A control class declares its OLEMISC_* bits with this; the default suits a windowed
// control in a dialog.
#define DECLARE_OLEMISC_STATUS(x) \
    static DWORD _GetMiscStatus() { return (x); }

class CComControlBase : public CMessageMap {
public:
    CComControlBase();
    // A window still alive is cut from the object before it is destroyed: no message may
    // reach the object while it is being taken apart.
    virtual ~CComControlBase();
    CComControlBase(const CComControlBase&) = delete;
    CComControlBase& operator=(const CComControlBase&) = delete;

    static DWORD _GetMiscStatus()
    {
        return OLEMISC_RECOMPOSEONRESIZE | OLEMISC_CANTLINKINSIDE | OLEMISC_INSIDEOUT |
               OLEMISC_ACTIVATEWHENVISIBLE | OLEMISC_SETCLIENTSITEFIRST;
    }

    // The control's identity; each message to its window holds a reference on it, so that
    // the object outlives a handler during which its container lets it go.
    virtual IUnknown* ControlUnknown() = 0;
    // Paints the control into di.hdcDraw within di.prcBounds (WM_PAINT and IViewObject).
    virtual HRESULT OnDraw(ATL_DRAWINFO& di);
    // The default handling of the control's window: painting, focus, activation by mouse.
    BOOL ProcessWindowMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam,
                              LRESULT& lResult, DWORD dwMsgMapID = 0) override;

    // Activation as the verb asks: in place (the window made as a child of the site's window
    // at the site's position) and, for OLEIVERB_UIACTIVATE, UI-active with the focus.
    HRESULT InPlaceActivate(LONG iVerb, const RECT* prcPosRect = NULL);
    // Both in-place interfaces answer with the control's window.
    HRESULT IOleWindow_GetWindow(HWND* phwnd)
    {
        if (!phwnd)
            return E_POINTER;
        *phwnd = m_hWnd;
        return *phwnd ? S_OK : E_FAIL;
    }
    HRESULT IOleInPlaceObject_InPlaceDeactivate();
    HRESULT IOleInPlaceObject_UIDeactivate();
    HRESULT IOleInPlaceObject_SetObjectRects(LPCRECT prcPos, LPCRECT prcClip);
    HRESULT IOleObject_SetClientSite(IOleClientSite* pClientSite);
    HRESULT IOleObject_DoVerb(LONG iVerb, LPCRECT prcPosRect);
    HRESULT IOleObject_Close(DWORD dwSaveOption);
    HRESULT IOleObject_SetExtent(DWORD dwDrawAspect, SIZEL* psizel);
    HRESULT IOleObject_GetExtent(DWORD dwDrawAspect, SIZEL* psizel);
    HRESULT IViewObject_Draw(DWORD dwDrawAspect, LONG lindex, DVTARGETDEVICE* ptd,
                             HDC hicTargetDev, HDC hdcDraw, LPCRECTL prcBounds,
                             LPCRECTL prcWBounds);
    HRESULT IOleObject_Advise(IAdviseSink* pAdvSink, DWORD* pdwConnection);

    // Repaints: the window when there is one, otherwise the container through its view sink.
    HRESULT FireViewChange();
    // The container's ambient property dispid, read through the client site's IDispatch.
    HRESULT GetAmbientProperty(DISPID dispid, VARIANT* pvar);
    HRESULT GetAmbientUserMode(BOOL& bUserMode);

    bool EventsFrozen() const { return m_nFreezeEvents > 0; }
    void SetDirty(BOOL bDirty) { m_bRequiresSave = bDirty != FALSE; }
    BOOL GetDirty() const { return m_bRequiresSave; }

    HWND m_hWnd;
    CComPtr<IOleClientSite> m_spClientSite;
    CComPtr<IOleInPlaceSite> m_spInPlaceSite;
    CComPtr<IOleAdviseHolder> m_spOleAdviseHolder;
    CComPtr<IAdviseSink> m_spAdviseSink;  // the view sink of IViewObject::SetAdvise
    DWORD m_dwViewAdviseAspects;
    DWORD m_dwViewAdviseFlags;
    SIZEL m_sizeExtent;  // HIMETRIC
    RECT m_rcPos;        // in the site window's client coordinates
    LONG m_nFreezeEvents;
    bool m_bInPlaceActive;
    bool m_bUIActive;
    bool m_bRequiresSave;

private:
    HRESULT CreateControlWindow(HWND hWndParent, const RECT& rcPos);
    HRESULT UIActivate();
    void SetActiveObject(bool active);
    static LRESULT CALLBACK WindowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
};
