// The slide of a fly-out window: its timer steps the width toward the target and pauses while
// the user moves or sizes the window.
#include "FlyOutWnd.h"

// SlideTo records the target width and starts the timer; OnTimer compares the window's real width
// with that target on every tick, so a new target given during a slide takes over at the next one.
// The size-move handlers only switch m_paused: the timer keeps running, and the slide goes on from
// the width the user left.
IMPLEMENT_DYNCREATE(FlyOutWnd, AlignActiveXItem)

BEGIN_MESSAGE_MAP(FlyOutWnd, AlignActiveXItem)
    ON_WM_TIMER()
    ON_WM_ENTERSIZEMOVE()
    ON_WM_EXITSIZEMOVE()
END_MESSAGE_MAP()

FlyOutWnd::FlyOutWnd() : m_slideRight(0), m_paused(FALSE), m_targetWidth(0) {}

void FlyOutWnd::SlideTo(int width)
{
    if (!m_hWnd)
        return;
    if (width != 0)
        ShowWindow(SW_SHOW);
    m_targetWidth = width;
    SetTimer(SLIDE_TIMER, SLIDE_INTERVAL);
}

void FlyOutWnd::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == SLIDE_TIMER && !m_paused) {
        CRect r;
        GetWindowRect(&r);
        if (CWnd* parent = GetParent())
            parent->ScreenToClient(&r);
        const int w = r.Width();
        const int t = m_targetWidth;
        int newWidth = w;
        // Growing from 0 to 40 passes 15, 30 and 40; shrinking from 40 to 0 passes 25, 10 and 0.
        // The tick after that finds the width reached and stops the timer.
        if (w > t)
            newWidth = w < SLIDE_STEP + 1 ? 0 : w - SLIDE_STEP;
        else if (w < t)
            newWidth = t - w < SLIDE_STEP + 1 ? t : w + SLIDE_STEP;
        if (w == t) {
            KillTimer(SLIDE_TIMER);
            if (t == 0)
                ShowWindow(SW_HIDE);
        } else if (m_slideRight) {
            MoveWindow(r.left, r.top, newWidth, r.Height(), TRUE);
        } else {
            MoveWindow(r.right - newWidth, r.top, newWidth, r.Height(), TRUE);
        }
    }
    Default();
}

void FlyOutWnd::OnEnterSizeMove() { m_paused = TRUE; }

void FlyOutWnd::OnExitSizeMove() { m_paused = FALSE; }
