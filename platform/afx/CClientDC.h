// A window's client-area DC, released on destruction.
#pragma once

#include "CDC.h"
#include "CWnd.h"

// Holds a DC from GetDC for the object's lifetime; a null pWnd gives the screen's DC.
class CClientDC : public CDC {
public:
    explicit CClientDC(CWnd* pWnd)
    {
        m_hWnd = pWnd ? pWnd->GetSafeHwnd() : nullptr;
        m_hDC = m_hAttribDC = ::GetDC(m_hWnd);
    }
    ~CClientDC() override
    {
        if (m_hDC)
            ::ReleaseDC(m_hWnd, m_hDC);
        // Cleared so that the base destructor finds no handle.
        m_hDC = m_hAttribDC = nullptr;
    }

protected:
    HWND m_hWnd;
};
