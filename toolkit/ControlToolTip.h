// A small top-most popup of the window class "ControlToolTip" that shows a text next to a
// control while the pointer is over it (by default only while the left mouse button is held
// down there and the focus is in the control's dialog). A 100 ms timer follows the pointer.
#pragma once

#include <afxwin.h>

class ControlToolTip : public CWnd {
    DECLARE_DYNAMIC(ControlToolTip)
public:
    enum { PLACE_OVER = 0, PLACE_BELOW = 1, PLACE_ABOVE = 2 };
    enum { TIP_TIMER = 1, TIP_PERIOD = 100 };
    static const char ClassName[];

    // Registers the window class when it is not yet; a failure raises CResourceException.
    ControlToolTip();
    ~ControlToolTip() override;

    BOOL Attach(CWnd* control);
    BOOL Detach();
    void SetText(LPCSTR text);
    const CString& GetText() const { return m_text; }
    void SetPlacement(int placement);
    void SetBackgroundColour(BOOL custom, COLORREF colour);
    void SetTextColour(COLORREF colour);
    void SetNeedsButton(BOOL needs) { m_needsButton = needs; }
    void SetLeftButton(BOOL left) { m_leftButton = left; }

    CWnd* m_owner;
    CString m_text;
    CSize m_size;
    int m_placement;
    COLORREF m_textColour;
    COLORREF m_bkColour;
    BOOL m_customColours;
    BOOL m_needsButton;
    BOOL m_leftButton;

protected:
    void Reposition();
    void OnTimer(UINT_PTR nIDEvent);
    void OnPaint();

    DECLARE_MESSAGE_MAP()

};
