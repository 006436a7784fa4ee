// Writes a window as people see it to a PNG file in the build's screenshots folder (beside
// bin). For looking at, not for asserting.
#pragma once

#include <windows.h>

// How the window's pixels are taken.
enum class Capture {
    // PrintWindow into a memory bitmap, child by child: also what is covered or off screen.
    Print,
    // Copied from the screen as shown: for controls that paint only on WM_PAINT (printing
    // leaves them out).
    Screen,
};

// fileName is the picture's name with its ".png"; false when it could not be written.
bool WriteWindowPng(HWND hWnd, LPCSTR fileName, Capture capture = Capture::Print);
