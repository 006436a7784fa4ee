// A white 32-bit bitmap of a given size in a memory DC of its own: what tests paint into and
// read pixels back from, and what a window's picture is taken into.
#pragma once
#include <windows.h>

namespace testsupport {

class MemoryBitmap {
public:
    MemoryBitmap(int cx, int cy);
    ~MemoryBitmap();
    MemoryBitmap(const MemoryBitmap&) = delete;
    MemoryBitmap& operator=(const MemoryBitmap&) = delete;

    // Null when the bitmap could not be made.
    HDC Dc() const { return m_bitmap ? m_dc : nullptr; }
    COLORREF Pixel(int x, int y) const { return ::GetPixel(m_dc, x, y); }
    // Takes the bitmap out of the DC and hands it to the caller (to write it elsewhere).
    HBITMAP TakeBitmap();

private:
    HDC m_dc;
    HBITMAP m_bitmap;
    HGDIOBJ m_old = nullptr;
};

} // namespace testsupport
