// One control's site. Every method here is entered from the control, through COM: each
// catches everything and runs under the module's state.
#include "COleControlSite.h"
#include "COleControlContainer.h"
#include "CWnd.h"
#include "AfxBestEffort.h"
#include "AfxModuleState.h"
#include <olectl.h>

namespace {

// The control's default source interface, from IProvideClassInfo2 or its coclass's type info.
IID DefaultSourceIid(IUnknown* pUnk)
{
    // Asks IProvideClassInfo2 first and walks the coclass's type info only when that gives no
    // answer. IID_NULL means no source interface was found, and ConnectEvents then connects
    // nothing.
    IID iid = IID_NULL;
    IProvideClassInfo2* pci2 = nullptr;
    if (SUCCEEDED(pUnk->QueryInterface(IID_IProvideClassInfo2, reinterpret_cast<void**>(&pci2)))) {
        HRESULT hr = pci2->GetGUID(GUIDKIND_DEFAULT_SOURCE_DISP_IID, &iid);
        pci2->Release();
        if (SUCCEEDED(hr))
            return iid;
        // The failed call may have written to iid, and the loop below runs only while it is
        // IID_NULL.
        iid = IID_NULL;
    }
    IProvideClassInfo* pci = nullptr;
    if (FAILED(pUnk->QueryInterface(IID_IProvideClassInfo, reinterpret_cast<void**>(&pci))))
        return iid;
    ITypeInfo* pClass = nullptr;
    if (SUCCEEDED(pci->GetClassInfo(&pClass))) {
        TYPEATTR* attr = nullptr;
        if (SUCCEEDED(pClass->GetTypeAttr(&attr))) {
            for (UINT i = 0; i < attr->cImplTypes && iid == IID_NULL; ++i) {
                INT flags = 0;
                HREFTYPE ref = 0;
                ITypeInfo* pSource = nullptr;
                // Both flags must be set: the default incoming interface has only FDEFAULT, a
                // secondary source only FSOURCE. GetRefTypeInfo comes last, so a skipped entry
                // leaves no pSource to release.
                if (FAILED(pClass->GetImplTypeFlags(i, &flags)) ||
                    (flags & (IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE)) != (IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE) ||
                    FAILED(pClass->GetRefTypeOfImplType(i, &ref)) || FAILED(pClass->GetRefTypeInfo(ref, &pSource)))
                    continue;
                TYPEATTR* sourceAttr = nullptr;
                if (SUCCEEDED(pSource->GetTypeAttr(&sourceAttr))) {
                    // Copied before ReleaseTypeAttr, since the attribute block belongs to the type
                    // info.
                    iid = sourceAttr->guid;
                    pSource->ReleaseTypeAttr(sourceAttr);
                }
                pSource->Release();
            }
            pClass->ReleaseTypeAttr(attr);
        }
        pClass->Release();
    }
    pci->Release();
    return iid;
}

} // namespace

// The count starts at 1 for the creator. All interface pointers start null, so Close can run after
// CreateControl stopped at any step.
COleControlSite::COleControlSite(COleControlContainer* pCtrlCont, UINT nID)
    : m_hWnd(nullptr), m_pWndCtrl(nullptr), m_nID(nID), m_clsid(CLSID_NULL), m_iidEvents(IID_NULL), m_cRef(1),
      m_pCtrlCont(pCtrlCont), m_pObject(nullptr), m_pInPlaceObject(nullptr), m_pEventPoint(nullptr),
      m_dwEventCookie(0), m_rect(), m_xEventSink(this)
{
}

// Releases no interface: Close does that, so it has to run before the last reference goes.
COleControlSite::~COleControlSite() {}

// A failing step returns at once and leaves what was already obtained in the members, where Close
// finds and releases it.
HRESULT COleControlSite::CreateControl(REFCLSID clsid, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                                       IStream* pStream)
{
    m_clsid = clsid;
    // Set before activation, because the control asks for it through GetWindowContext while DoVerb
    // is still running.
    m_rect = rect;
    HRESULT hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER,
                                  IID_IOleObject, reinterpret_cast<void**>(&m_pObject));
    if (FAILED(hr)) {
        m_pObject = nullptr;
        return hr;
    }
    // Stays 0 if GetMiscStatus fails, which puts SetClientSite after loading.
    DWORD misc = 0;
    m_pObject->GetMiscStatus(DVASPECT_CONTENT, &misc);
    // A control with this flag reads ambient properties while it loads, so it needs its site
    // before Load or InitNew. Others get it afterwards.
    bool siteFirst = (misc & OLEMISC_SETCLIENTSITEFIRST) != 0;
    if (siteFirst && FAILED(hr = m_pObject->SetClientSite(this)))
        return hr;

    IPersistStreamInit* psi = nullptr;
    IPersistStream* ps = nullptr;
    if (SUCCEEDED(m_pObject->QueryInterface(IID_IPersistStreamInit, reinterpret_cast<void**>(&psi)))) {
        // Exactly one of the two is called: a control is either loaded from saved state or started
        // fresh.
        hr = pStream ? psi->Load(pStream) : psi->InitNew();
        psi->Release();
    } else if (pStream && SUCCEEDED(m_pObject->QueryInterface(IID_IPersistStream, reinterpret_cast<void**>(&ps)))) {
        hr = ps->Load(pStream);
        ps->Release();
    } else {
        // IPersistStream has no InitNew, so without a stream such a control stays as it was
        // created, as does one with neither interface.
        hr = S_OK;
    }
    if (FAILED(hr))
        return hr;
    if (!siteFirst && FAILED(hr = m_pObject->SetClientSite(this)))
        return hr;

    // The template's rectangle wins over an extent the control kept.
    HDC screen = ::GetDC(nullptr);
    // Extents are in HIMETRIC, 2540 to the inch. At 96 dpi a width of 96 pixels gives 2540, and
    // 200 pixels give 5291.67, which MulDiv rounds to 5292.
    SIZEL extent = { MulDiv(rect.right - rect.left, 2540, ::GetDeviceCaps(screen, LOGPIXELSX)),
                     MulDiv(rect.bottom - rect.top, 2540, ::GetDeviceCaps(screen, LOGPIXELSY)) };
    ::ReleaseDC(nullptr, screen);
    // The result is not tested: a control that refuses the size is still activated in rect.
    m_pObject->SetExtent(DVASPECT_CONTENT, &extent);

    HWND hWndParent = m_pCtrlCont->m_pWnd->m_hWnd;
    RECT pos = rect;
    // The control calls back into this site during the verb, so m_pCtrlCont and m_rect must be
    // ready. m_pInPlaceObject is still null here, so OnPosRectChange only records the rectangle.
    if (FAILED(hr = m_pObject->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, this, 0, hWndParent, &pos)))
        return hr;
    if (FAILED(hr = m_pObject->QueryInterface(IID_IOleInPlaceObject, reinterpret_cast<void**>(&m_pInPlaceObject)))) {
        m_pInPlaceObject = nullptr;
        return hr;
    }
    // m_hWnd is null beforehand, so the test below also catches a call that sets nothing.
    m_pInPlaceObject->GetWindow(&m_hWnd);
    if (!m_hWnd || ::GetParent(m_hWnd) != hWndParent)
        return E_UNEXPECTED;        // only windowed controls in this container's window

    ::SetWindowLongPtrA(m_hWnd, GWLP_ID, static_cast<LONG_PTR>(m_nID));
    // Only the tab stop and group bits are taken from dwStyle, and the control's other bits stay.
    // WS_DISABLED and WS_VISIBLE take effect through EnableWindow and ShowWindow below, not
    // through this write.
    LONG_PTR style = ::GetWindowLongPtrA(m_hWnd, GWL_STYLE);
    style = (style & ~static_cast<LONG_PTR>(WS_TABSTOP | WS_GROUP)) | (dwStyle & (WS_TABSTOP | WS_GROUP));
    ::SetWindowLongPtrA(m_hWnd, GWL_STYLE, style);
    // A null or empty name keeps the text the control gave itself.
    if (lpszWindowName && *lpszWindowName)
        ::SetWindowTextA(m_hWnd, lpszWindowName);
    ::EnableWindow(m_hWnd, (dwStyle & WS_DISABLED) == 0);
    ::ShowWindow(m_hWnd, (dwStyle & WS_VISIBLE) ? SW_SHOWNA : SW_HIDE);
    // Comes last, so events fired during loading and activation do not reach the window. A control
    // without events still counts as created.
    ConnectEvents();
    return S_OK;
}

void COleControlSite::ConnectEvents()
{
    // Must be stored before Advise: the connection point asks the sink for this interface, and
    // XEventSink::QueryInterface compares with m_iidEvents.
    m_iidEvents = DefaultSourceIid(m_pObject);
    if (m_iidEvents == IID_NULL)
        return;
    IConnectionPointContainer* pcpc = nullptr;
    if (FAILED(m_pObject->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&pcpc))))
        return;
    if (SUCCEEDED(pcpc->FindConnectionPoint(m_iidEvents, &m_pEventPoint))) {
        // A successful Advise holds a reference on the sink, which counts on the site, until
        // Unadvise. After a failure m_pEventPoint is null again, so Close has nothing to unadvise.
        if (FAILED(m_pEventPoint->Advise(static_cast<IDispatch*>(&m_xEventSink), &m_dwEventCookie))) {
            m_pEventPoint->Release();
            m_pEventPoint = nullptr;
            m_dwEventCookie = 0;
        }
    } else {
        m_pEventPoint = nullptr;
    }
    pcpc->Release();
}

// Each pointer is cleared once released, so a second call finds nothing to do. The container's own
// reference is not dropped here.
void COleControlSite::Close()
{
    AddRef();   // the calls below may drop the control's references to this site
    if (m_pEventPoint) {
        // Events go first, so that deactivating and closing the control below no longer raises
        // them in the window.
        m_pEventPoint->Unadvise(m_dwEventCookie);
        m_pEventPoint->Release();
        m_pEventPoint = nullptr;
        m_dwEventCookie = 0;
    }
    if (m_pInPlaceObject) {
        m_pInPlaceObject->InPlaceDeactivate();
        m_pInPlaceObject->Release();
        m_pInPlaceObject = nullptr;
    }
    if (m_pObject) {
        m_pObject->Close(OLECLOSE_NOSAVE);
        // Makes the control give up its client site, and with it a reference to this object.
        m_pObject->SetClientSite(nullptr);
        m_pObject->Release();
        m_pObject = nullptr;
    }
    if (m_pWndCtrl) {
        CWnd* pWnd = m_pWndCtrl;
        // Cleared before the call, so code reached from AttachControlSite finds no wrapper here.
        m_pWndCtrl = nullptr;
        pWnd->AttachControlSite(nullptr);
    }
    m_hWnd = nullptr;
    // The control may still hold the site. From now on GetWindow and GetWindowContext fail,
    // CanInPlaceActivate answers S_FALSE and the sink drops events.
    m_pCtrlCont = nullptr;
    // May delete the site, so no member can be touched after it.
    Release();
}

// ---- IUnknown ----------------------------------------------------------------------------

STDMETHODIMP COleControlSite::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    // COM identity needs the same IUnknown pointer on every query. The site inherits IUnknown by
    // four bases, so one of them, IOleClientSite, is fixed for it.
    if (riid == IID_IUnknown || riid == IID_IOleClientSite)
        *ppv = static_cast<IOleClientSite*>(this);
    else if (riid == IID_IOleWindow || riid == IID_IOleInPlaceSite)
        *ppv = static_cast<IOleInPlaceSite*>(this);
    else if (riid == IID_IOleControlSite)
        *ppv = static_cast<IOleControlSite*>(this);
    else if (riid == IID_IDispatch)
        *ppv = static_cast<IDispatch*>(this);
    else {
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

STDMETHODIMP_(ULONG) COleControlSite::AddRef() { return static_cast<ULONG>(InterlockedIncrement(&m_cRef)); }

STDMETHODIMP_(ULONG) COleControlSite::Release()
{
    // The new count is kept in a local, since m_cRef is gone after the delete.
    LONG n = InterlockedDecrement(&m_cRef);
    if (n == 0)
        delete this;
    return static_cast<ULONG>(n);
}

// ---- IOleClientSite ----------------------------------------------------------------------

STDMETHODIMP COleControlSite::SaveObject() { return E_NOTIMPL; }

STDMETHODIMP COleControlSite::GetMoniker(DWORD, DWORD, IMoniker** ppmk)
{
    if (ppmk)
        *ppmk = nullptr;
    return E_NOTIMPL;
}

// The control gets no IOleContainer, so it cannot enumerate its siblings this way.
STDMETHODIMP COleControlSite::GetContainer(IOleContainer** ppContainer)
{
    if (ppContainer)
        *ppContainer = nullptr;
    return E_NOINTERFACE;
}

STDMETHODIMP COleControlSite::ShowObject() { return S_OK; }
STDMETHODIMP COleControlSite::OnShowWindow(BOOL) { return S_OK; }
STDMETHODIMP COleControlSite::RequestNewObjectLayout() { return E_NOTIMPL; }

// ---- IOleInPlaceSite ---------------------------------------------------------------------

STDMETHODIMP COleControlSite::GetWindow(HWND* phwnd)
{
    if (!phwnd)
        return E_POINTER;
    *phwnd = m_pCtrlCont && m_pCtrlCont->m_pWnd ? m_pCtrlCont->m_pWnd->m_hWnd : nullptr;
    // This is the container's window, the parent for the control's own, and not m_hWnd. It fails
    // once the site is closed or the container has no window.
    return *phwnd ? S_OK : E_FAIL;
}

STDMETHODIMP COleControlSite::ContextSensitiveHelp(BOOL) { return E_NOTIMPL; }
STDMETHODIMP COleControlSite::CanInPlaceActivate() { return m_pCtrlCont ? S_OK : S_FALSE; }
STDMETHODIMP COleControlSite::OnInPlaceActivate() { return S_OK; }
STDMETHODIMP COleControlSite::OnUIActivate() { return S_OK; }

STDMETHODIMP COleControlSite::GetWindowContext(IOleInPlaceFrame** ppFrame, IOleInPlaceUIWindow** ppDoc,
                                               LPRECT lprcPosRect, LPRECT lprcClipRect,
                                               LPOLEINPLACEFRAMEINFO lpFrameInfo)
{
    if (!ppFrame || !ppDoc || !lprcPosRect || !lprcClipRect)
        return E_POINTER;
    *ppFrame = nullptr;
    *ppDoc = nullptr;
    if (!m_pCtrlCont)
        return E_UNEXPECTED;
    *ppFrame = m_pCtrlCont;
    // The caller releases the frame it is given. The container does not count, but the pairing
    // follows COM's rule. ppDoc stays null, which means that the document window is the frame
    // window.
    m_pCtrlCont->AddRef();
    *lprcPosRect = m_rect;
    *lprcClipRect = m_rect;
    if (lpFrameInfo) {
        lpFrameInfo->cb = sizeof(OLEINPLACEFRAMEINFO);
        lpFrameInfo->fMDIApp = FALSE;
        lpFrameInfo->hwndFrame = m_pCtrlCont->m_pWnd ? m_pCtrlCont->m_pWnd->m_hWnd : nullptr;
        lpFrameInfo->haccel = nullptr;
        lpFrameInfo->cAccelEntries = 0;
    }
    return S_OK;
}

STDMETHODIMP COleControlSite::Scroll(SIZE) { return E_NOTIMPL; }
STDMETHODIMP COleControlSite::OnUIDeactivate(BOOL) { return S_OK; }
STDMETHODIMP COleControlSite::OnInPlaceDeactivate() { return S_OK; }
STDMETHODIMP COleControlSite::DiscardUndoState() { return E_NOTIMPL; }
STDMETHODIMP COleControlSite::DeactivateAndUndo() { return E_NOTIMPL; }

STDMETHODIMP COleControlSite::OnPosRectChange(LPCRECT lprcPosRect)
{
    if (!lprcPosRect)
        return E_POINTER;
    // The control's request is accepted unchanged. It moves only when SetObjectRects is called
    // back, and before activation is complete the rectangle is just kept for GetWindowContext.
    m_rect = *lprcPosRect;
    if (m_pInPlaceObject)
        m_pInPlaceObject->SetObjectRects(&m_rect, &m_rect);
    return S_OK;
}

// ---- IOleControlSite ---------------------------------------------------------------------

STDMETHODIMP COleControlSite::OnControlInfoChanged() { return S_OK; }
STDMETHODIMP COleControlSite::LockInPlaceActive(BOOL) { return S_OK; }

STDMETHODIMP COleControlSite::GetExtendedControl(IDispatch** ppDisp)
{
    if (ppDisp)
        *ppDisp = nullptr;
    return E_NOTIMPL;
}

// Converts in one direction per call, HIMETRIC to pixels with the flag and pixels to HIMETRIC
// without it. At 96 dpi, x = 2540 becomes 96.0, and 48.0 becomes 1270. Positions and sizes are
// scaled alike, with no origin added.
STDMETHODIMP COleControlSite::TransformCoords(POINTL* pPtlHimetric, POINTF* pPtfContainer, DWORD dwFlags)
{
    if (!pPtlHimetric || !pPtfContainer)
        return E_POINTER;
    HDC screen = ::GetDC(nullptr);
    float dpiX = static_cast<float>(::GetDeviceCaps(screen, LOGPIXELSX));
    float dpiY = static_cast<float>(::GetDeviceCaps(screen, LOGPIXELSY));
    ::ReleaseDC(nullptr, screen);
    if (dwFlags & XFORMCOORDS_HIMETRICTOCONTAINER) {
        pPtfContainer->x = static_cast<float>(pPtlHimetric->x) * dpiX / 2540.0f;
        pPtfContainer->y = static_cast<float>(pPtlHimetric->y) * dpiY / 2540.0f;
    } else {
        pPtlHimetric->x = static_cast<LONG>(pPtfContainer->x * 2540.0f / dpiX + 0.5f);
        pPtlHimetric->y = static_cast<LONG>(pPtfContainer->y * 2540.0f / dpiY + 0.5f);
    }
    return S_OK;
}

STDMETHODIMP COleControlSite::TranslateAccelerator(MSG*, DWORD) { return S_FALSE; }
STDMETHODIMP COleControlSite::OnFocus(BOOL) { return S_OK; }
STDMETHODIMP COleControlSite::ShowPropertyFrame() { return E_NOTIMPL; }

// ---- ambient properties ------------------------------------------------------------------

STDMETHODIMP COleControlSite::GetTypeInfoCount(UINT* pctinfo)
{
    if (!pctinfo)
        return E_POINTER;
    *pctinfo = 0;
    return S_OK;
}

STDMETHODIMP COleControlSite::GetTypeInfo(UINT, LCID, ITypeInfo** ppTInfo)
{
    if (ppTInfo)
        *ppTInfo = nullptr;
    return E_NOTIMPL;
}

// Ambient properties have fixed DISPIDs, so a control can call Invoke without looking up names.
STDMETHODIMP COleControlSite::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) { return DISP_E_UNKNOWNNAME; }

STDMETHODIMP COleControlSite::Invoke(DISPID dispIdMember, REFIID, LCID, WORD wFlags, DISPPARAMS*, VARIANT* pVarResult,
                                     EXCEPINFO*, UINT*)
{
    // Tests the bit rather than equality, because a caller may combine DISPATCH_PROPERTYGET with
    // DISPATCH_METHOD. Writes are refused, so the ambients are read-only.
    if (!(wFlags & DISPATCH_PROPERTYGET))
        return DISP_E_MEMBERNOTFOUND;
    if (!pVarResult)
        return E_POINTER;
    VariantInit(pVarResult);
    switch (dispIdMember) {
    case DISPID_AMBIENT_USERMODE:
    case DISPID_AMBIENT_SUPPORTSMNEMONICS:
    case DISPID_AMBIENT_AUTOCLIP:
        V_VT(pVarResult) = VT_BOOL;
        V_BOOL(pVarResult) = VARIANT_TRUE;
        return S_OK;
    case DISPID_AMBIENT_UIDEAD:
    case DISPID_AMBIENT_SHOWGRABHANDLES:
    case DISPID_AMBIENT_SHOWHATCHING:
    case DISPID_AMBIENT_MESSAGEREFLECT:
        V_VT(pVarResult) = VT_BOOL;
        V_BOOL(pVarResult) = VARIANT_FALSE;
        return S_OK;
    case DISPID_AMBIENT_BACKCOLOR:
        V_VT(pVarResult) = VT_I4;
        // An OLE colour travels as a 32-bit integer, and a plain COLORREF is a valid one. The
        // system colour is read on each request.
        V_I4(pVarResult) = static_cast<LONG>(::GetSysColor(COLOR_BTNFACE));
        return S_OK;
    case DISPID_AMBIENT_FORECOLOR:
        V_VT(pVarResult) = VT_I4;
        V_I4(pVarResult) = static_cast<LONG>(::GetSysColor(COLOR_BTNTEXT));
        return S_OK;
    case DISPID_AMBIENT_LOCALEID:
        V_VT(pVarResult) = VT_I4;
        V_I4(pVarResult) = static_cast<LONG>(::GetUserDefaultLCID());
        return S_OK;
    case DISPID_AMBIENT_DISPLAYNAME:
        V_VT(pVarResult) = VT_BSTR;
        // The caller frees the string, so each request needs a new allocation.
        V_BSTR(pVarResult) = SysAllocString(L"");
        return V_BSTR(pVarResult) ? S_OK : E_OUTOFMEMORY;
    // Ambients not listed, the font among them, are reported as missing, which leaves the control
    // to its own default.
    default:
        return DISP_E_MEMBERNOTFOUND;
    }
}

// ---- event sink --------------------------------------------------------------------------

STDMETHODIMP COleControlSite::XEventSink::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    // The source interface is a dispinterface, so the IDispatch pointer serves for it. The
    // IID_NULL test matters when m_iidEvents is itself IID_NULL and would match a query for it.
    if (riid == IID_IUnknown || riid == IID_IDispatch ||
        (riid == m_pSite->m_iidEvents && riid != IID_NULL)) {
        *ppv = static_cast<IDispatch*>(this);
        AddRef();
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

STDMETHODIMP COleControlSite::XEventSink::GetTypeInfoCount(UINT* pctinfo)
{
    if (!pctinfo)
        return E_POINTER;
    *pctinfo = 0;
    return S_OK;
}

STDMETHODIMP COleControlSite::XEventSink::GetTypeInfo(UINT, LCID, ITypeInfo** ppTInfo)
{
    if (ppTInfo)
        *ppTInfo = nullptr;
    return E_NOTIMPL;
}

STDMETHODIMP COleControlSite::XEventSink::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*)
{
    return DISP_E_UNKNOWNNAME;
}

STDMETHODIMP COleControlSite::XEventSink::Invoke(DISPID dispIdMember, REFIID, LCID, WORD, DISPPARAMS* pDispParams,
                                                 VARIANT* pVarResult, EXCEPINFO*, UINT*)
{
    if (pVarResult)
        VariantInit(pVarResult);
    return AfxBestEffortOr(Dropped::AtSystemFrame, HRESULT(DISP_E_EXCEPTION), [&] {
        AFX_MANAGE_STATE(AfxGetStaticModuleState());
        // Read anew for each event, because Close sets it to null while the control may still hold
        // the sink.
        COleControlContainer* cont = m_pSite->m_pCtrlCont;
        if (!cont || !cont->m_pWnd)
            return S_OK;        // closed: late events are dropped
        HRESULT hr = S_OK;
        // The handler may close the dialog: the site lives until the call is over.
        COleControlSite* site = m_pSite;
        site->AddRef();
        // The added reference must also be dropped when the handler throws. The exception then
        // goes on to the enclosing AfxBestEffortOr.
        try {
            // hr stays S_OK unless OnEvent writes to it, and OnEvent's own return value is not
            // used.
            cont->m_pWnd->OnEvent(site->m_nID, dispIdMember, pDispParams, &hr);
        } catch (...) {
            site->Release();
            throw;
        }
        // May destroy the site and this sink with it, so only the local hr is used afterwards.
        site->Release();
        return hr;
    });
}
