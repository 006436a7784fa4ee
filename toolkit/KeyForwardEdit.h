// An anchored edit that hands Tab, Enter and Escape to its dialog as posted WM_KEYDOWN (so
// the dialog's own key handling moves the focus on Enter and cancels on Escape, also where
// the host's message loop gives the dialog no pre-translation), and repaints itself whole
// when it loses the focus (the dialog colours the focused edit).
#pragma once

#include "AlignEdit.h"

class KeyForwardEdit : public AlignEdit {
    DECLARE_DYNCREATE(KeyForwardEdit)
public:
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    void OnKillFocus(CWnd* pNewWnd);

protected:
    DECLARE_MESSAGE_MAP()
};
