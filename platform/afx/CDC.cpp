// Device contexts and their handle map.
#include "CDC.h"
#include "CFont.h"
#include "CBrush.h"
#include "CPen.h"
#include "CBitmap.h"
#include "AfxThreadState.h"

// Ties CDC objects to Windows device contexts and draws through them. Attach enters the object in
// the thread's handle map and Detach takes it out; DeleteDC goes through Detach before it frees
// the DC, and the destructor calls it when a handle is still held. Selecting an object wraps the
// handle that was selected before, so the caller can put it back when done.
IMPLEMENT_DYNCREATE(CDC, CObject)

CDC::~CDC()
{
    // A derived class whose DC must not be deleted has to clear m_hDC before this destructor runs.
    if (m_hDC)
        DeleteDC();
}

HDC CDC::GetSafeHdc() const
{
    // The test reads a volatile copy because a compiler may assume that this is not null and drop
    // a direct test.
    const CDC* volatile self = this;
    return self ? self->m_hDC : nullptr;
}

CDC* CDC::FromHandle(HDC hDC)
{
    return AfxGetModuleThreadState()->m_dcs.FromHandle(hDC);
}

BOOL CDC::Attach(HDC hDC)
{
    if (!hDC)
        return FALSE;
    m_hDC = m_hAttribDC = hDC;
    AfxGetModuleThreadState()->m_dcs.SetPermanent(hDC, this);
    return TRUE;
}

HDC CDC::Detach()
{
    HDC h = m_hDC;
    // The map entry goes before the caller frees the handle: Windows may reuse its value for
    // another DC, which would then be looked up as this object.
    if (h)
        AfxGetModuleThreadState()->m_dcs.RemovePermanent(h, this);
    m_hDC = m_hAttribDC = nullptr;
    return h;
}

BOOL CDC::CreateCompatibleDC(CDC* pDC)
{
    return Attach(::CreateCompatibleDC(pDC ? pDC->m_hDC : nullptr));
}

BOOL CDC::DeleteDC()
{
    HDC h = Detach();
    return h ? ::DeleteDC(h) : FALSE;
}

CGdiObject* CDC::SelectObject(CGdiObject* pObject)
{
    if (!pObject || !pObject->m_hObject)
        return nullptr;
    return CGdiObject::FromHandle(::SelectObject(m_hDC, pObject->m_hObject));
}

// The cast to CGdiObject* picks the general overload; without it each of these four would call
// itself without end.
CFont* CDC::SelectObject(CFont* pFont) { return static_cast<CFont*>(SelectObject(static_cast<CGdiObject*>(pFont))); }
CBrush* CDC::SelectObject(CBrush* pBrush) { return static_cast<CBrush*>(SelectObject(static_cast<CGdiObject*>(pBrush))); }
CPen* CDC::SelectObject(CPen* pPen) { return static_cast<CPen*>(SelectObject(static_cast<CGdiObject*>(pPen))); }
CBitmap* CDC::SelectObject(CBitmap* pBitmap) { return static_cast<CBitmap*>(SelectObject(static_cast<CGdiObject*>(pBitmap))); }

CGdiObject* CDC::SelectStockObject(int nIndex)
{
    return CGdiObject::FromHandle(::SelectObject(m_hDC, ::GetStockObject(nIndex)));
}

CSize CDC::GetTextExtent(LPCSTR lpszString, int nCount) const
{
    SIZE s = {};
    ::GetTextExtentPoint32A(m_hDC, lpszString, nCount, &s);
    return CSize(s);
}

BOOL CDC::DrawState(CPoint pt, CSize size, HICON hIcon, UINT nFlags, HBRUSH hBrush)
{
    return ::DrawStateA(m_hDC, hBrush, nullptr, reinterpret_cast<LPARAM>(hIcon), 0, pt.x, pt.y, size.cx, size.cy,
                        nFlags | DST_ICON);
}

BOOL CDC::DrawState(CPoint pt, CSize size, HBITMAP hBitmap, UINT nFlags, HBRUSH hBrush)
{
    return ::DrawStateA(m_hDC, hBrush, nullptr, reinterpret_cast<LPARAM>(hBitmap), 0, pt.x, pt.y, size.cx,
                        size.cy, nFlags | DST_BITMAP);
}

BOOL CDC::DrawState(CPoint pt, CSize size, LPCSTR lpszText, UINT nFlags, BOOL bPrefixText, int nTextLen, HBRUSH hBrush)
{
    // A length of 0 makes DrawState take the text as null-terminated.
    return ::DrawStateA(m_hDC, hBrush, nullptr, reinterpret_cast<LPARAM>(lpszText), static_cast<WPARAM>(nTextLen),
                        pt.x, pt.y, size.cx, size.cy, nFlags | (bPrefixText ? DST_PREFIXTEXT : DST_TEXT));
}

void CDC::FillSolidRect(LPCRECT lpRect, COLORREF clr)
{
    // Drawing no characters with ETO_OPAQUE fills the rectangle in the background colour, so no
    // brush is needed. That colour is state of the DC and is put back afterwards.
    COLORREF old = ::SetBkColor(m_hDC, clr);
    ::ExtTextOutA(m_hDC, 0, 0, ETO_OPAQUE, lpRect, nullptr, 0, nullptr);
    ::SetBkColor(m_hDC, old);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF clr)
{
    // The right and bottom edges are not painted: x = 10 and cx = 5 give right = 15 and fill
    // columns 10 to 14.
    RECT r = { x, y, x + cx, y + cy };
    FillSolidRect(&r, clr);
}

void CDC::FillRect(LPCRECT lpRect, CBrush* pBrush) { ::FillRect(m_hDC, lpRect, static_cast<HBRUSH>(pBrush->m_hObject)); }
void CDC::FrameRect(LPCRECT lpRect, CBrush* pBrush) { ::FrameRect(m_hDC, lpRect, static_cast<HBRUSH>(pBrush->m_hObject)); }

void CDC::Draw3dRect(LPCRECT lpRect, COLORREF clrTopLeft, COLORREF clrBottomRight)
{
    Draw3dRect(lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top, clrTopLeft,
               clrBottomRight);
}

void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF clrTopLeft, COLORREF clrBottomRight)
{
    // Top and left edges in one colour, right and bottom in the other; the corners
    // top-right and bottom-left belong to the second.
    FillSolidRect(x, y, cx - 1, 1, clrTopLeft);
    // With x = y = 0, cx = 10 and cy = 8, the first colour covers columns 0 to 8 of row 0 and rows
    // 0 to 6 of column 0; the second covers column 9 and row 7 in full.
    FillSolidRect(x, y, 1, cy - 1, clrTopLeft);
    FillSolidRect(x + cx - 1, y, 1, cy, clrBottomRight);
    FillSolidRect(x, y + cy - 1, cx, 1, clrBottomRight);
}

CPoint CDC::MoveTo(int x, int y)
{
    POINT old = {};
    ::MoveToEx(m_hDC, x, y, &old);
    return CPoint(old);
}

BOOL CDC::PlgBlt(LPPOINT lpPoint, CDC* pSrcDC, int xSrc, int ySrc, int nWidth, int nHeight, CBitmap* pMaskBitmap,
                 int xMask, int yMask)
{
    return ::PlgBlt(m_hDC, lpPoint, pSrcDC ? pSrcDC->m_hDC : nullptr, xSrc, ySrc, nWidth, nHeight,
                    pMaskBitmap ? static_cast<HBITMAP>(pMaskBitmap->m_hObject) : nullptr, xMask, yMask);
}
