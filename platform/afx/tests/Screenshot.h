// Writes a window as people see it (PrintWindow into a memory bitmap, child by child) to a PNG file beside
// the build's programs, in bin/../screenshots. For looking at, not for asserting.
#pragma once

#include <windows.h>

BOOL WriteWindowPng(HWND hWnd, LPCSTR fileName);
