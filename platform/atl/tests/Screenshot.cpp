// A window's pixels copied into a 32-bit DIB, encoded as PNG by the imaging component.
#include "Screenshot.h"

#include <initguid.h>
#include <wincodec.h>

#include <string>

namespace {

// Saves a window's picture as a PNG file beside the running program. WriteWindowPng copies the
// window into a memory bitmap with GDI, then passes those pixels to a WIC encoder writing to the
// path built here. That path is empty if the module name is missing or does not fit, which turns
// into a failure later. COM must already be initialised on the calling thread.
std::wstring ScreenshotPath(const wchar_t* name)
{
    wchar_t exe[MAX_PATH];
    DWORD len = GetModuleFileNameW(NULL, exe, MAX_PATH);
    if (len == 0 || len >= MAX_PATH)
        return std::wstring();
    std::wstring dir(exe);
    dir.erase(dir.find_last_of(L'\\') + 1);
    dir += L"screenshots";
    // The result is ignored because the folder usually exists already; if it is really missing,
    // opening the file fails.
    CreateDirectoryW(dir.c_str(), NULL);
    return dir + L"\\" + name + L".png";
}

template <class T>
void SafeRelease(T*& p)
{
    if (p)
        p->Release();
    p = NULL;
}

}  // namespace

bool WriteWindowPng(HWND hwnd, const wchar_t* name)
{
    RECT rc;
    if (!GetWindowRect(hwnd, &rc))
        return false;
    int w = rc.right - rc.left, h = rc.bottom - rc.top;
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = w;
    // Negative height makes the rows run top-down, the order WritePixels expects.
    bi.bmiHeader.biHeight = -h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = NULL;
    HDC dc = CreateCompatibleDC(NULL);
    HBITMAP bmp = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, NULL, 0);
    if (!bmp) {
        DeleteDC(dc);
        return false;
    }
    HGDIOBJ old = SelectObject(dc, bmp);
    // Read back from the window as shown (printing leaves out child windows here).
    UpdateWindow(hwnd);
    RedrawWindow(hwnd, NULL, NULL, RDW_UPDATENOW | RDW_ALLCHILDREN);
    // The window DC starts at the frame's corner, matching the size taken from GetWindowRect.
    HDC windowDc = GetWindowDC(hwnd);
    BitBlt(dc, 0, 0, w, h, windowDc, 0, 0, SRCCOPY);
    ReleaseDC(hwnd, windowDc);
    // GDI may batch drawing; the copy must be finished before bits is read directly.
    GdiFlush();

    std::wstring path = ScreenshotPath(name);
    IWICImagingFactory* factory = NULL;
    IWICStream* stream = NULL;
    IWICBitmapEncoder* encoder = NULL;
    IWICBitmapFrameEncode* frame = NULL;
    // From here each step runs only if the previous ones succeeded, and the pointers start NULL so
    // cleanup works from any point.
    HRESULT hr = path.empty() ? E_FAIL : S_OK;
    if (SUCCEEDED(hr))
        hr = CoCreateInstance(CLSID_WICImagingFactory, NULL, CLSCTX_INPROC_SERVER,
                              IID_IWICImagingFactory, reinterpret_cast<void**>(&factory));
    if (SUCCEEDED(hr))
        hr = factory->CreateStream(&stream);
    if (SUCCEEDED(hr))
        hr = stream->InitializeFromFilename(path.c_str(), GENERIC_WRITE);
    if (SUCCEEDED(hr))
        hr = factory->CreateEncoder(GUID_ContainerFormatPng, NULL, &encoder);
    if (SUCCEEDED(hr))
        hr = encoder->Initialize(stream, WICBitmapEncoderNoCache);
    if (SUCCEEDED(hr))
        hr = encoder->CreateNewFrame(&frame, NULL);
    if (SUCCEEDED(hr))
        hr = frame->Initialize(NULL);
    if (SUCCEEDED(hr))
        hr = frame->SetSize(w, h);
    WICPixelFormatGUID format = GUID_WICPixelFormat32bppBGR;
    if (SUCCEEDED(hr))
        hr = frame->SetPixelFormat(&format);
    // Rows of 4-byte pixels need no padding: 100 by 50 gives a stride of 400 and 20000 bytes.
    if (SUCCEEDED(hr))
        hr = frame->WritePixels(h, w * 4, w * h * 4, static_cast<BYTE*>(bits));
    // The frame has to be committed before the encoder that contains it.
    if (SUCCEEDED(hr))
        hr = frame->Commit();
    if (SUCCEEDED(hr))
        hr = encoder->Commit();
    SafeRelease(frame);
    SafeRelease(encoder);
    SafeRelease(stream);
    SafeRelease(factory);

    // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back first.
    SelectObject(dc, old);
    DeleteObject(bmp);
    DeleteDC(dc);
    return SUCCEEDED(hr);
}
