// Extents cross OLE in HIMETRIC (0.01 mm); windows measure in pixels of the screen.
#pragma once

#include <windows.h>

void WINAPI AtlPixelToHiMetric(const SIZEL* lpSizeInPix, SIZEL* lpSizeInHiMetric);
void WINAPI AtlHiMetricToPixel(const SIZEL* lpSizeInHiMetric, SIZEL* lpSizeInPix);
