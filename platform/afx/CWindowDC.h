// A window's whole-window DC, released on destruction.
#pragma once

#include "CDC.h"
#include "CWnd.h"

// Holds the DC of a whole window, frame included, or of the screen when pWnd is null, and releases
// it against the same handle.
class CWindowDC : public CDC {
public:
    explicit CWindowDC(CWnd* pWnd)
    {
        m_hWnd = pWnd ? pWnd->GetSafeHwnd() : nullptr;
        m_hDC = m_hAttribDC = ::GetWindowDC(m_hWnd);
    }
    ~CWindowDC() override
    {
        if (m_hDC)
            ::ReleaseDC(m_hWnd, m_hDC);
        m_hDC = m_hAttribDC = nullptr;
    }

protected:
    HWND m_hWnd;
};
