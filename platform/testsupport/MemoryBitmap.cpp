// The tests' one 32-bit memory bitmap: a DIB section (so its pixels are the colours painted,
// whatever the display's depth) selected into a memory DC.
#include "MemoryBitmap.h"

namespace testsupport {

MemoryBitmap::MemoryBitmap(int cx, int cy) : m_dc(::CreateCompatibleDC(nullptr))
{
    BITMAPINFO bmi = {};
    bmi.bmiHeader.biSize = sizeof bmi.bmiHeader;
    bmi.bmiHeader.biWidth = cx;
    bmi.bmiHeader.biHeight = -cy;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    m_bitmap = ::CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (m_bitmap) {
        m_old = ::SelectObject(m_dc, m_bitmap);
        ::PatBlt(m_dc, 0, 0, cx, cy, WHITENESS);
    }
}

MemoryBitmap::~MemoryBitmap()
{
    ::DeleteObject(TakeBitmap());
    ::DeleteDC(m_dc);
}

HBITMAP MemoryBitmap::TakeBitmap()
{
    if (m_old) {
        ::SelectObject(m_dc, m_old);
        m_old = nullptr;
    }
    HBITMAP bitmap = m_bitmap;
    m_bitmap = nullptr;
    return bitmap;
}

} // namespace testsupport
