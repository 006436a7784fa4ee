// A status bar control: the type and its text calls.
#pragma once

#include "CWnd.h"
#include <commctrl.h>

class CStatusBarCtrl : public CWnd {
public:
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
    {
        return CWnd::Create(STATUSCLASSNAMEA, nullptr, dwStyle, rect, pParentWnd, nID);
    }
    BOOL SetText(LPCSTR lpszText, int nPane, int nType)
    {
        return static_cast<BOOL>(SendMessage(SB_SETTEXTA, static_cast<WPARAM>(nPane | nType), reinterpret_cast<LPARAM>(lpszText)));
    }
};
