// A size: SIZE with constructors.
#pragma once

#include <windows.h>

// Adds constructors and comparison to SIZE without adding data, so it passes wherever a SIZE is
// expected.
class CSize : public tagSIZE {
public:
    CSize() { cx = 0; cy = 0; }
    CSize(int initCX, int initCY) { cx = initCX; cy = initCY; }
    CSize(SIZE s) { cx = s.cx; cy = s.cy; }
    bool operator==(SIZE s) const { return cx == s.cx && cy == s.cy; }
    bool operator!=(SIZE s) const { return !(*this == s); }
};
