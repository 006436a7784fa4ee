// The one window procedure of the module's windows and the creation hook. Nothing may leave
// a window or hook procedure by exception (it would end the process), so both catch all.
// After a handler returns, the dispatcher touches only the thread state, never the object:
// a handler may have deleted it.
#include "CWnd.h"
#include "AfxBestEffort.h"
#include "AfxThreadState.h"
#include "AfxModuleState.h"

namespace {

// Keeps the thread's current message and nesting depth for the span of one dispatch.
class DispatchScope {
public:
    DispatchScope(AFX_MODULE_THREAD_STATE* s, HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
        : m_s(s), m_saved(s->m_lastSentMsg)
    {
        s->m_lastSentMsg.hwnd = hWnd;
        s->m_lastSentMsg.message = nMsg;
        s->m_lastSentMsg.wParam = wParam;
        s->m_lastSentMsg.lParam = lParam;
        ++s->m_nDispatchDepth;
    }
    ~DispatchScope()
    {
        m_s->m_lastSentMsg = m_saved;
        --m_s->m_nDispatchDepth;
    }

private:
    AFX_MODULE_THREAD_STATE* m_s;
    MSG m_saved;
};

// The system may make an input-method window of the thread first; it is never ours.
bool IsInputMethodWindow(HWND hWnd)
{
    char name[32] = "";
    ::GetClassNameA(hWnd, name, sizeof name);
    return lstrcmpiA(name, "IME") == 0 || lstrcmpiA(name, "MSCTFIME UI") == 0;
}

} // namespace

// The window is gone: untie it from its object, then give the object its last call.
void AfxFinishNcDestroy(HWND hWnd)
{
    CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
    if (!pWnd)
        return;     // deleted by its own handler, or detached
    pWnd->RestoreWndProc();
    pWnd->Detach();
    pWnd->PostNcDestroy();
}

LRESULT AfxCallWndProc(CWnd* pWnd, HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    AFX_MODULE_THREAD_STATE* s = AfxGetModuleThreadState();
    DispatchScope scope(s, hWnd, nMsg, wParam, lParam);
    if (nMsg == WM_DESTROY)
        pWnd->m_nFlags |= CWnd::WF_DESTROYING;
    const LRESULT lResult = AfxBestEffortOr(Dropped::AtSystemFrame, LRESULT(0),
                                            [&] { return pWnd->WindowProc(nMsg, wParam, lParam); });
    if (nMsg == WM_DESTROY) {
        // The window's ActiveX controls are closed while their windows still exist.
        AfxBestEffort(Dropped::InTeardown, [&] {
            if (CWnd* p = CWnd::FromHandlePermanent(hWnd))
                p->DestroyControlContainer();
        });
    }
    if (nMsg == WM_NCDESTROY)
        AfxBestEffort(Dropped::InTeardown, [&] { AfxFinishNcDestroy(hWnd); });
    return lResult;
}

LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    return AfxBestEffortOr(Dropped::AtSystemFrame, LRESULT(0), [&] {
        AFX_MANAGE_STATE(AfxGetStaticModuleState());
        CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
        if (!pWnd)
            return ::DefWindowProcA(hWnd, nMsg, wParam, lParam);
        return AfxCallWndProc(pWnd, hWnd, nMsg, wParam, lParam);
    });
}

LRESULT CALLBACK AfxCbtFilterHook(int code, WPARAM wParam, LPARAM lParam)
{
    AFX_MODULE_THREAD_STATE* s = nullptr;
    AfxBestEffort(Dropped::AtSystemFrame, [&] {
        s = AfxGetModuleThreadState();
        if (code == HCBT_CREATEWND && s->m_pWndInit && !IsInputMethodWindow(reinterpret_cast<HWND>(wParam))) {
            CWnd* pWnd = s->m_pWndInit;
            s->m_pWndInit = nullptr;
            pWnd->SubclassFromHook(reinterpret_cast<HWND>(wParam));
        }
    });
    return ::CallNextHookEx(s ? s->m_hHookCbt : nullptr, code, wParam, lParam);
}

void AfxHookWindowCreate(CWnd* pWnd)
{
    AFX_MODULE_THREAD_STATE* s = AfxGetModuleThreadState();
    if (s->m_nHookCount++ == 0)
        s->m_hHookCbt = ::SetWindowsHookExA(WH_CBT, AfxCbtFilterHook, nullptr, ::GetCurrentThreadId());
    s->m_pWndInit = pWnd;
}

BOOL AfxUnhookWindowCreate()
{
    AFX_MODULE_THREAD_STATE* s = AfxGetModuleThreadState();
    if (--s->m_nHookCount == 0 && s->m_hHookCbt) {
        ::UnhookWindowsHookEx(s->m_hHookCbt);
        s->m_hHookCbt = nullptr;
    }
    if (s->m_pWndInit) {
        s->m_pWndInit = nullptr;
        return FALSE;
    }
    return TRUE;
}

void CWnd::SubclassFromHook(HWND hWnd)
{
    Attach(hWnd);
    PreSubclassWindow();
    InstallWndProc();
}
