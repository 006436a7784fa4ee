// A point: POINT with constructors and arithmetic.
#pragma once

#include <windows.h>

// Adds value arithmetic to POINT without adding data, so it passes wherever a POINT is expected.
class CPoint : public tagPOINT {
public:
    CPoint() { x = 0; y = 0; }
    CPoint(int initX, int initY) { x = initX; y = initY; }
    CPoint(POINT pt) { x = pt.x; y = pt.y; }
    // The casts to short keep the sign: a low word of 0xFFF6 gives x = -10, not 65526, as happens
    // left of the primary monitor.
    explicit CPoint(LPARAM lParam) { x = static_cast<short>(LOWORD(lParam)); y = static_cast<short>(HIWORD(lParam)); }
    void Offset(int dx, int dy) { x += dx; y += dy; }
    bool operator==(POINT pt) const { return x == pt.x && y == pt.y; }
    bool operator!=(POINT pt) const { return !(*this == pt); }
    CPoint operator+(POINT pt) const { return CPoint(x + pt.x, y + pt.y); }
    CPoint operator-(POINT pt) const { return CPoint(x - pt.x, y - pt.y); }
};
