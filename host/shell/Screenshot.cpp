// Copying a window's client area under a caption strip of our own, written as PNG.
#include "Screenshot.h"
#include "ShellError.h"
#include <PngFile.h>

namespace shell {

namespace {

// The window's client area with its children, copied from the screen, under a caption strip
// of our own: the window's frame is left to the window manager (and reads back black without
// one), but the caption says what the picture shows.
HBITMAP Capture(HWND window)
{
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    RECT client;
    GetClientRect(window, &client);
    const int strip = GetSystemMetrics(SM_CYCAPTION);
    const int width = client.right, height = client.bottom + strip;
    if (client.right <= 0 || client.bottom <= 0)
        Fail(L"The screenshot failed: the window has no size");
    HDC source = GetDC(window);
    HDC memory = CreateCompatibleDC(source);
    HBITMAP bitmap = CreateCompatibleBitmap(source, width, height);
    HGDIOBJ old = SelectObject(memory, bitmap);

    RECT caption = {0, 0, width, strip};
    FillRect(memory, &caption, GetSysColorBrush(COLOR_ACTIVECAPTION));
    wchar_t text[256] = {};
    GetWindowTextW(window, text, 256);
    HGDIOBJ oldFont = SelectObject(memory, GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(memory, TRANSPARENT);
    SetTextColor(memory, GetSysColor(COLOR_CAPTIONTEXT));
    caption.left += 6;
    DrawTextW(memory, text, -1, &caption, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX | DT_END_ELLIPSIS);
    SelectObject(memory, oldFont);

    BOOL ok = BitBlt(memory, 0, strip, client.right, client.bottom, source, 0, 0, SRCCOPY);
    SelectObject(memory, old);
    DeleteDC(memory);
    ReleaseDC(window, source);
    if (!ok) {
        DeleteObject(bitmap);
        Fail(L"The screenshot failed: the window cannot be copied");
    }
    return bitmap;
}

} // namespace

void SaveWindowPng(HWND window, const std::wstring& path)
{
    HBITMAP bitmap = Capture(window);
    const PngResult written = WritePngFile(bitmap, path);
    DeleteObject(bitmap);
    if (FAILED(written.hr)) {
        wchar_t code[16];
        swprintf(code, 16, L"0x%08lX", static_cast<unsigned long>(written.hr));
        Fail(std::wstring(L"The screenshot failed: ") + written.step + L" (" + code + L")");
    }
}

} // namespace shell
