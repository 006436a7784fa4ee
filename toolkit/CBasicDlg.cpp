// The dialog base: construction, the ways of showing, OK and Cancel, keys, colours, painting.
// The incoming-call caption is in CBasicDlgCall.cpp, the layout in CBasicDlgLayout.cpp.
#include "CBasicDlg.h"
#include "HostModalState.h"
#include "KeyboardHook.h"
#include "ObjectButton.h"
#include <AfxBestEffort.h>
#include <Vistrel_ptr.h>
#include <cstring>

IMPLEMENT_DYNCREATE(CBasicDlg, CDialog)

BEGIN_MESSAGE_MAP(CBasicDlg, CDialog)
    ON_WM_CTLCOLOR()
    ON_WM_KEYDOWN()
    ON_WM_TIMER()
    ON_WM_CREATE()
    ON_WM_DRAWITEM()
    ON_WM_PAINT()
    ON_COMMAND(ID_SHOW_PHONE, OnShowPhone)
END_MESSAGE_MAP()

namespace {

const COLORREF kFocusColour = RGB(151, 241, 124);
const COLORREF kWhite = RGB(255, 255, 255);

// Template style bits an embedded window must not have, and the ones it gets.
const DWORD kHostedStyleOff = WS_POPUP | WS_CAPTION | DS_MODALFRAME;                        // 0x80C00080
const DWORD kHostedStyleOn = WS_CHILD | WS_VISIBLE | DS_CONTROL | DS_SETFONT | DS_3DLOOK;   // 0x50000444

bool ClassIs(HWND hWnd, LPCSTR name, int maxChars)
{
    char cls[256] = "";
    ::GetClassNameA(hWnd, cls, maxChars + 1 < static_cast<int>(sizeof cls) ? maxChars + 1 : static_cast<int>(sizeof cls));
    return lstrcmpiA(cls, name) == 0;
}

bool IsFrameworkObject(HWND hWnd, CRuntimeClass* pClass)
{
    CWnd* p = CWnd::FromHandlePermanent(hWnd);
    return p && p->IsKindOf(pClass);
}

// Moves the focus to the tab item after `from` (itself or a descendant of a child of `in`).
void FocusNextTabItem(HWND in, HWND from)
{
    HWND child = from;
    while (child && ::GetParent(child) != in)
        child = ::GetParent(child);
    if (!child)
        return;
    if (HWND next = ::GetNextDlgTabItem(in, child, FALSE))
        ::SetFocus(next);
}

// A key of the touch grid takes its click only as its own notification, which a command
// without the key's window never is: Enter on it presses it as a touch does, and the focus
// stays on it.
bool PressObjectKey(HWND focus)
{
    if (!IsFrameworkObject(focus, RUNTIME_CLASS(ObjectButton)))
        return false;
    ::PostMessageA(::GetParent(focus), WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(focus), BN_CLICKED),
                   reinterpret_cast<LPARAM>(focus));
    return true;
}

// The template copy: a plain template keeps its style first, an extended one at offset 12.
struct TemplateView {
    BYTE* base;
    size_t size;
    bool extended() const { return size >= 4 && reinterpret_cast<WORD*>(base)[1] == 0xFFFF; }
    DWORD* style() const { return reinterpret_cast<DWORD*>(base + (extended() ? 12 : 0)); }
    size_t headerSize() const { return extended() ? 26 : 18; }
};

// Skips a menu or class field: 0xFFFF and an ordinal, or a zero-terminated UTF-16 string.
const WORD* SkipField(const WORD* p, const WORD* end)
{
    if (p >= end)
        return end;
    if (*p == 0xFFFF)
        return p + 2;
    while (p < end && *p)
        ++p;
    return p < end ? p + 1 : end;
}

// The dialog template's bytes in whichever module holds it; null when none does.
const void* FindDialogTemplate(UINT templateId, HINSTANCE* hInst, DWORD* size)
{
    LPCSTR name = MAKEINTRESOURCEA(templateId);
    *hInst = AfxFindResourceHandle(name, reinterpret_cast<LPCSTR>(RT_DIALOG));
    HRSRC hRes = ::FindResourceA(*hInst, name, reinterpret_cast<LPCSTR>(RT_DIALOG));
    HGLOBAL hResData = hRes ? ::LoadResource(*hInst, hRes) : nullptr;
    const void* resource = hResData ? ::LockResource(hResData) : nullptr;
    *size = resource ? ::SizeofResource(*hInst, hRes) : 0;
    return resource;
}

} // namespace

CBasicDlg::CBasicDlg() : CDialog()
{
    m_templateId = 0;
    Construct();
}

CBasicDlg::CBasicDlg(UINT templateId, CWnd* parent) : CDialog(templateId, parent)
{
    m_templateId = templateId;
    Construct();
}

void CBasicDlg::Construct()
{
    m_focusBrush = new CBrush(kFocusColour);
    m_whiteBrush = new CBrush(kWhite);
    m_isdnCookie = 0;
    m_hostedResult = 0;
    m_hostCaption = " ";
    m_hosted = FALSE;
    m_keyDown = 0;
    m_ctrlDown = FALSE;
    m_flashOn = FALSE;
    m_visibleChild = TRUE;
    m_guestFlag = 0;
    m_fullScreen = FALSE;
    m_inCall = false;
    m_ownerRefsHeld = 0;
    m_isdnOwnerRefs = 0;
}

long CBasicDlg::RefCountOf(IUnknown* object)
{
    object->AddRef();
    return static_cast<long>(object->Release());
}

CBasicDlg::~CBasicDlg()
{
    RemoveHookedDialog(this);
    AfxBestEffort(Dropped::InTeardown, [&] {
        if (m_hWnd && ::IsWindow(m_hWnd) && !(m_nFlags & WF_DESTROYING))
            DestroyWindow();
    });
    delete m_focusBrush;
    delete m_whiteBrush;
}

// ---- showing ---------------------------------------------------------------------------

int CBasicDlg::CreateHosted(CWnd* parent)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    if (m_hWnd && ::IsWindow(m_hWnd))
        return 1;   // one window per object: a second Show keeps the first
    m_hosted = TRUE;
    HINSTANCE hInst = nullptr;
    DWORD size = 0;
    const void* resource = FindDialogTemplate(m_templateId, &hInst, &size);
    if (!resource)
        return 0;
    HGLOBAL hCopy = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    BYTE* copy = hCopy ? static_cast<BYTE*>(::GlobalLock(hCopy)) : nullptr;
    if (!copy) {
        if (hCopy)
            ::GlobalFree(hCopy);
        return -1;
    }
    std::memcpy(copy, resource, size);
    TemplateView view = { copy, size };
    *view.style() = (*view.style() & ~kHostedStyleOff) | kHostedStyleOn;

    // The caption follows the menu and the window-class fields.
    const WORD* end = reinterpret_cast<const WORD*>(copy + size);
    const WORD* p = reinterpret_cast<const WORD*>(copy + view.headerSize());
    p = SkipField(SkipField(p, end), end);
    const WORD* caption = p;
    while (p < end && *p)
        ++p;
    if (p < end)
        m_hostCaption = _bstr_t(reinterpret_cast<const wchar_t*>(caption));

    BOOL created = CreateIndirect(reinterpret_cast<LPCDLGTEMPLATE>(copy), parent, nullptr, hInst);
    ::GlobalUnlock(hCopy);
    ::GlobalFree(hCopy);
    return created;
}

int CBasicDlg::DoModal()
{
    if (m_hWnd && ::IsWindow(m_hWnd))
        return -1;
    HostModalState modal;
    // The window of this run is a modal one, whatever this object was shown as before.
    m_hosted = FALSE;
    int result = IDCANCEL;
    bool raised = true;
    AfxBestEffort(Dropped::ToResult, [&] {
        result = CDialog::DoModal();
        raised = false;
    });
    if (raised) {
        // The run was left half-way: its window goes, as at the end of a run.
        result = IDCANCEL;
        m_nFlags &= ~WF_CONTINUEMODAL;
        if (m_hWnd && ::IsWindow(m_hWnd))
            DestroyWindow();
    }
    modal.Restore();
    return result;
}

void CBasicDlg::DoModalFullScreen()
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    m_fullScreen = TRUE;
    DoModal();
}

void CBasicDlg::ShowThroughHost()
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    _IViewManagerPtr views(CLSID_ViewManager, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER);
    if (views->GetModalState() == 1) {
        DoModal();
        return;
    }
    // Only an owner can be handed to the host.
    if (!m_handler)
        _com_issue_error(E_UNEXPECTED);
    views->ShowView(_IDialogPtr::QueryFrom(GetOwnerUnknown()));
}

long CBasicDlg::Initialize(ToolkitUnknownPtr)
{
    return 2;
}

long CBasicDlg::Show(ToolkitUnknownPtr, long, long)
{
    return 2;
}

BOOL CBasicDlg::OnInitDialog()
{
    BOOL result = CDialog::OnInitDialog();
    CRect client;
    GetClientRect(&client);
    if (m_fullScreen) {
        Resize(client.Width(), client.Height());
        CWaitCursor wait;
        CRect desktop;
        ::GetWindowRect(::GetDesktopWindow(), &desktop);
        MoveWindow(&desktop, TRUE);
        Resize(desktop.Width(), desktop.Height());
        CRect window;
        GetWindowRect(&window);
        POINT clientOrigin = { 0, 0 };
        ClientToScreen(&clientOrigin);
        const int captionHeight = clientOrigin.y - window.top;
        SetWindowPos(nullptr, 0, -captionHeight, desktop.Width(), desktop.Height() + captionHeight, 0);
        Resize(desktop.Width(), desktop.Height());
        ShowWindow(SW_SHOW);
    } else {
        // A layout that fails leaves the controls where the template put them.
        AfxBestEffort(Dropped::Optional, [&] { Resize(client.Width(), client.Height()); });
    }
    if (m_hosted) {
        CString text;
        GetWindowText(text);
        m_hostCaption = static_cast<LPCSTR>(text);
    }
    return result;
}

void CBasicDlg::EndHosted(int result)
{
    m_hostedResult = result;
    if (HWND parent = ::GetParent(m_hWnd))
        ::PostMessageA(parent, WM_HOSTED_END, 0, 0);
}

void CBasicDlg::OnOK()
{
    if (m_hosted && !ModalRunActive()) {
        EndHosted(IDOK);
        return;
    }
    CDialog::OnOK();
}

void CBasicDlg::OnCancel()
{
    if (!m_hWnd || !::IsWindow(m_hWnd))
        return;
    if (m_hosted && !ModalRunActive()) {
        EndHosted(IDCANCEL);
        return;
    }
    CDialog::OnCancel();
}

// ---- the host's view calls ---------------------------------------------------------------

void CBasicDlg::GetClientSize(long* cx, long* cy)
{
    *cx = 0;
    *cy = 0;
    if (!m_hWnd || !::IsWindow(m_hWnd))
        return;
    CRect r;
    GetClientRect(&r);
    *cx = r.Width();
    *cy = r.Height();
}

void CBasicDlg::Close()
{
    if (m_hWnd && ::IsWindow(m_hWnd))
        PostMessage(WM_COMMAND, IDCANCEL, 0);
}

bool CBasicDlg::FocusInside() const
{
    HWND focus = ::GetFocus();
    return m_hWnd && focus && (focus == m_hWnd || ::IsChild(m_hWnd, focus));
}

long CBasicDlg::ForwardKeyDown(UINT key, UINT repeat, UINT flags)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    AfxBestEffort(Dropped::AtSystemFrame, [&] {
        // A key the host forwards while its own window has the focus is not the dialog's.
        if (m_hWnd && ::IsWindow(m_hWnd) && FocusInside())
            OnKeyDown(key, repeat, flags);
    });
    return 0;
}

// ---- keys -----------------------------------------------------------------------------------

BOOL CBasicDlg::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN) {
        HWND focus = ::GetFocus();
        if (focus && PressObjectKey(focus))
            return TRUE;
        if (focus && IsFrameworkObject(focus, RUNTIME_CLASS(CButton))) {
            FocusNextTabItem(::GetParent(focus), focus);
            PostMessage(WM_COMMAND, static_cast<WPARAM>(::GetDlgCtrlID(focus)), 0);
            return TRUE;
        }
        if (!focus || !IsFrameworkObject(focus, RUNTIME_CLASS(CListCtrl)))
            pMsg->wParam = focus && ClassIs(focus, "MFCGridCtrl", 100) ? VK_F24 : VK_TAB;
    }
    return CDialog::PreTranslateMessage(pMsg);
}

void CBasicDlg::KeyDefault(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // Not Default(): a forwarded key has no current message of its own to replay.
    DefWindowProc(WM_KEYDOWN, nChar, MAKELPARAM(nRepCnt, nFlags));
}

void CBasicDlg::HandleEnter()
{
    HWND focus = ::GetFocus();
    if (!focus || focus == m_hWnd || !FocusInside())
        return;     // no control of this dialog has the focus
    if (PressObjectKey(focus))
        return;
    if (ClassIs(focus, "Button", 255)) {
        HWND parent = ::GetParent(focus);
        FocusNextTabItem(parent, focus);
        ::PostMessageA(parent, WM_COMMAND, static_cast<WPARAM>(::GetDlgCtrlID(focus)), 0);
        return;
    }
    if (ClassIs(focus, "MFCGridCtrl", 255))
        ::PostMessageA(focus, WM_KEYDOWN, VK_F24, 0);
    if (IsFrameworkObject(focus, RUNTIME_CLASS(CListCtrl)))
        return;
    HWND parent = ::GetParent(focus);
    if (parent && ClassIs(parent, "ComboBox", 255))
        parent = ::GetParent(parent);   // the edit of a combo box
    FocusNextTabItem(parent, focus);
}

void CBasicDlg::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (nChar == VK_RETURN) {
        // An Enter the dialog fails to handle gets the default handling instead.
        const bool handled = AfxBestEffortOr(Dropped::ToResult, false, [&] {
            HandleEnter();
            return true;
        });
        if (!handled)
            KeyDefault(nChar, nRepCnt, nFlags);
        return;
    }
    KeyDefault(nChar, nRepCnt, nFlags);
    if (nChar == VK_ESCAPE)
        OnCancel();
}

void CBasicDlg::OnHookedKey(UINT* virtualKey, LPARAM keyFlags)
{
    if (!m_hWnd || !::IsWindow(m_hWnd) || !IsWindowVisible() || !IsWindowEnabled())
        return;
    m_keyDown = (keyFlags & 0x80000000) == 0;
    // Ctrl as the keyboard has it now, so a Ctrl pressed while the dialog was hidden counts.
    if (*virtualKey == VK_CONTROL)
        m_ctrlDown = m_keyDown;
    else
        m_ctrlDown = ::GetKeyState(VK_CONTROL) < 0;
    if (m_keyDown && *virtualKey == 'T' && m_ctrlDown)
        PostMessage(WM_COMMAND, ID_SHOW_PHONE, 0);
}

// ---- colours, owner-drawn children, painting ------------------------------------------------

HBRUSH CBasicDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    if (nCtlColor == CTLCOLOR_MSGBOX || nCtlColor == CTLCOLOR_EDIT || nCtlColor == CTLCOLOR_LISTBOX) {
        pDC->SetTextColor(RGB(0, 0, 0));
        if (pWnd && pWnd->m_hWnd && pWnd->m_hWnd == ::GetFocus()) {
            pDC->SetBkColor(kFocusColour);
            return *m_focusBrush;
        }
        pDC->SetBkColor(kWhite);
        return *m_whiteBrush;
    }
    return CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
}

void CBasicDlg::OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    CDialog::OnDrawItem(nIDCtl, lpDrawItemStruct);
    m_ownerDrawnIds.insert(nIDCtl);
}

int CBasicDlg::OnCreate(LPCREATESTRUCT lpcs)
{
    return CDialog::OnCreate(lpcs);
}

void CBasicDlg::OnPaint()
{
    CPaintDC dc(this);
    if (m_messageText.IsEmpty())
        return;
    CFont* old = m_messageFont.m_hObject ? dc.SelectObject(&m_messageFont) : nullptr;
    CRect client;
    GetClientRect(&client);
    CSize text = dc.GetTextExtent(m_messageText, m_messageText.GetLength());
    CPoint at((client.Width() - text.cx) / 2, client.Height() - text.cy + 5);
    dc.DrawState(at, text, m_messageText, DST_TEXT | DSS_DISABLED, TRUE, m_messageText.GetLength());
    if (old)
        dc.SelectObject(old);
}

// ---- operations the module itself does not call -----------------------------------------------

BOOL CBasicDlg::SetHostedWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags)
{
    BOOL ok = SetWindowPos(insertAfter, x, y, cx, cy, flags);
    if (!m_hosted)
        return ok;
    HWND h = ::GetParent(m_hWnd);
    while (h && !(::GetWindowLongPtrA(h, GWL_STYLE) & (WS_CAPTION | WS_CHILD)))
        h = ::GetParent(h);
    if (!h)
        return ok;
    CRect window, client;
    ::GetWindowRect(h, &window);
    ::GetClientRect(h, &client);
    ::SetWindowPos(h, nullptr, 0, 0, cx + window.Width() - client.Width(), cy + window.Height() - client.Height() + 10,
                   SWP_NOMOVE | SWP_NOZORDER);
    ::PostMessageA(h, WM_HOSTED_RESIZE, 0, 0);
    return ok;
}

BOOL CBasicDlg::CreateFullScreen(CWnd* parent)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    if (m_hWnd && ::IsWindow(m_hWnd))
        return TRUE;
    HINSTANCE hInst = nullptr;
    DWORD size = 0;
    const void* resource = FindDialogTemplate(m_templateId, &hInst, &size);
    if (!resource)
        return FALSE;
    std::vector<BYTE> copy(static_cast<const BYTE*>(resource), static_cast<const BYTE*>(resource) + size);
    TemplateView view = { copy.data(), copy.size() };
    *view.style() = (*view.style() & ~(WS_POPUP | WS_CAPTION | WS_THICKFRAME | DS_MODALFRAME | WS_BORDER)) |
                    WS_CHILD | DS_CONTROL | DS_SETFONT | DS_3DLOOK;
    if (!CreateIndirect(reinterpret_cast<LPCDLGTEMPLATE>(copy.data()), parent, nullptr, hInst))
        return FALSE;
    CRect desktop;
    ::GetWindowRect(::GetDesktopWindow(), &desktop);
    MoveWindow(&desktop, TRUE);
    return TRUE;
}

BOOL CBasicDlg::SetMessageFont(LPCSTR face, int height, int weight, BOOL italic, BOOL underline)
{
    m_messageFont.DeleteObject();
    return m_messageFont.CreateFont(height, 0, 0, 0, weight, static_cast<BYTE>(italic), static_cast<BYTE>(underline), 0,
                                    DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                    DEFAULT_PITCH, face);
}
