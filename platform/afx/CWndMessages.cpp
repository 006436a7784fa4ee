// The window side of CWnd: the message dispatch (WindowProc, the message map, DefWindowProc)
// and the reflection of notifications to the child that sent them, apart from the wrapper
// calls in CWnd.cpp because every message of every window passes through here.
#include "CWnd.h"
#include "CDC.h"
#include "AfxThreadState.h"
#include "AfxModuleState.h"

// Messages enter at WindowProc, which offers them to OnWndMsg and passes what that leaves
// unhandled to DefWindowProc. OnWndMsg gives WM_COMMAND and WM_NOTIFY to their virtuals, looks the
// others up in the message map and unpacks wParam and lParam by the entry's signature. A child's
// notification is offered to the child first: ReflectLastMsg re-enters the child's OnWndMsg with
// the number raised by WM_REFLECT_BASE. Reflection and Default both read the thread's
// m_lastSentMsg instead of taking parameters, so they make sense only while that message is being
// handled.
BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
    ON_WM_DRAWITEM()
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

BOOL CWnd::WalkPreTranslateTree(HWND hWndStop, MSG* pMsg)
{
    // A message without a window skips the loop and returns FALSE.
    for (HWND h = pMsg->hwnd; h; h = ::GetParent(h)) {
        CWnd* pWnd = FromHandlePermanent(h);
        // A window without a permanent object is passed over, but the walk goes on to its parent.
        if (pWnd && pWnd->PreTranslateMessage(pMsg))
            return TRUE;
        // Tested after the call, so hWndStop itself still sees the message. The style test is
        // needed because GetParent returns the owner of a popup, and the walk would otherwise
        // carry on into the owner's windows.
        if (h == hWndStop || !(::GetWindowLongPtrA(h, GWL_STYLE) & WS_CHILD))
            break;
    }
    return FALSE;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT lResult = 0;
    if (!OnWndMsg(message, wParam, lParam, &lResult))
        lResult = DefWindowProc(message, wParam, lParam);
    return lResult;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // CallWindowProc is required here: the replaced procedure may be a special handle for
    // ANSI/Unicode conversion, which cannot be called directly.
    if (m_pfnSuper)
        return ::CallWindowProcA(m_pfnSuper, m_hWnd, message, wParam, lParam);
    return ::DefWindowProcA(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::Default()
{
    // The saved parameters are used, so a handler that changes its own arguments does not change
    // the default processing.
    MSG m = AfxGetModuleThreadState()->m_lastSentMsg;
    return DefWindowProc(m.message, m.wParam, m.lParam);
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // For an edit control's EN_CHANGE, wParam 0x030003E9 gives nID 1001 and nCode 0x300.
    UINT nID = LOWORD(wParam);
    int nCode = HIWORD(wParam);
    HWND hWndCtrl = reinterpret_cast<HWND>(lParam);
    // Menu and accelerator commands carry no control handle and go straight to OnCmdMsg.
    if (hWndCtrl && ReflectLastMsg(hWndCtrl))
        return TRUE;        // the control handled its own notification
    return OnCmdMsg(nID, nCode, nullptr, nullptr);
}

BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult)
{
    NMHDR* pNMHDR = reinterpret_cast<NMHDR*>(lParam);
    // pNMHDR must not be null; OnWndMsg checks that before it calls here.
    if (ReflectLastMsg(pNMHDR->hwndFrom, pResult))
        return TRUE;
    const AFX_MSGMAP_ENTRY* e = AfxFindMessageEntry(GetMessageMap(), WM_NOTIFY, pNMHDR->code,
                                                    static_cast<UINT>(pNMHDR->idFrom));
    // Only an entry with the void signature runs here, and running it always counts as handled.
    // Any other signature returns FALSE.
    if (!e || e->nSig != AfxSig_vNMHDRpl)
        return FALSE;
    typedef void (CCmdTarget::*Pfn)(NMHDR*, LRESULT*);
    (this->*AfxMemberCast<Pfn>(e->pfn))(pNMHDR, pResult);
    return TRUE;
}

BOOL CWnd::ReflectLastMsg(HWND hWndChild, LRESULT* pResult)
{
    // A child without a permanent object in this module gives FALSE, so the parent handles the
    // notification itself.
    CWnd* pWnd = FromHandlePermanent(hWndChild);
    return pWnd ? pWnd->SendChildNotifyLastMsg(pResult) : FALSE;
}

BOOL CWnd::SendChildNotifyLastMsg(LRESULT* pResult)
{
    MSG m = AfxGetModuleThreadState()->m_lastSentMsg;
    // OnWndMsg writes through pResult whenever a message is handled, so a caller that passed null
    // still needs a place for the result.
    LRESULT ignored = 0;
    return OnChildNotify(m.message, m.wParam, m.lParam, pResult ? pResult : &ignored);
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    return ReflectChildNotify(message, wParam, lParam, pResult);
}

// The raised number keeps a control's handlers for its own notifications apart from those for the
// same messages arriving from its children. A message not listed here is never reflected.
BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    switch (message) {
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_DELETEITEM:
    case WM_COMPAREITEM:
    case WM_HSCROLL:
    case WM_VSCROLL:
        return OnWndMsg(WM_REFLECT_BASE + message, wParam, lParam, pResult);
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC: {
        // Folds the seven colour messages into one and keeps the kind as an offset:
        // WM_CTLCOLORSTATIC (0x138) less WM_CTLCOLORMSGBOX (0x132) is 6, CTLCOLOR_STATIC. The
        // struct may live on the stack because OnWndMsg returns before it goes.
        AFX_CTLCOLOR ctl = { reinterpret_cast<HWND>(lParam), reinterpret_cast<HDC>(wParam),
                             message - WM_CTLCOLORMSGBOX };
        return OnWndMsg(WM_REFLECT_BASE + WM_CTLCOLOR, 0, reinterpret_cast<LPARAM>(&ctl), pResult);
    }
    default:
        return FALSE;
    }
}

HBRUSH CWnd::OnCtlColor(CDC*, CWnd* pWnd, UINT)
{
    LRESULT lResult = 0;
    if (pWnd && ReflectLastMsg(pWnd->m_hWnd, &lResult))
        return reinterpret_cast<HBRUSH>(lResult);
    return reinterpret_cast<HBRUSH>(Default());
}

void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    // For a menu item hwndItem holds a menu handle, which must not be looked up as a window.
    if (lpDrawItemStruct->CtlType != ODT_MENU && ReflectLastMsg(lpDrawItemStruct->hwndItem))
        return;
    Default();
}

// Returns TRUE when the message was handled, and only then writes *pResult; otherwise the caller's
// value stays as it was.
BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // Nothing of this object is touched after a handler runs: it may have deleted it.
    if (message == WM_COMMAND) {
        if (!OnCommand(wParam, lParam))
            return FALSE;
        *pResult = 0;
        return TRUE;
    }
    if (message == WM_NOTIFY) {
        NMHDR* pNMHDR = reinterpret_cast<NMHDR*>(lParam);
        LRESULT lResult = 0;
        // A notification without a sender has no child to reflect to, so it is left to the default
        // processing.
        if (!pNMHDR || !pNMHDR->hwndFrom || !OnNotify(wParam, lParam, &lResult))
            return FALSE;
        *pResult = lResult;
        return TRUE;
    }

    // A reflected command or notification is looked up by its code too, so a control can have a
    // separate handler for each code. The id stays 0.
    UINT nMapMessage = message;
    UINT nCode = 0;
    if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC)
        nMapMessage = WM_CTLCOLOR;
    else if (message == WM_REFLECT_BASE + WM_COMMAND)
        nCode = HIWORD(wParam);
    else if (message == WM_REFLECT_BASE + WM_NOTIFY)
        nCode = reinterpret_cast<NMHDR*>(lParam)->code;
    const AFX_MSGMAP_ENTRY* e = AfxFindMessageEntry(GetMessageMap(), nMapMessage, nCode, 0);
    if (!e)
        return FALSE;

    AFX_PMSG pfn = e->pfn;
    LRESULT lResult = 0;
    BOOL handled = TRUE;
    // Each case must cast to the handler's exact type, since a call through another member pointer
    // type is undefined. A new signature needs a case here, or its handlers are never called.
    switch (e->nSig) {
    case AfxSig_vv:
        (this->*pfn)();
        break;
    case AfxSig_bv:
        // The handler's BOOL decides whether the message was handled: FALSE sends it on to the
        // default processing.
        handled = (this->*AfxMemberCast<BOOL (CCmdTarget::*)()>(pfn))();
        break;
    case AfxSig_lwl:
        lResult = (this->*AfxMemberCast<LRESULT (CWnd::*)(WPARAM, LPARAM)>(pfn))(wParam, lParam);
        break;
    case AfxSig_hDWw:
        lResult = reinterpret_cast<LRESULT>((this->*AfxMemberCast<HBRUSH (CWnd::*)(CDC*, CWnd*, UINT)>(pfn))(
            CDC::FromHandle(reinterpret_cast<HDC>(wParam)), FromHandle(reinterpret_cast<HWND>(lParam)),
            message - WM_CTLCOLORMSGBOX));
        break;
    case AfxSig_hDw: {
        // Points to the struct ReflectChildNotify built; wParam is 0 on this path.
        const AFX_CTLCOLOR* ctl = reinterpret_cast<const AFX_CTLCOLOR*>(lParam);
        HBRUSH hbr = (this->*AfxMemberCast<HBRUSH (CWnd::*)(CDC*, UINT)>(pfn))(CDC::FromHandle(ctl->hDC),
                                                                                  ctl->nCtlType);
        handled = hbr != nullptr;   // no brush: the parent colours the control
        lResult = reinterpret_cast<LRESULT>(hbr);
        break;
    }
    case AfxSig_vwww:
        (this->*AfxMemberCast<void (CWnd::*)(UINT, UINT, UINT)>(pfn))(static_cast<UINT>(wParam), LOWORD(lParam),
                                                                         HIWORD(lParam));
        break;
    case AfxSig_vt:
        (this->*AfxMemberCast<void (CWnd::*)(UINT_PTR)>(pfn))(static_cast<UINT_PTR>(wParam));
        break;
    case AfxSig_is:
        lResult = (this->*AfxMemberCast<int (CWnd::*)(LPCREATESTRUCT)>(pfn))(reinterpret_cast<LPCREATESTRUCT>(lParam));
        break;
    case AfxSig_vOWNER:
        (this->*AfxMemberCast<void (CWnd::*)(int, LPDRAWITEMSTRUCT)>(pfn))(static_cast<int>(wParam),
                                                                               reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
        // Windows expects TRUE for a WM_DRAWITEM that was processed.
        lResult = TRUE;
        break;
    case AfxSig_vW:
        (this->*AfxMemberCast<void (CWnd::*)(CWnd*)>(pfn))(FromHandle(reinterpret_cast<HWND>(wParam)));
        break;
    case AfxSig_bWww:
        // Here the BOOL is the message's result, not a sign of handling: FALSE is returned to the
        // sender and the default processing is still skipped.
        lResult = (this->*AfxMemberCast<BOOL (CWnd::*)(CWnd*, UINT, UINT)>(pfn))(
            FromHandle(reinterpret_cast<HWND>(wParam)), LOWORD(lParam), HIWORD(lParam));
        break;
    // The casts to short keep the sign of coordinates left of or above the origin, as while the
    // mouse is captured: 0xFFFB becomes -5, not 65531.
    case AfxSig_vwp:
        (this->*AfxMemberCast<void (CWnd::*)(UINT, CPoint)>(pfn))(
            static_cast<UINT>(wParam), CPoint(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))));
        break;
    case AfxSig_vwWb:
        (this->*AfxMemberCast<void (CWnd::*)(UINT, CWnd*, BOOL)>(pfn))(
            LOWORD(wParam), FromHandle(reinterpret_cast<HWND>(lParam)), HIWORD(wParam));
        break;
    case AfxSig_vb:
        (this->*AfxMemberCast<void (CWnd::*)(BOOL)>(pfn))(static_cast<BOOL>(wParam));
        break;
    case AfxSig_wv:
        lResult = (this->*AfxMemberCast<UINT (CWnd::*)()>(pfn))();
        break;
    case AfxSig_bD:
        lResult = (this->*AfxMemberCast<BOOL (CWnd::*)(CDC*)>(pfn))(CDC::FromHandle(reinterpret_cast<HDC>(wParam)));
        break;
    case AfxSig_vwii:
        (this->*AfxMemberCast<void (CWnd::*)(UINT, int, int)>(pfn))(static_cast<UINT>(wParam), LOWORD(lParam),
                                                                       HIWORD(lParam));
        break;
    case AfxSig_vNMHDRpl:
        (this->*AfxMemberCast<void (CCmdTarget::*)(NMHDR*, LRESULT*)>(pfn))(reinterpret_cast<NMHDR*>(lParam),
                                                                               &lResult);
        break;
    case AfxSig_bNMHDRpl:
        // On FALSE whatever the handler stored in lResult is dropped and the notification counts
        // as unhandled.
        handled = (this->*AfxMemberCast<BOOL (CCmdTarget::*)(NMHDR*, LRESULT*)>(pfn))(
            reinterpret_cast<NMHDR*>(lParam), &lResult);
        break;
    default:
        return FALSE;
    }
    if (handled)
        *pResult = lResult;
    return handled;
}
