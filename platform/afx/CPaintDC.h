// The DC of a WM_PAINT: BeginPaint in the constructor, EndPaint in the destructor.
#pragma once

#include "CDC.h"
#include "CWnd.h"

class CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* pWnd)
    {
        m_hWnd = pWnd->GetSafeHwnd();
        m_hDC = m_hAttribDC = ::BeginPaint(m_hWnd, &m_ps);
    }
    ~CPaintDC() override
    {
        if (m_hDC)
            ::EndPaint(m_hWnd, &m_ps);
        m_hDC = m_hAttribDC = nullptr;
    }
    PAINTSTRUCT m_ps;

protected:
    HWND m_hWnd;
};
