// The control tooltip: its window class, attaching to a control, text and placement, and the
// timer that follows the pointer and shows or hides the popup.
#include "ControlToolTip.h"

#include <algorithm>

// Shows a small topmost popup for a control by polling, not by mouse messages from that control.
// Attach creates the hidden window, measures the text and starts a timer; each tick checks
// pointer, mouse button and focus and then shows or hides the popup. SetText computes the size
// that Reposition uses, so a change of text has to go through it. Detach stops the timer and
// destroys the window, and the destructor relies on it.
IMPLEMENT_DYNAMIC(ControlToolTip, CWnd)

BEGIN_MESSAGE_MAP(ControlToolTip, CWnd)
    ON_WM_TIMER()
    ON_WM_PAINT()
END_MESSAGE_MAP()

const char ControlToolTip::ClassName[] = "ControlToolTip";

ControlToolTip::ControlToolTip()
    : m_owner(nullptr), m_placement(PLACE_OVER), m_textColour(::GetSysColor(COLOR_INFOTEXT)),
      m_bkColour(::GetSysColor(COLOR_INFOBK)), m_customColours(FALSE), m_needsButton(TRUE), m_leftButton(TRUE)
{
    WNDCLASSA wc = {};
    HINSTANCE instance = AfxGetInstanceHandle();
    // The window class is registered once for the module; later tooltips find it and return here.
    if (::GetClassInfoA(instance, ClassName, &wc))
        return;
    wc.style = CS_SAVEBITS | CS_DBLCLKS;
    // CreateEx subclasses the window, which is how messages reach the message map although the
    // class names the default procedure.
    wc.lpfnWndProc = ::DefWindowProcA;
    wc.hInstance = instance;
    wc.hCursor = ::LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));    // IDC_ARROW
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_INFOBK + 1));
    wc.lpszClassName = ClassName;
    if (!AfxRegisterClass(&wc))
        AfxThrowResourceException();
}

ControlToolTip::~ControlToolTip()
{
    Detach();
}

BOOL ControlToolTip::Attach(CWnd* control)
{
    if (m_hWnd && !Detach())
        return FALSE;
    m_owner = control;
    if (!CreateEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, ClassName, "", WS_POPUP | WS_BORDER, 0, 0, 0, 0, nullptr,
                  nullptr))
        return FALSE;
    // Text set before the window existed was stored but not measured, as measuring needs the
    // window's device context.
    SetText(m_text);
    SetTimer(TIP_TIMER, TIP_PERIOD);
    return TRUE;
}

BOOL ControlToolTip::Detach()
{
    if (!m_hWnd)
        return TRUE;
    ShowWindow(SW_HIDE);
    KillTimer(TIP_TIMER);
    m_owner = nullptr;
    return DestroyWindow();
}

void ControlToolTip::SetText(LPCSTR text)
{
    m_text = text ? text : "";
    if (!m_hWnd)
        return;
    CClientDC dc(this);
    HGDIOBJ old = dc.SelectObject(::GetStockObject(DEFAULT_GUI_FONT));
    CSize extent(0, 0);
    int lines = 0;
    const char* s = m_text;
    const char* start = s;
    int lineHeight = 0;
    for (;; ++s) {
        // Each newline or the final zero closes a line. "ab\n\ncd" gives three lines; at a line
        // height of 13 the text is 39 high, and 43 with the margin below.
        if (*s == '\n' || *s == '\0') {
            CSize e = dc.GetTextExtent(start, static_cast<int>(s - start));
            // An empty line takes the height of a space.
            if (s == start)
                e.cy = dc.GetTextExtent(" ", 1).cy;
            extent.cx = std::max(extent.cx, e.cx);
            lineHeight = std::max(lineHeight, static_cast<int>(e.cy));
            ++lines;
            if (*s == '\0')
                break;
            start = s + 1;
        }
    }
    extent.cy = lineHeight * lines;
    dc.SelectObject(old);
    m_size = CSize(extent.cx + 4, extent.cy + 4);
    if (IsWindowVisible())
        Reposition();
}

void ControlToolTip::SetPlacement(int placement)
{
    if (placement < PLACE_OVER || placement > PLACE_ABOVE)
        return;
    m_placement = placement;
    if (m_hWnd && IsWindowVisible())
        Reposition();
}

void ControlToolTip::SetBackgroundColour(BOOL custom, COLORREF colour)
{
    m_customColours = custom;
    m_bkColour = colour;
    if (m_hWnd && IsWindowVisible())
        RedrawWindow();
}

void ControlToolTip::SetTextColour(COLORREF colour)
{
    m_textColour = colour;
    // Without custom colours OnPaint uses the system text colour, so a repaint would change
    // nothing; the colour is kept for later.
    if (m_hWnd && IsWindowVisible() && m_customColours)
        RedrawWindow();
}

void ControlToolTip::Reposition()
{
    if (m_text.IsEmpty() || !m_owner || !m_owner->GetSafeHwnd()) {
        ShowWindow(SW_HIDE);
        return;
    }
    CRect client;
    m_owner->GetClientRect(&client);
    // The offsets are in the owner's client coordinates and become screen coordinates afterwards.
    // With an owner 20 high and a tip 43 high, y is 20 for below, -43 for above and 0 for over.
    CPoint origin(0, 0);
    if (m_placement == PLACE_BELOW)
        origin.y += client.Height();
    else if (m_placement == PLACE_ABOVE)
        origin.y -= m_size.cy;
    m_owner->ClientToScreen(&origin);
    ::SetWindowPos(m_hWnd, HWND_TOPMOST, origin.x, origin.y, m_size.cx, m_size.cy, SWP_NOACTIVATE | SWP_SHOWWINDOW);
    RedrawWindow();
}

void ControlToolTip::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != TIP_TIMER || !m_owner || !m_owner->GetSafeHwnd())
        return;
    CRect r;
    m_owner->GetWindowRect(&r);
    POINT pt;
    ::GetCursorPos(&pt);
    bool over = pt.x >= r.left && pt.x <= r.right && pt.y >= r.top && pt.y <= r.bottom;
    // The high bit of GetAsyncKeyState means the button is down now; the other bits are masked
    // off.
    if (over && m_needsButton)
        over = (::GetAsyncKeyState(m_leftButton ? VK_LBUTTON : VK_RBUTTON) & 0x8000) != 0;
    if (over) {
        HWND focus = ::GetFocus();
        // The focus must be on the owner or on a window with the same parent. GetFocus sees only
        // this thread's windows, so moving to another program hides the tip.
        const bool inDialog = focus && ::GetParent(focus) == ::GetParent(m_owner->m_hWnd);
        // Only a hidden tip is placed; one already showing is left alone, so it does not repaint
        // at each tick.
        if (!IsWindowVisible() && inDialog)
            Reposition();
        else if (IsWindowVisible() && !inDialog)
            ShowWindow(SW_HIDE);
    } else if (IsWindowVisible()) {
        ShowWindow(SW_HIDE);
    }
}

void ControlToolTip::OnPaint()
{
    CPaintDC dc(this);
    HGDIOBJ old = dc.SelectObject(::GetStockObject(DEFAULT_GUI_FONT));
    dc.SetBkMode(TRANSPARENT);
    CRect r;
    GetClientRect(&r);
    if (m_customColours) {
        dc.FillSolidRect(&r, m_bkColour);
        dc.SetTextColor(m_textColour);
    } else {
        // The background is already there: BeginPaint erased it with the class brush,
        // COLOR_INFOBK.
        dc.SetTextColor(::GetSysColor(COLOR_INFOTEXT));
    }
    dc.DrawText(m_text, &r, 0);
    dc.SelectObject(old);
}
