// HIMETRIC and pixel conversions at the screen's resolution.
#include "AtlHiMetric.h"

namespace {

// An inch is 25.4 mm, which makes 2540 units of 0.01 mm.
const int HiMetricPerInch = 2540;

// Both results are always positive, falling back to 96, because AtlPixelToHiMetric divides by
// them.
void ScreenPixelsPerInch(int* x, int* y)
{
    HDC dc = GetDC(NULL);
    *x = dc ? GetDeviceCaps(dc, LOGPIXELSX) : 96;
    *y = dc ? GetDeviceCaps(dc, LOGPIXELSY) : 96;
    if (dc)
        ReleaseDC(NULL, dc);
    if (*x <= 0)
        *x = 96;
    if (*y <= 0)
        *y = 96;
}

}  // namespace

void WINAPI AtlPixelToHiMetric(const SIZEL* lpSizeInPix, SIZEL* lpSizeInHiMetric)
{
    int x, y;
    ScreenPixelsPerInch(&x, &y);
    // MulDiv rounds to nearest and has a 64-bit intermediate: 100 pixels at 96 per inch give
    // 2645.83, stored as 2646, and AtlHiMetricToPixel turns that back into 100.
    lpSizeInHiMetric->cx = MulDiv(lpSizeInPix->cx, HiMetricPerInch, x);
    lpSizeInHiMetric->cy = MulDiv(lpSizeInPix->cy, HiMetricPerInch, y);
}

void WINAPI AtlHiMetricToPixel(const SIZEL* lpSizeInHiMetric, SIZEL* lpSizeInPix)
{
    int x, y;
    ScreenPixelsPerInch(&x, &y);
    lpSizeInPix->cx = MulDiv(lpSizeInHiMetric->cx, x, HiMetricPerInch);
    lpSizeInPix->cy = MulDiv(lpSizeInHiMetric->cy, y, HiMetricPerInch);
}
