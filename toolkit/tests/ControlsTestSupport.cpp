// Shared fixtures of the control tests.
#include "ControlsTestSupport.h"

namespace {

#pragma pack(push, 2)
// The packing keeps the three words directly behind the 18 bytes of DLGTEMPLATE, where the dialog
// manager reads them as menu, class and title. A zero in each means no menu, the standard dialog
// class and an empty title.
struct EmptyTemplate {
    DLGTEMPLATE t;
    WORD menu, windowClass, title;
};
#pragma pack(pop)

} // namespace

HWND TestTopWindow()
{
    static HWND s_top = nullptr;
    // The handle is checked again on each call, so a window that was destroyed is made anew
    // instead of being handed out dead.
    if (s_top && ::IsWindow(s_top))
        return s_top;
    WNDCLASSA wc = {};
    wc.lpfnWndProc = ::DefWindowProcA;
    wc.hInstance = ::GetModuleHandleA(nullptr);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.hCursor = ::LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));
    wc.lpszClassName = "ToolkitTestTop";
    ::RegisterClassA(&wc);
    // The rectangle is the wanted client area; AdjustWindowRectEx grows it by frame and caption,
    // so 700 by 560 stays free for the dialogs.
    CRect r(0, 0, 700, 560);
    ::AdjustWindowRectEx(&r, WS_OVERLAPPEDWINDOW, FALSE, 0);
    s_top = ::CreateWindowExA(0, "ToolkitTestTop", "toolkit controls", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10,
                              r.Width(), r.Height(), nullptr, nullptr, wc.hInstance, nullptr);
    ::SetForegroundWindow(s_top);
    return s_top;
}

BOOL EmptyDialog::Make(int cx, int cy, CWnd* parent)
{
    // A child of one top-level window that lives as long as the program: top-level windows
    // take long to go away without a window manager.
    alignas(4) static EmptyTemplate tmpl;
    // The static is cleared on each call, which also sets the item count to 0. The template gives
    // no size, since that would be in dialog units; SetWindowPos sets it in pixels afterwards.
    tmpl = {};
    tmpl.t.style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    if (!CreateIndirect(&tmpl.t, parent ? parent : CWnd::FromHandle(TestTopWindow())))
        return FALSE;
    ::SetWindowPos(m_hWnd, HWND_TOP, 0, 0, cx, cy, 0);
    return TRUE;
}

_IPersistentObjectPtr TestObject::Make(const char* name)
{
    return _IPersistentObjectPtr(new TestObject(name), false);
}

// Detach gives the string up to the caller, who has to free it.
STDMETHODIMP TestObject::GetName(BSTR* name)
{
    *name = _bstr_t(m_name.c_str()).Detach();
    return S_OK;
}

STDMETHODIMP TestObject::SetName(BSTR name)
{
    m_name = static_cast<const char*>(_bstr_t(name));
    return S_OK;
}

void PumpMessages()
{
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
}

bool PumpUntil(const std::function<bool()>& done, DWORD milliseconds)
{
    // The unsigned difference stays right when the tick count wraps to 0. The condition is tested
    // before the time, so it gets at least one test even with 0 milliseconds, and the wait of at
    // most 20 ms repeats the test when no message arrives.
    const DWORD start = ::GetTickCount();
    for (;;) {
        PumpMessages();
        if (done())
            return true;
        if (::GetTickCount() - start > milliseconds)
            return false;
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
}

void DrawInto(CWnd& control, CDC& dc, const CRect& rect, UINT state)
{
    DRAWITEMSTRUCT dis = {};
    dis.CtlType = ODT_BUTTON;
    dis.CtlID = static_cast<UINT>(control.GetDlgCtrlID());
    dis.itemAction = ODA_DRAWENTIRE;
    dis.itemState = state;
    dis.hwndItem = control.m_hWnd;
    dis.hDC = dc.m_hDC;
    dis.rcItem = rect;
    static_cast<CButton&>(control).DrawItem(&dis);
}
