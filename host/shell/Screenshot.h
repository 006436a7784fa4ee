// A picture of a window as it is on the screen (its caption and client area), saved as PNG
// through WIC's encoder.
#pragma once
#include <windows.h>
#include <string>

namespace shell {

// Raises ShellError when the window cannot be captured or the file written.
void SaveWindowPng(HWND window, const std::wstring& path);

} // namespace shell
