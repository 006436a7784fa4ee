// The tests' one PNG writer: the window's pixels taken into a DIB section, encoded by the
// imaging component.
#include "WindowPng.h"
#include <wincodec.h>
#include <string>

namespace {

std::wstring ScreenshotPath(LPCSTR fileName)
{
    wchar_t exe[MAX_PATH] = L"";
    ::GetModuleFileNameW(nullptr, exe, MAX_PATH);
    std::wstring dir(exe);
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
    HDC windowDc = ::GetWindowDC(hWnd);
    ::BitBlt(target, 0, 0, cx, cy, windowDc, 0, 0, SRCCOPY);
    ::ReleaseDC(hWnd, windowDc);
}

bool Encode(BYTE* pixels, int cx, int cy, const std::wstring& path)
{
    bool ok = false;
    IWICImagingFactory* factory = nullptr;
    IWICStream* stream = nullptr;
    IWICBitmapEncoder* encoder = nullptr;
    IWICBitmapFrameEncode* frame = nullptr;
    WICPixelFormatGUID format = GUID_WICPixelFormat32bppBGRA;
    if (SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                   reinterpret_cast<void**>(&factory))) &&
        SUCCEEDED(factory->CreateStream(&stream)) &&
        SUCCEEDED(stream->InitializeFromFilename(path.c_str(), GENERIC_WRITE)) &&
        SUCCEEDED(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, &encoder)) &&
        SUCCEEDED(encoder->Initialize(stream, WICBitmapEncoderNoCache)) &&
        SUCCEEDED(encoder->CreateNewFrame(&frame, nullptr)) && SUCCEEDED(frame->Initialize(nullptr)) &&
        SUCCEEDED(frame->SetSize(static_cast<UINT>(cx), static_cast<UINT>(cy))) &&
        SUCCEEDED(frame->SetPixelFormat(&format))) {
        // Opaque alpha: the window's pixels carry none.
        for (int i = 0; i < cx * cy; ++i)
            pixels[i * 4 + 3] = 0xFF;
        ok = SUCCEEDED(frame->WritePixels(static_cast<UINT>(cy), static_cast<UINT>(cx) * 4,
                                          static_cast<UINT>(cx * cy * 4), pixels)) &&
             SUCCEEDED(frame->Commit()) && SUCCEEDED(encoder->Commit());
    }
    if (frame) frame->Release();
    if (encoder) encoder->Release();
    if (stream) stream->Release();
    if (factory) factory->Release();
    return ok;
}

} // namespace

bool WriteWindowPng(HWND hWnd, LPCSTR fileName, Capture capture)
{
    RECT rc;
    if (!::GetWindowRect(hWnd, &rc))
        return false;
    int cx = rc.right - rc.left, cy = rc.bottom - rc.top;
    BITMAPINFO bmi = {};
    bmi.bmiHeader.biSize = sizeof bmi.bmiHeader;
    bmi.bmiHeader.biWidth = cx;
    bmi.bmiHeader.biHeight = -cy;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HDC screen = ::GetDC(nullptr);
    HDC mem = ::CreateCompatibleDC(screen);
    HBITMAP bmp = ::CreateDIBSection(screen, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
    ::ReleaseDC(nullptr, screen);
    if (!bmp) {
        ::DeleteDC(mem);
        return false;
    }
    HGDIOBJ old = ::SelectObject(mem, bmp);
    if (capture == Capture::Screen) {
        CopyFromScreen(hWnd, mem, cx, cy);
    } else {
        ::PrintWindow(hWnd, mem, 0);
        PrintTree(hWnd, mem, rc);
    }
    ::GdiFlush();
    const bool ok = Encode(static_cast<BYTE*>(bits), cx, cy, ScreenshotPath(fileName));
    ::SelectObject(mem, old);
    ::DeleteObject(bmp);
    ::DeleteDC(mem);
    return ok;
}
