// The anchored base window of the toolkit's wrappers of the host's ActiveX controls. It can
// slide its width to a target (SlideTo), 15 pixels per 10 ms tick of timer 100, pausing
// while the user moves or sizes it.
#pragma once

#include "AlignActiveXItem.h"

class FlyOutWnd : public AlignActiveXItem {
    DECLARE_DYNCREATE(FlyOutWnd)
public:
    enum { SLIDE_TIMER = 100, SLIDE_STEP = 15, SLIDE_INTERVAL = 10 };

    FlyOutWnd();

    // Starts a slide of the window's width to `width`; a non-zero width shows the window
    // first, and a slide to 0 hides it at the end.
    void SlideTo(int width);

    // Non-zero: the right edge moves; zero: the left edge moves (the window slides out to
    // the left). Nothing in the toolkit sets it; owners that slide choose.
    int m_slideRight;
    BOOL m_paused;
    int m_targetWidth;

    void OnTimer(UINT_PTR nIDEvent);
    void OnEnterSizeMove();
    void OnExitSizeMove();

protected:
    DECLARE_MESSAGE_MAP()
};
