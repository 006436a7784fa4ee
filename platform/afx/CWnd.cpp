// The window wrapper: handle maps, creation, subclassing, destruction and the thin calls on
// the HWND. What happens to a message once it arrives is in CWndMessages.cpp.
#include "CWnd.h"
#include "CDC.h"
#include "CFont.h"
#include "CDataExchange.h"
#include "COleControlSite.h"
#include "COleControlContainer.h"
#include "AfxThreadState.h"
#include "CException.h"
#include "CUserException.h"
#include "AfxModuleState.h"
#include <vector>

// Ties a C++ object to an HWND through the permanent handle map in the thread state, which Attach
// fills and Detach clears. New windows pass from Create through CreateEx and PreCreateWindow to
// the system call, with a hook set around it. Existing windows enter through SubclassWindow, which
// puts AfxWndProc in front and keeps the former procedure in m_pfnSuper. OLE controls add a site,
// linked to its wrapper in both directions, and a container owned by the parent window.
IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

CWnd::CWnd()
    : m_hWnd(nullptr), m_pCtrlCont(nullptr), m_pfnSuper(nullptr),
      m_pCtrlSite(nullptr), m_nFlags(0)
{
}

CWnd::~CWnd()
{
    // Only the object registered for the handle may destroy the window; another wrapper for it
    // just lets go.
    if (m_hWnd && FromHandlePermanent(m_hWnd) == this) {
        if ((m_nFlags & WF_DESTROYING) || !::IsWindow(m_hWnd)) {
            // Deleted during its own destruction: let the rest of it go to the old procedure.
            RestoreWndProc();
            Detach();
        } else {
            ::DestroyWindow(m_hWnd);
        }
    }
    // If the handle is still set after destruction, the map entry must go before the object does.
    if (m_hWnd)
        Detach();
    DestroyControlContainer();
    // The site may outlive this wrapper and must not keep a pointer to it.
    if (m_pCtrlSite)
        m_pCtrlSite->m_pWndCtrl = nullptr;
}

HWND CWnd::GetSafeHwnd() const
{
    // The volatile read keeps the null test in place: CreateEx, for one, calls this through a
    // parent pointer that may be null and expects a null handle back.
    const CWnd* volatile self = this;
    return self ? self->m_hWnd : nullptr;
}

CWnd* CWnd::FromHandle(HWND hWnd)
{
    return AfxGetModuleThreadState()->m_windows.FromHandle(hWnd);
}

CWnd* CWnd::FromHandlePermanent(HWND hWnd)
{
    // Gives null for a window that has no registered object, so comparing the result with this
    // serves as the ownership test.
    return hWnd ? AfxGetModuleThreadState()->m_windows.LookupPermanent(hWnd) : nullptr;
}

void CWnd::DeleteTempMap()
{
    AfxDeleteTempMaps();
}

BOOL CWnd::Attach(HWND hWndNew)
{
    // Keeps the pairing one to one: an object holds one handle, and a handle has one permanent
    // object.
    if (!hWndNew || m_hWnd || FromHandlePermanent(hWndNew))
        return FALSE;
    m_hWnd = hWndNew;
    AfxGetModuleThreadState()->m_windows.SetPermanent(hWndNew, this);
    return TRUE;
}

HWND CWnd::Detach()
{
    HWND h = m_hWnd;
    // The map entry is found by handle, so it is removed before m_hWnd is cleared. The window
    // itself lives on.
    if (h)
        AfxGetModuleThreadState()->m_windows.RemovePermanent(h, this);
    m_hWnd = nullptr;
    return h;
}

BOOL CWnd::PreCreateWindow(CREATESTRUCTA&) { return TRUE; }

BOOL CWnd::Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                  CWnd* pParentWnd, UINT nID, void*)
{
    // WS_CHILD is forced on; use CreateEx for a window without it.
    return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect, pParentWnd, nID);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                    CWnd* pParentWnd, UINT nID, LPVOID lpParam)
{
    // The rectangle's corners become a position and a size: left 10, right 110 gives width 100.
    return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top,
                    rect.right - rect.left, rect.bottom - rect.top, pParentWnd->GetSafeHwnd(),
                    reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)), lpParam);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, int x, int y,
                    int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam)
{
    if (m_hWnd)
        return FALSE;
    CREATESTRUCTA cs = {};
    cs.dwExStyle = dwExStyle;
    cs.lpszClass = lpszClassName;
    cs.lpszName = lpszWindowName;
    cs.style = static_cast<LONG>(dwStyle);
    cs.x = x;
    cs.y = y;
    cs.cx = nWidth;
    cs.cy = nHeight;
    cs.hwndParent = hWndParent;
    cs.hMenu = nIDorHMenu;
    cs.hInstance = AfxGetInstanceHandle();
    cs.lpCreateParams = lpParam;
    // PreCreateWindow may change any field or refuse. The creation below therefore reads cs and
    // not the parameters.
    if (!PreCreateWindow(cs))
        return FALSE;
    // Messages arrive while CreateWindowExA is still running, so the object must be announced
    // beforehand. Nothing here stores the new handle in it. The hook comes off straight
    // afterwards, on failure too, so it cannot catch a later window.
    AfxHookWindowCreate(this);
    HWND hWnd = ::CreateWindowExA(cs.dwExStyle, cs.lpszClass, cs.lpszName, static_cast<DWORD>(cs.style), cs.x, cs.y,
                                  cs.cx, cs.cy, cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
    AfxUnhookWindowCreate();
    return hWnd != nullptr;
}

BOOL CWnd::DestroyWindow()
{
    HWND h = m_hWnd;
    if (!h)
        return FALSE;
    // Ownership is asked before the call, because afterwards this may be deleted and only locals
    // can be relied on.
    bool permanent = FromHandlePermanent(h) == this;
    BOOL ok = ::DestroyWindow(h);
    // The object may be gone now (PostNcDestroy): touch it only while the map still has it.
    if (!permanent)
        m_hWnd = nullptr;
    else if (FromHandlePermanent(h) == this && !::IsWindow(h))
        Detach();
    return ok;
}

void CWnd::PostNcDestroy() {}

void CWnd::PreSubclassWindow() {}

BOOL CWnd::SubclassWindow(HWND hWnd)
{
    // Attach comes first so that PreSubclassWindow can use m_hWnd. AfxWndProc goes in last, when
    // the map can already lead it from the handle to this object.
    if (!::IsWindow(hWnd) || !Attach(hWnd))
        return FALSE;
    PreSubclassWindow();
    InstallWndProc();
    return TRUE;
}

void CWnd::InstallWndProc()
{
    WNDPROC old = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(AfxWndProc)));
    // If AfxWndProc was already installed it is not recorded, since it would then be its own
    // predecessor.
    if (old != AfxWndProc)
        m_pfnSuper = old;
}

void CWnd::RestoreWndProc()
{
    // Restored only while AfxWndProc is still on top; otherwise this would cut out whoever
    // subclassed the window later.
    if (m_pfnSuper && reinterpret_cast<WNDPROC>(::GetWindowLongPtrA(m_hWnd, GWLP_WNDPROC)) == AfxWndProc)
        ::SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent)
{
    HWND hWnd = ::GetDlgItem(pParent->GetSafeHwnd(), static_cast<int>(nID));
    if (!hWnd)
        return FALSE;
    // If the item is an OLE control in the parent's container, its site is linked too, so that
    // GetControlUnknown works. pParent must not be null.
    if (!m_pCtrlSite && pParent->m_pCtrlCont)
        if (COleControlSite* site = pParent->m_pCtrlCont->FindItem(nID))
            AttachControlSite(site);
    return SubclassWindow(hWnd);
}

HWND CWnd::UnsubclassWindow()
{
    // Needs both the handle and m_pfnSuper, so it runs before either is cleared. The window stays
    // alive and its handle is returned.
    RestoreWndProc();
    m_pfnSuper = nullptr;
    return Detach();
}

IUnknown* CWnd::GetControlUnknown()
{
    return m_pCtrlSite ? m_pCtrlSite->GetControlUnknown() : nullptr;
}

void CWnd::AttachControlSite(COleControlSite* pSite)
{
    // The old site is released first, so no two sites point at this wrapper. A null pSite just
    // unlinks.
    if (m_pCtrlSite)
        m_pCtrlSite->m_pWndCtrl = nullptr;
    m_pCtrlSite = pSite;
    if (pSite)
        pSite->m_pWndCtrl = this;
}

BOOL CWnd::CreateControl(REFCLSID clsid, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                         CWnd* pParentWnd, UINT nID, IStream* pPersist, BOOL, BSTR)
{
    if (!pParentWnd || !pParentWnd->m_hWnd || m_hWnd)
        return FALSE;
    // The container is made with the parent's first control and serves the later ones, until
    // DestroyControlContainer deletes it.
    if (!pParentWnd->m_pCtrlCont)
        pParentWnd->m_pCtrlCont = new COleControlContainer(pParentWnd);
    COleControlSite* site = nullptr;
    HRESULT hr = pParentWnd->m_pCtrlCont->CreateControl(clsid, lpszWindowName, dwStyle, rect, nID, pPersist,
                                                        &site);
    if (FAILED(hr) || !site)
        return FALSE;
    AttachControlSite(site);
    return SubclassWindow(site->m_hWnd);
}

void CWnd::DestroyControlContainer()
{
    COleControlContainer* p = m_pCtrlCont;
    // Cleared before the delete, so code that runs during it finds no container instead of a
    // half-destroyed one.
    m_pCtrlCont = nullptr;
    delete p;
}

CWnd* CWnd::GetDlgItem(int nID) const { return FromHandle(::GetDlgItem(m_hWnd, nID)); }

void CWnd::GetDlgItem(int nID, HWND* phWnd) const { *phWnd = ::GetDlgItem(m_hWnd, nID); }

int CWnd::SetDlgCtrlID(int nID)
{
    return static_cast<int>(::SetWindowLongPtrA(m_hWnd, GWLP_ID, nID));
}

CWnd* CWnd::GetNextDlgTabItem(CWnd* pWndCtl, BOOL bPrevious) const
{
    return FromHandle(::GetNextDlgTabItem(m_hWnd, pWndCtl->GetSafeHwnd(), bPrevious));
}

CWnd* CWnd::GetNextDlgGroupItem(CWnd* pWndCtl, BOOL bPrevious) const
{
    return FromHandle(::GetNextDlgGroupItem(m_hWnd, pWndCtl->GetSafeHwnd(), bPrevious));
}

int CWnd::GetDlgItemText(int nID, CString& rString) const
{
    HWND h = ::GetDlgItem(m_hWnd, nID);
    // Emptied first, so a missing item gives "" and 0.
    rString.Empty();
    if (h)
        FromHandle(h)->GetWindowText(rString);
    return rString.GetLength();
}

CWnd* CWnd::GetTopLevelParent() const
{
    HWND h = m_hWnd;
    // GetParent returns the owner for a popup, so the WS_CHILD test stops the climb at the popup
    // itself.
    while (h && (::GetWindowLongPtrA(h, GWL_STYLE) & WS_CHILD))
        h = ::GetParent(h);
    return FromHandle(h);
}

BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    DWORD style = GetStyle();
    // Removal comes before adding, so a bit in both masks ends up set: style 5, remove 1, add 2
    // gives 6. If nothing changes, the result is FALSE and nFlags is ignored.
    DWORD newStyle = (style & ~dwRemove) | dwAdd;
    if (style == newStyle)
        return FALSE;
    ::SetWindowLongPtrA(m_hWnd, GWL_STYLE, static_cast<LONG_PTR>(newStyle));
    // SetWindowPos is called only for the caller's flags, such as SWP_FRAMECHANGED; size, place,
    // order and activation are held.
    if (nFlags)
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
    return TRUE;
}

BOOL CWnd::ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    DWORD style = GetExStyle();
    DWORD newStyle = (style & ~dwRemove) | dwAdd;
    if (style == newStyle)
        return FALSE;
    ::SetWindowLongPtrA(m_hWnd, GWL_EXSTYLE, static_cast<LONG_PTR>(newStyle));
    if (nFlags)
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
    return TRUE;
}

void CWnd::GetWindowText(CString& rString) const
{
    int n = ::GetWindowTextLengthA(m_hWnd);
    std::vector<char> buffer(static_cast<size_t>(n) + 2);
    // The reported length can exceed the real one, so the string is built from the count actually
    // copied.
    int got = ::GetWindowTextA(m_hWnd, buffer.data(), n + 1);
    rString = CString(buffer.data(), got);
}

void CWnd::SetFont(CFont* pFont, BOOL bRedraw)
{
    ::SendMessageA(m_hWnd, WM_SETFONT, reinterpret_cast<WPARAM>(pFont ? pFont->m_hObject : nullptr), bRedraw);
}

CFont* CWnd::GetFont() const
{
    return CFont::FromHandle(reinterpret_cast<HFONT>(::SendMessageA(m_hWnd, WM_GETFONT, 0, 0)));
}

void CWnd::ClientToScreen(LPRECT lpRect) const
{
    ::MapWindowPoints(m_hWnd, nullptr, reinterpret_cast<LPPOINT>(lpRect), 2);
}

void CWnd::ScreenToClient(LPRECT lpRect) const
{
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<LPPOINT>(lpRect), 2);
}

BOOL CWnd::SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags)
{
    // A null pWndInsertAfter becomes HWND_TOP, so pass SWP_NOZORDER to keep the order.
    return ::SetWindowPos(m_hWnd, pWndInsertAfter->GetSafeHwnd(), x, y, cx, cy, nFlags);
}

void CWnd::CenterWindow(CWnd* pAlternateOwner)
{
    // Without an alternate, centres on the parent or owner, and failing that on the work area.
    HWND center = pAlternateOwner ? pAlternateOwner->m_hWnd : ::GetParent(m_hWnd);
    RECT area, rc;
    if (center)
        ::GetWindowRect(center, &area);
    else
        ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
    ::GetWindowRect(m_hWnd, &rc);
    // An area from 0 to 1000 and a width of 200 give (0 + 1000 - 200) / 2 = 400.
    int x = (area.left + area.right - (rc.right - rc.left)) / 2;
    int y = (area.top + area.bottom - (rc.bottom - rc.top)) / 2;
    // The sums are in screen coordinates, but a child is placed relative to its parent's client
    // area.
    if (::GetWindowLongPtrA(m_hWnd, GWL_STYLE) & WS_CHILD) {
        POINT pt = { x, y };
        ::ScreenToClient(::GetParent(m_hWnd), &pt);
        x = pt.x;
        y = pt.y;
    }
    ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

CDC* CWnd::GetDC() { return CDC::FromHandle(::GetDC(m_hWnd)); }
CDC* CWnd::GetWindowDC() { return CDC::FromHandle(::GetWindowDC(m_hWnd)); }
// Pairs with GetDC and GetWindowDC and must be called on the same window.
int CWnd::ReleaseDC(CDC* pDC) { return pDC ? ::ReleaseDC(m_hWnd, pDC->m_hDC) : 0; }

const MSG* CWnd::GetCurrentMessage() { return &AfxGetModuleThreadState()->m_lastSentMsg; }

BOOL CWnd::UpdateData(BOOL bSaveAndValidate)
{
    CDataExchange dx(this, bSaveAndValidate);
    try {
        // An override stops the exchange by throwing CUserException, which becomes FALSE here.
        // Other exceptions pass through to the caller.
        DoDataExchange(&dx);
        return TRUE;
    } catch (CUserException* e) {
        e->Delete();
        return FALSE;
    }
}

void CWnd::DoDataExchange(CDataExchange*) {}
