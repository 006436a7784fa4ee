// The edit's key and focus handlers: Tab, Enter and Escape posted to the dialog, a whole repaint
// on losing the focus.
#include "KeyForwardEdit.h"

IMPLEMENT_DYNCREATE(KeyForwardEdit, AlignEdit)

BEGIN_MESSAGE_MAP(KeyForwardEdit, AlignEdit)
    ON_WM_KEYDOWN()
    ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

void KeyForwardEdit::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (nChar == VK_TAB || nChar == VK_RETURN || nChar == VK_ESCAPE) {
        if (HWND parent = ::GetParent(m_hWnd))
            ::PostMessageA(parent, WM_KEYDOWN, nChar, 0);
    }
    CEdit::OnKeyDown(nChar, nRepCnt, nFlags);
}

void KeyForwardEdit::OnKillFocus(CWnd* pNewWnd)
{
    CEdit::OnKillFocus(pNewWnd);
    if (m_hWnd && ::IsWindow(m_hWnd))
        Invalidate();
}
