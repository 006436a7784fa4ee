// In-place activation, the control's window and the shared parts of the OLE interfaces.
// Everything here runs inside COM methods or the window procedure: nothing throws.
#include "CComControlBase.h"
#include "AtlHiMetric.h"
#include "CComModule.h"

#include <windowsx.h>

namespace {

// Takes a control from a container's verb to a live child window and back. DoVerb leads to
// InPlaceActivate, which asks the in-place site, creates the window and may go on to UIActivate;
// deactivation takes the same steps back in reverse. WindowProc finds the object through the
// window's extra slot and hands messages to ProcessWindowMessage, whose painting ends in the same
// OnDraw as IViewObject_Draw. The two activation flags, m_hWnd and the site pointers are the state
// all of this shares, and activation needs a client site set beforehand.
const WCHAR WindowClassName[] = L"AtlControlWindow";

// The object of a window sits in its first extra slot from WM_NCCREATE on.
const int ObjectSlot = 0;

// Classes of a DLL outlive its unloading: the module takes its own off at termination, and
// one left behind by an earlier load (its procedure gone with it) is replaced.
bool g_classRegistered = false;

// Runs as a termination function of the module. Clearing the flag makes the next EnsureWindowClass
// register the class again.
void WINAPI UnregisterWindowClass(DWORD_PTR)
{
    UnregisterClassW(WindowClassName, _Module.GetModuleInstance());
    g_classRegistered = false;
}

bool EnsureWindowClass(WNDPROC proc)
{
    if (g_classRegistered)
        return true;
    HINSTANCE inst = _Module.GetModuleInstance();
    WNDCLASSEXW wc = {sizeof(wc)};
    if (GetClassInfoExW(inst, WindowClassName, &wc))
        UnregisterClassW(WindowClassName, inst);
    // GetClassInfoExW may have filled wc with the old class's values, so it starts again from
    // zeros with only its size set.
    wc = WNDCLASSEXW{sizeof(wc)};
    // The two redraw styles invalidate the whole client area on a resize, so that OnDraw repaints
    // for the new bounds and not just the uncovered strip.
    wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = proc;
    // Room for one pointer at offset 0, ObjectSlot. Windows zeroes extra bytes, so WindowProc
    // reads null there until WM_NCCREATE fills it.
    wc.cbWndExtra = sizeof(LONG_PTR);
    wc.hInstance = inst;
    wc.hCursor = LoadCursor(NULL, IDC_ARROW);
    wc.lpszClassName = WindowClassName;
    if (!RegisterClassExW(&wc))
        return false;
    g_classRegistered = true;
    _Module.AddTermFunc(UnregisterWindowClass, 0);
    return true;
}

RECTL ToRectL(const RECT& r)
{
    RECTL out = {r.left, r.top, r.right, r.bottom};
    return out;
}

}  // namespace

CComControlBase::CComControlBase()
    : m_hWnd(NULL), m_dwViewAdviseAspects(0), m_dwViewAdviseFlags(0), m_nFreezeEvents(0),
      m_bInPlaceActive(false), m_bUIActive(false), m_bRequiresSave(false)
{
    // Two inches square until the container says otherwise.
    m_sizeExtent.cx = 2 * 2540;
    // HIMETRIC counts hundredths of a millimetre, 2540 to the inch, so each side is 5080 units or
    // 50.8 mm.
    m_sizeExtent.cy = 2 * 2540;
    SetRectEmpty(&m_rcPos);
}

CComControlBase::~CComControlBase()
{
    if (m_hWnd) {
        HWND hWnd = m_hWnd;
        // With the slot emptied, the messages DestroyWindow sends go to DefWindowProcW. Otherwise
        // WindowProc would call ControlUnknown, which is pure virtual again once the derived part
        // is gone.
        SetWindowLongPtrW(hWnd, ObjectSlot, 0);
        m_hWnd = NULL;
        DestroyWindow(hWnd);
    }
}

HRESULT CComControlBase::OnDraw(ATL_DRAWINFO&)
{
    return S_OK;
}

LRESULT CALLBACK CComControlBase::WindowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    try {
        // CreateControlWindow passes the object as the creation parameter. Storing it here sets
        // m_hWnd before CreateWindowExW returns, so handlers of WM_CREATE can already use it.
        // Messages that come earlier find an empty slot and get the default handling.
        if (uMsg == WM_NCCREATE) {
            CREATESTRUCTW* cs = reinterpret_cast<CREATESTRUCTW*>(lParam);
            CComControlBase* created = static_cast<CComControlBase*>(cs->lpCreateParams);
            SetWindowLongPtrW(hWnd, ObjectSlot, reinterpret_cast<LONG_PTR>(created));
            if (created)
                created->m_hWnd = hWnd;
        }
        CComControlBase* self =
            reinterpret_cast<CComControlBase*>(GetWindowLongPtrW(hWnd, ObjectSlot));
        if (!self)
            return DefWindowProcW(hWnd, uMsg, wParam, lParam);

        // The reference is dropped last: after it nothing may touch the object.
        IUnknown* keep = self->ControlUnknown();
        keep->AddRef();
        LRESULT lResult = 0;
        BOOL handled = FALSE;
        // The inner try keeps a throwing handler from skipping the Release below, which would leak
        // the reference.
        try {
            handled = self->ProcessWindowMessage(hWnd, uMsg, wParam, lParam, lResult, 0);
        } catch (...) {
            // Counting the message as handled keeps DefWindowProcW from running after a handler
            // that stopped halfway.
            handled = TRUE;
            lResult = 0;
        }
        if (!handled)
            lResult = DefWindowProcW(hWnd, uMsg, wParam, lParam);
        // WM_NCDESTROY is the last message of a window, so the link is cut only after the handler
        // has seen it. The comparison leaves m_hWnd alone if it already names another window.
        if (uMsg == WM_NCDESTROY) {
            SetWindowLongPtrW(hWnd, ObjectSlot, 0);
            if (self->m_hWnd == hWnd)
                self->m_hWnd = NULL;
        }
        keep->Release();
        return lResult;
    } catch (...) {
        return 0;
    }
}

// TRUE means lResult is the answer; FALSE makes WindowProc call DefWindowProcW, even if a case has
// already done some work.
BOOL CComControlBase::ProcessWindowMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM,
                                           LRESULT& lResult, DWORD)
{
    switch (uMsg) {
    case WM_PAINT:
    case WM_PRINTCLIENT: {
        PAINTSTRUCT ps;
        // WM_PRINTCLIENT brings the sender's DC in wParam; only WM_PAINT needs BeginPaint, with
        // the matching EndPaint below.
        HDC dc = uMsg == WM_PAINT ? BeginPaint(hWnd, &ps) : reinterpret_cast<HDC>(wParam);
        if (dc) {
            RECT client;
            GetClientRect(hWnd, &client);
            RECTL bounds = ToRectL(client);
            ATL_DRAWINFO di = {sizeof(di)};
            di.dwDrawAspect = DVASPECT_CONTENT;
            di.lindex = -1;
            di.hdcDraw = dc;
            di.prcBounds = &bounds;
            // Whatever OnDraw selects or maps in the DC is undone afterwards, which matters most
            // when the DC belongs to the sender.
            int saved = SaveDC(dc);
            OnDraw(di);
            RestoreDC(dc, saved);
        }
        if (uMsg == WM_PAINT)
            EndPaint(hWnd, &ps);
        lResult = 0;
        return TRUE;
    }
    case WM_ERASEBKGND:
        lResult = 1;  // OnDraw paints every pixel
        return TRUE;
    case WM_MOUSEACTIVATE:
        // A click makes the control UI-active, as a container expects of an inside-out one.
        if (m_bInPlaceActive && !m_bUIActive)
            InPlaceActivate(OLEIVERB_UIACTIVATE);
        return FALSE;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
        // A site without IOleControlSite gives a null pointer here and simply hears nothing about
        // the focus.
        CComQIPtr<IOleControlSite> site(m_spClientSite);
        if (site)
            site->OnFocus(uMsg == WM_SETFOCUS);
        return FALSE;
    }
    }
    return FALSE;
}

// Success does not store the handle here: WindowProc has set m_hWnd by then, from the object
// passed as the last argument.
HRESULT CComControlBase::CreateControlWindow(HWND hWndParent, const RECT& rcPos)
{
    if (!EnsureWindowClass(WindowProc))
        return HRESULT_FROM_WIN32(GetLastError());
    HWND hWnd = CreateWindowExW(0, WindowClassName, NULL,
                                WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN |
                                    WS_TABSTOP,
                                rcPos.left, rcPos.top, rcPos.right - rcPos.left,
                                rcPos.bottom - rcPos.top, hWndParent, NULL,
                                _Module.GetModuleInstance(), this);
    if (!hWnd) {
        DWORD err = GetLastError();
        // An error code of 0 would turn into S_OK, so it is reported as E_FAIL.
        return err ? HRESULT_FROM_WIN32(err) : E_FAIL;
    }
    return S_OK;
}

// Does only the steps still missing: fetch the site, activate, create the window, then UI-activate
// if the verb asks. A repeated call with a window in place therefore just shows it.
HRESULT CComControlBase::InPlaceActivate(LONG iVerb, const RECT* prcPosRect)
{
    if (!m_spClientSite)
        return E_UNEXPECTED;
    if (!m_spInPlaceSite) {
        HRESULT hr = m_spClientSite.QueryInterface(&m_spInPlaceSite);
        if (FAILED(hr))
            return hr;
    }
    // The site may let the object go from inside the calls below.
    CComPtr<IUnknown> keep(ControlUnknown());
    CComPtr<IOleInPlaceSite> site(m_spInPlaceSite);

    if (!m_bInPlaceActive) {
        HRESULT hr = site->CanInPlaceActivate();
        // A site refuses with S_FALSE, which is a success code, so it is turned into E_FAIL for
        // the caller.
        if (hr != S_OK)
            return FAILED(hr) ? hr : E_FAIL;
        // Set before the call, so that a nested activation from inside the site does not announce
        // itself twice; a failure takes it back.
        m_bInPlaceActive = true;
        hr = site->OnInPlaceActivate();
        if (FAILED(hr)) {
            m_bInPlaceActive = false;
            return hr;
        }
    }

    if (!m_hWnd) {
        HWND parent = NULL;
        HRESULT hr = site->GetWindow(&parent);
        if (FAILED(hr) || !parent)
            return FAILED(hr) ? hr : E_FAIL;
        CComPtr<IOleInPlaceFrame> frame;
        CComPtr<IOleInPlaceUIWindow> doc;
        RECT pos, clip;
        OLEINPLACEFRAMEINFO frameInfo = {sizeof(frameInfo)};
        hr = site->GetWindowContext(&frame, &doc, &pos, &clip, &frameInfo);
        if (FAILED(hr)) {
            if (!prcPosRect)
                return hr;
            // The caller's rectangle is only a fallback: when the site supplies a window context,
            // its position wins.
            pos = *prcPosRect;
        }
        m_rcPos = pos;
        // Edges become a size: left 10, top 20, right 110, bottom 70 gives 100 by 50 pixels, kept
        // as HIMETRIC in m_sizeExtent.
        SIZEL pixels = {pos.right - pos.left, pos.bottom - pos.top};
        AtlPixelToHiMetric(&pixels, &m_sizeExtent);
        hr = CreateControlWindow(parent, pos);
        if (FAILED(hr))
            return hr;
    } else if (iVerb != OLEIVERB_HIDE) {
        // The hide verb keeps the window, so a later show finds it here and needs no new one.
        ShowWindow(m_hWnd, SW_SHOW);
    }

    if (iVerb == OLEIVERB_UIACTIVATE)
        return UIActivate();
    return S_OK;
}

HRESULT CComControlBase::UIActivate()
{
    // The flag goes up before the site is told, so a nested call does not repeat the notification.
    // An object already UI-active skips this part but still gets the focus below.
    if (!m_bUIActive) {
        m_bUIActive = true;
        HRESULT hr = m_spInPlaceSite->OnUIActivate();
        if (FAILED(hr)) {
            m_bUIActive = false;
            return hr;
        }
        SetActiveObject(true);
    }
    // Focus already inside a child window of the control stays there instead of jumping to the
    // outer window.
    if (m_hWnd && !IsChild(m_hWnd, GetFocus()) && GetFocus() != m_hWnd)
        SetFocus(m_hWnd);
    return S_OK;
}

// Tells the frame and the document which object is UI-active (or that none is).
void CComControlBase::SetActiveObject(bool active)
{
    if (!m_spInPlaceSite)
        return;
    CComPtr<IOleInPlaceFrame> frame;
    CComPtr<IOleInPlaceUIWindow> doc;
    RECT pos, clip;
    OLEINPLACEFRAMEINFO frameInfo = {sizeof(frameInfo)};
    if (FAILED(m_spInPlaceSite->GetWindowContext(&frame, &doc, &pos, &clip, &frameInfo)))
        return;
    // Stays null when active is false, which is how the frame and document learn that no object is
    // active.
    CComQIPtr<IOleInPlaceActiveObject> object;
    if (active)
        object = ControlUnknown();
    if (frame)
        frame->SetActiveObject(object, NULL);
    if (doc)
        doc->SetActiveObject(object, NULL);
}

HRESULT CComControlBase::IOleInPlaceObject_UIDeactivate()
{
    if (!m_bUIActive)
        return S_OK;
    CComPtr<IUnknown> keep(ControlUnknown());
    // Cleared before the calls out, so that a nested deactivation returns at once.
    m_bUIActive = false;
    SetActiveObject(false);
    if (m_spInPlaceSite)
        m_spInPlaceSite->OnUIDeactivate(FALSE);
    return S_OK;
}

// Undoes activation in reverse: UI state first, then the window, and the site is told last, when
// the window is gone.
HRESULT CComControlBase::IOleInPlaceObject_InPlaceDeactivate()
{
    if (!m_bInPlaceActive)
        return S_OK;
    CComPtr<IUnknown> keep(ControlUnknown());
    if (m_bUIActive)
        IOleInPlaceObject_UIDeactivate();
    m_bInPlaceActive = false;
    if (m_hWnd)
        DestroyWindow(m_hWnd);  // WM_NCDESTROY clears m_hWnd
    CComPtr<IOleInPlaceSite> site;
    // The member is emptied before the site is called, so nested calls find no site and the next
    // activation queries for a fresh one. The reference moves to the local pointer, which drops it
    // on return.
    site.Attach(m_spInPlaceSite.Detach());
    if (site)
        site->OnInPlaceDeactivate();
    return S_OK;
}

HRESULT CComControlBase::IOleInPlaceObject_SetObjectRects(LPCRECT prcPos, LPCRECT)
{
    if (!prcPos)
        return E_POINTER;
    m_rcPos = *prcPos;
    // The pixel size serves twice: converted to HIMETRIC for the extent, and as it is for
    // SetWindowPos. Without a window the rectangle and extent are still recorded.
    SIZEL pixels = {prcPos->right - prcPos->left, prcPos->bottom - prcPos->top};
    AtlPixelToHiMetric(&pixels, &m_sizeExtent);
    if (m_hWnd)
        SetWindowPos(m_hWnd, NULL, prcPos->left, prcPos->top, pixels.cx, pixels.cy,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    return S_OK;
}

// A container that detaches the site is done with the object: the advise sinks it gave
// go with the site, so that no reference cycle keeps both alive.
HRESULT CComControlBase::IOleObject_SetClientSite(IOleClientSite* pClientSite)
{
    m_spClientSite = pClientSite;
    if (!pClientSite) {
        m_spInPlaceSite.Release();
        m_spOleAdviseHolder.Release();
        m_spAdviseSink.Release();
    }
    return S_OK;
}

HRESULT CComControlBase::IOleObject_DoVerb(LONG iVerb, LPCRECT prcPosRect)
{
    switch (iVerb) {
    // These verbs share one path; only OLEIVERB_UIACTIVATE makes InPlaceActivate go on to take the
    // focus.
    case OLEIVERB_PRIMARY:
    case OLEIVERB_SHOW:
    case OLEIVERB_INPLACEACTIVATE:
    case OLEIVERB_UIACTIVATE:
        return InPlaceActivate(iVerb, prcPosRect);
    case OLEIVERB_HIDE:
        // Hiding ends UI activation only: the window and m_bInPlaceActive stay.
        IOleInPlaceObject_UIDeactivate();
        if (m_hWnd)
            ShowWindow(m_hWnd, SW_HIDE);
        return S_OK;
    case OLEIVERB_DISCARDUNDOSTATE:
        return S_OK;
    case OLEIVERB_OPEN:
    case OLEIVERB_PROPERTIES:
        return E_NOTIMPL;
    }
    // Positive numbers are an object's own verbs, and none are defined here: 3 gives the success
    // code OLEOBJ_S_INVALIDVERB, while an unlisted negative verb gives E_NOTIMPL.
    return iVerb > 0 ? OLEOBJ_S_INVALIDVERB : E_NOTIMPL;
}

HRESULT CComControlBase::IOleObject_Close(DWORD dwSaveOption)
{
    CComPtr<IUnknown> keep(ControlUnknown());
    IOleInPlaceObject_InPlaceDeactivate();
    // Saving needs a dirty control and a client site to do it; sinks hear of a save only if it
    // succeeded.
    if (dwSaveOption != OLECLOSE_NOSAVE && m_bRequiresSave && m_spClientSite) {
        if (SUCCEEDED(m_spClientSite->SaveObject()) && m_spOleAdviseHolder)
            m_spOleAdviseHolder->SendOnSave();
    }
    // An activation the site refused leaves this pointer set with m_bInPlaceActive false, so the
    // deactivation above returned early and did not release it.
    m_spInPlaceSite.Release();
    if (m_spOleAdviseHolder)
        m_spOleAdviseHolder->SendOnClose();
    return S_OK;
}

HRESULT CComControlBase::IOleObject_SetExtent(DWORD dwDrawAspect, SIZEL* psizel)
{
    if (dwDrawAspect != DVASPECT_CONTENT)
        return DV_E_DVASPECT;
    if (!psizel)
        return E_POINTER;
    // Records the size in HIMETRIC and asks for a repaint; the window itself is resized through
    // SetObjectRects.
    m_sizeExtent = *psizel;
    FireViewChange();
    return S_OK;
}

HRESULT CComControlBase::IOleObject_GetExtent(DWORD dwDrawAspect, SIZEL* psizel)
{
    if (!psizel)
        return E_POINTER;
    if (dwDrawAspect != DVASPECT_CONTENT)
        return DV_E_DVASPECT;
    *psizel = m_sizeExtent;
    return S_OK;
}

HRESULT CComControlBase::IOleObject_Advise(IAdviseSink* pAdvSink, DWORD* pdwConnection)
{
    if (!pdwConnection)
        return E_POINTER;
    *pdwConnection = 0;
    // The holder is made on the first Advise, so elsewhere a null holder just means there is
    // nobody to notify.
    if (!m_spOleAdviseHolder) {
        HRESULT hr = CreateOleAdviseHolder(&m_spOleAdviseHolder);
        if (FAILED(hr))
            return hr;
    }
    return m_spOleAdviseHolder->Advise(pAdvSink, pdwConnection);
}

HRESULT CComControlBase::IViewObject_Draw(DWORD dwDrawAspect, LONG lindex, DVTARGETDEVICE* ptd,
                                          HDC hicTargetDev, HDC hdcDraw, LPCRECTL prcBounds,
                                          LPCRECTL prcWBounds)
{
    if (dwDrawAspect != DVASPECT_CONTENT)
        return DV_E_DVASPECT;
    if (!hdcDraw || !prcBounds)
        return E_INVALIDARG;
    // The initializer zeroes the fields not set below, such as the zoom and optimize ones.
    ATL_DRAWINFO di = {sizeof(di)};
    di.dwDrawAspect = dwDrawAspect;
    di.lindex = lindex;
    di.ptd = ptd;
    di.hicTargetDev = hicTargetDev;
    di.hdcDraw = hdcDraw;
    di.prcBounds = prcBounds;
    di.prcWBounds = prcWBounds;
    int saved = SaveDC(hdcDraw);
    HRESULT hr = OnDraw(di);
    RestoreDC(hdcDraw, saved);
    return hr;
}

HRESULT CComControlBase::FireViewChange()
{
    // InvalidateRect only marks the window; the drawing follows with a later WM_PAINT. Without an
    // active window the view sink is told, and without a sink the call still succeeds.
    if (m_bInPlaceActive && m_hWnd) {
        InvalidateRect(m_hWnd, NULL, TRUE);
        return S_OK;
    }
    if (m_spAdviseSink)
        m_spAdviseSink->OnViewChange(DVASPECT_CONTENT, -1);
    return S_OK;
}

HRESULT CComControlBase::GetAmbientProperty(DISPID dispid, VARIANT* pvar)
{
    if (!pvar)
        return E_POINTER;
    // Initialized before the later exits, so a caller may clear the variant even after a failure,
    // as GetAmbientUserMode does.
    VariantInit(pvar);
    CComQIPtr<IDispatch> ambient(m_spClientSite);
    if (!ambient)
        return E_NOINTERFACE;
    DISPPARAMS none = {NULL, NULL, 0, 0};
    return ambient->Invoke(dispid, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none,
                           pvar, NULL, NULL);
}

// Without an answer the control is in user (run) mode.
HRESULT CComControlBase::GetAmbientUserMode(BOOL& bUserMode)
{
    VARIANT v;
    HRESULT hr = GetAmbientProperty(DISPID_AMBIENT_USERMODE, &v);
    bUserMode = TRUE;
    // VARIANT_TRUE is -1, not 1, so the value is compared with VARIANT_FALSE. Another type leaves
    // the default TRUE, and hr still tells the caller whether the site answered.
    if (SUCCEEDED(hr) && v.vt == VT_BOOL)
        bUserMode = v.boolVal != VARIANT_FALSE;
    VariantClear(&v);
    return hr;
}
