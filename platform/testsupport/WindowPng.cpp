// Pictures of test windows: the window's pixels taken into a memory bitmap, written by the
// one PNG writer.
#include "WindowPng.h"
#include "MemoryBitmap.h"
#include <PngFile.h>
#include <string>

using testsupport::MemoryBitmap;

namespace {

std::wstring ScreenshotPath(LPCSTR fileName)
{
    wchar_t exe[MAX_PATH] = L"";
    ::GetModuleFileNameW(nullptr, exe, MAX_PATH);
    std::wstring dir(exe);
    // The first cut removes the program's name, the second its folder: C:\build\bin\t.exe gives
    // C:\build\screenshots. An existing folder merely makes CreateDirectoryW fail, so its result
    // is not looked at.
    dir = dir.substr(0, dir.find_last_of(L"\\/"));
    dir = dir.substr(0, dir.find_last_of(L"\\/")) + L"\\screenshots";
    ::CreateDirectoryW(dir.c_str(), nullptr);
    wchar_t name[MAX_PATH] = L"";
    ::MultiByteToWideChar(CP_ACP, 0, fileName, -1, name, MAX_PATH);
    return dir + L"\\" + name;
}

// PrintWindow draws one window; its visible children are printed one by one on top, from
// the bottom of the z-order up, each where it sits.
void PrintTree(HWND hWnd, HDC target, const RECT& root)
{
    HWND child = ::GetWindow(hWnd, GW_CHILD);
    if (!child)
        return;
    // GW_CHILD gives the topmost child, so the walk jumps to the last sibling and goes back up; a
    // higher sibling then paints over a lower one.
    for (child = ::GetWindow(child, GW_HWNDLAST); child; child = ::GetWindow(child, GW_HWNDPREV)) {
        if (!::IsWindowVisible(child))
            continue;
        RECT rc;
        ::GetWindowRect(child, &rc);
        int cx = rc.right - rc.left, cy = rc.bottom - rc.top;
        if (cx <= 0 || cy <= 0)
            continue;
        HDC mem = ::CreateCompatibleDC(target);
        HBITMAP bmp = ::CreateCompatibleBitmap(target, cx, cy);
        HGDIOBJ old = ::SelectObject(mem, bmp);
        ::PrintWindow(child, mem, 0);
        // Grandchildren go into the child's bitmap before it is copied to its parent's. Both
        // rectangles are in screen coordinates, so their difference is the place: a child at x 130
        // in a parent at x 100 lands at 30.
        PrintTree(child, mem, rc);
        ::BitBlt(target, rc.left - root.left, rc.top - root.top, cx, cy, mem, 0, 0, SRCCOPY);
        ::SelectObject(mem, old);
        ::DeleteObject(bmp);
        ::DeleteDC(mem);
    }
}

void CopyFromScreen(HWND hWnd, HDC target, int cx, int cy)
{
    ::UpdateWindow(hWnd);
    ::RedrawWindow(hWnd, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    // The window DC includes the frame and title bar and starts at the window's corner, matching
    // the size taken from GetWindowRect; a client DC would shift the picture.
    HDC windowDc = ::GetWindowDC(hWnd);
    ::BitBlt(target, 0, 0, cx, cy, windowDc, 0, 0, SRCCOPY);
    ::ReleaseDC(hWnd, windowDc);
}

} // namespace

bool WriteWindowPng(HWND hWnd, LPCSTR fileName, Capture capture)
{
    RECT rc;
    if (!::GetWindowRect(hWnd, &rc))
        return false;
    const int cx = rc.right - rc.left, cy = rc.bottom - rc.top;
    MemoryBitmap picture(cx, cy);
    if (!picture.Dc())
        return false;
    if (capture == Capture::Screen) {
        CopyFromScreen(hWnd, picture.Dc(), cx, cy);
    } else {
        ::PrintWindow(hWnd, picture.Dc(), 0);
        PrintTree(hWnd, picture.Dc(), rc);
    }
    ::GdiFlush();
    // Taken out of the picture because this function deletes it below, whether or not the write
    // succeeded.
    HBITMAP bitmap = picture.TakeBitmap();
    const bool ok = SUCCEEDED(WritePngFile(bitmap, ScreenshotPath(fileName)).hr);
    ::DeleteObject(bitmap);
    return ok;
}
