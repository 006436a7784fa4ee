// The incoming-call caption: while the window exists the owner is subscribed to the ISDN
// component's call events; a call shows "<dialog text>   <caller>" in the captions around
// the dialog and flashes it once a second until the call ends, when every caption the call
// changed gets back the text it had before the call.
#include "CBasicDlg.h"
#include <AfxBestEffort.h>
#include <Callisk_ptr.h>

namespace {

const DWORD kComponentContext = CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER;

// The component's connection point for the call events, or NULL.
IConnectionPoint* CallEventsPoint(IUnknown* component)
{
    IConnectionPointContainer* container = nullptr;
    if (!component || FAILED(component->QueryInterface(IID_IConnectionPointContainer,
                                                       reinterpret_cast<void**>(&container))) || !container)
        return nullptr;
    IConnectionPoint* point = nullptr;
    if (FAILED(container->FindConnectionPoint(IID__ISDNEvents, &point)))
        point = nullptr;
    container->Release();
    return point;
}

CString TextOf(const _bstr_t& text)
{
    const wchar_t* p = static_cast<const wchar_t*>(text);
    return p ? CString(p) : CString();
}

} // namespace

LRESULT CBasicDlg::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    IUnknown* heldOwner = nullptr;
    // The call caption is an extra: a dialog works without it.
    AfxBestEffort(Dropped::Optional, [&] {
        if (message == WM_INITDIALOG && m_isdnComponent == 0)
            SubscribeCalls();
        else if (message == WM_DESTROY) {
            if (m_inCall)
                EndCallDisplay();
            if (m_isdnComponent != 0)
                heldOwner = UnsubscribeCalls();
        }
    });
    const LRESULT result = AfxBestEffortOr(Dropped::AtSystemFrame, LRESULT(1),
                                           [&] { return CDialog::DefWindowProc(message, wParam, lParam); });
    // The connection may have held the owner's last reference: letting it go may delete
    // this dialog, so nothing of it is touched after.
    if (heldOwner)
        heldOwner->Release();
    return result;
}

void CBasicDlg::SubscribeCalls()
{
    if (!m_handler)
        return;     // no owner to subscribe
    m_isdnCookie = 0;
    BestEffort(Dropped::Optional, [&] { m_isdnComponent.CreateInstance(CLSID_ISDNComponent, nullptr, kComponentContext); });
    if (m_isdnComponent == 0)
        return;
    IConnectionPoint* point = CallEventsPoint(m_isdnComponent.GetInterfacePtr());
    if (!point)
        return;
    DWORD cookie = 0;
    IUnknown* owner = m_handler->GetUnknown();
    const long before = RefCountOf(owner);
    if (SUCCEEDED(point->Advise(owner, &cookie))) {
        m_isdnCookie = cookie;
        m_isdnOwnerRefs = RefCountOf(owner) - before;
        if (m_isdnOwnerRefs < 0)
            m_isdnOwnerRefs = 0;
        m_ownerRefsHeld += m_isdnOwnerRefs;
    }
    point->Release();
}

IUnknown* CBasicDlg::UnsubscribeCalls()
{
    IUnknown* owner = nullptr;
    if (m_isdnCookie) {
        // Only a live connection holds the owner, so the owner is alive to be held here.
        if (m_handler) {
            owner = m_handler->GetUnknown();
            owner->AddRef();
        }
        if (IConnectionPoint* point = CallEventsPoint(m_isdnComponent.GetInterfacePtr())) {
            point->Unadvise(m_isdnCookie);
            point->Release();
        }
        m_isdnCookie = 0;   // a stale cookie could end another subscriber's connection
        m_ownerRefsHeld -= m_isdnOwnerRefs;
        m_isdnOwnerRefs = 0;
    }
    m_isdnComponent.Release();
    return owner;
}

void CBasicDlg::SetCallText(HWND hWnd, LPCSTR text)
{
    if (!hWnd || !::IsWindow(hWnd))
        return;
    if (m_inCall) {
        bool known = false;
        for (const SavedText& s : m_callTexts)
            known = known || s.hWnd == hWnd;
        if (!known) {
            SavedText s;
            s.hWnd = hWnd;
            CWnd::FromHandle(hWnd)->GetWindowText(s.text);
            m_callTexts.push_back(s);
        }
    }
    ::SetWindowTextA(hWnd, text);
}

void CBasicDlg::OnIncomingCall(long, _bstr_t callerText, long, _bstr_t, _bstr_t)
{
    if (!m_hWnd || !::IsWindow(m_hWnd))
        return;
    if (!m_inCall) {
        // A call during a call keeps the texts of before the first one.
        GetWindowText(m_savedCaption);
        m_hostCaptionBeforeCall = m_hostCaption;
        m_callTexts.clear();
        m_inCall = true;
    }
    m_callCaption = m_savedCaption;
    m_callCaption += "   ";
    m_callCaption += TextOf(callerText);
    if (HWND parent = ::GetParent(m_hWnd)) {
        SetCallText(parent, m_callCaption);
        if (HWND grandparent = ::GetParent(parent))
            SetCallText(grandparent, m_callCaption);
    }
    m_flashOn = TRUE;
    SetTimer(CALL_FLASH_TIMER, 1000);
}

void CBasicDlg::OnCallEnded(long, _bstr_t, long, _bstr_t, _bstr_t)
{
    if (!m_hWnd || !::IsWindow(m_hWnd))
        return;
    EndCallDisplay();
}

void CBasicDlg::EndCallDisplay()
{
    KillTimer(CALL_FLASH_TIMER);
    m_flashOn = FALSE;
    m_callCaption.Empty();
    if (!m_inCall)
        return;
    m_inCall = false;
    for (const SavedText& s : m_callTexts)
        if (::IsWindow(s.hWnd))
            ::SetWindowTextA(s.hWnd, s.text);
    m_callTexts.clear();
    if (m_hosted) {
        m_hostCaption = m_hostCaptionBeforeCall;
        // The host reads the caption again.
        HWND h = ::GetParent(m_hWnd);
        while (h && !(::GetWindowLongPtrA(h, GWL_STYLE) & (WS_CAPTION | WS_CHILD)))
            h = ::GetParent(h);
        if (h)
            ::PostMessageA(h, WM_HOSTED_CAPTION, 0, 0);
    }
}

void CBasicDlg::SetCaptionText(LPCSTR text)
{
    if (!m_hWnd || !::IsWindow(m_hWnd))
        return;
    if (!m_hosted) {
        SetCallText(m_hWnd, text);
        return;
    }
    m_hostCaption = text;
    HWND h = ::GetParent(m_hWnd);
    while (h && !(::GetWindowLongPtrA(h, GWL_STYLE) & (WS_CAPTION | WS_CHILD)))
        h = ::GetParent(h);
    if (!h)
        return;
    SetCallText(h, text);
    ::PostMessageA(h, WM_HOSTED_CAPTION, 0, 0);
}

void CBasicDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == CALL_FLASH_TIMER) {
        SetCaptionText(m_flashOn ? m_savedCaption : m_callCaption);
        m_flashOn = !m_flashOn;
    }
    Default();
}

void CBasicDlg::OnShowPhone()
{
    if (m_isdnComponent == 0)
        return;
    BestEffort(Dropped::UserRetries, [&] {
        _ISDNControlPtr control = _ISDNControlPtr::QueryFrom(m_isdnComponent.GetInterfacePtr());
        if (control != 0)
            control->ShowPhone();
    });
}
