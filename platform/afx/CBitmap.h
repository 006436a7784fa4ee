// A bitmap.
#pragma once

#include "CGdiObject.h"

// Wraps an HBITMAP kept in the base's m_hObject; new handles go through Attach, whose result the
// caller gets.
class CBitmap : public CGdiObject {
public:
    BOOL LoadBitmap(UINT nIDResource);
    BOOL CreateCompatibleBitmap(HDC hDC, int nWidth, int nHeight)
    {
        // The bitmap takes hDC's color format, and a fresh memory DC is monochrome, so pass a
        // window's DC for color.
        return Attach(::CreateCompatibleBitmap(hDC, nWidth, nHeight));
    }
    BOOL CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitcount, const void* lpBits)
    {
        return Attach(::CreateBitmap(nWidth, nHeight, nPlanes, nBitcount, lpBits));
    }
    int GetBitmap(BITMAP* pBitMap) const { return GetObject(sizeof(BITMAP), pBitMap); }
    operator HBITMAP() const { return static_cast<HBITMAP>(m_hObject); }
    static CBitmap* FromHandle(HBITMAP hBitmap) { return static_cast<CBitmap*>(CGdiObject::FromHandle(hBitmap)); }
};
