// Copying a window's client area under a caption strip of our own, and encoding it as PNG.
#include "Screenshot.h"
#include "ShellError.h"
#include <wincodec.h>

namespace shell {

namespace {

template <class T>
struct Ref {
    T* p = nullptr;
    ~Ref()
    {
        if (p)
            p->Release();
    }
    T** operator&() { return &p; }
    T* operator->() const { return p; }
};

void Check(HRESULT hr, const wchar_t* what)
{
    if (FAILED(hr)) {
        wchar_t code[16];
        swprintf(code, 16, L"0x%08lX", static_cast<unsigned long>(hr));
        Fail(std::wstring(L"The screenshot failed: ") + what + L" (" + code + L")");
    }
}

// The window's client area with its children, copied from the screen, under a caption strip
// of our own: the window's frame is left to the window manager (and reads back black without
// one), but the caption says what the picture shows.
HBITMAP Capture(HWND window, int& width, int& height)
{
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    RECT client;
    GetClientRect(window, &client);
    const int strip = GetSystemMetrics(SM_CYCAPTION);
    width = client.right;
    height = client.bottom + strip;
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
    int width = 0, height = 0;
    HBITMAP bitmap = Capture(window, width, height);
    struct Drop {
        HBITMAP b;
        ~Drop() { DeleteObject(b); }
    } drop{bitmap};

    Ref<IWICImagingFactory> factory;
    Check(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                           reinterpret_cast<void**>(&factory)),
          L"no imaging factory");
    Ref<IWICBitmap> source;
    Check(factory->CreateBitmapFromHBITMAP(bitmap, nullptr, WICBitmapIgnoreAlpha, &source), L"bitmap");
    Ref<IWICStream> stream;
    Check(factory->CreateStream(&stream), L"stream");
    Check(stream->InitializeFromFilename(path.c_str(), GENERIC_WRITE), L"the file cannot be written");
    Ref<IWICBitmapEncoder> encoder;
    Check(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, &encoder), L"no PNG encoder");
    Check(encoder->Initialize(stream.p, WICBitmapEncoderNoCache), L"encoder");
    Ref<IWICBitmapFrameEncode> frame;
    Check(encoder->CreateNewFrame(&frame, nullptr), L"frame");
    Check(frame->Initialize(nullptr), L"frame");
    Check(frame->SetSize(static_cast<UINT>(width), static_cast<UINT>(height)), L"size");
    WICPixelFormatGUID format = GUID_WICPixelFormat24bppBGR;
    Check(frame->SetPixelFormat(&format), L"pixel format");
    Check(frame->WriteSource(source.p, nullptr), L"pixels");
    Check(frame->Commit(), L"frame");
    Check(encoder->Commit(), L"file");
}

} // namespace shell
