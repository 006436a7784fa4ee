// The PNG writer over the imaging component: the bitmap taken as it is (its alpha ignored) and
// encoded frame by frame, stopping at the first step that fails.
#include "PngFile.h"
#include <wincodec.h>

namespace {

// Runs the encoder as one chain of calls, each passed through a lambda that notes a failure and
// ends the chain. Interface pointers sit in small owners that release them on return, however far
// the chain got. Copying an owner would release its pointer twice.
template <class T>
struct Ref {
    T* p = nullptr;
    ~Ref()
    {
        if (p)
            p->Release();
    }
    // Gives the raw slot for an out parameter without releasing what it holds, so use it on an
    // empty Ref.
    T** operator&() { return &p; }
    T* operator->() const { return p; }
};

} // namespace

PngResult WritePngFile(HBITMAP bitmap, const std::wstring& path)
{
    PngResult result;
    // Success leaves result untouched, so a full run returns S_OK and an empty step.
    auto step = [&](HRESULT hr, const wchar_t* what) {
        if (FAILED(hr)) {
            result.hr = hr;
            result.step = what;
        }
        return SUCCEEDED(hr);
    };
    Ref<IWICImagingFactory> factory;
    Ref<IWICBitmap> source;
    Ref<IWICStream> stream;
    Ref<IWICBitmapEncoder> encoder;
    Ref<IWICBitmapFrameEncode> frame;
    // Not const, because SetPixelFormat may write back a different format.
    WICPixelFormatGUID format = GUID_WICPixelFormat24bppBGR;
    UINT width = 0, height = 0;
    // The && order guarantees that factory is filled before it is used. If CreateStream fails,
    // step is "stream" and path is never opened. The frame must be committed before the encoder.
    static_cast<void>(
        step(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                              reinterpret_cast<void**>(&factory)),
             L"no imaging factory") &&
        step(factory->CreateBitmapFromHBITMAP(bitmap, nullptr, WICBitmapIgnoreAlpha, &source), L"bitmap") &&
        step(source->GetSize(&width, &height), L"bitmap") &&
        step(factory->CreateStream(&stream), L"stream") &&
        step(stream->InitializeFromFilename(path.c_str(), GENERIC_WRITE), L"the file cannot be written") &&
        step(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, &encoder), L"no PNG encoder") &&
        step(encoder->Initialize(stream.p, WICBitmapEncoderNoCache), L"encoder") &&
        step(encoder->CreateNewFrame(&frame, nullptr), L"frame") && step(frame->Initialize(nullptr), L"frame") &&
        step(frame->SetSize(width, height), L"size") && step(frame->SetPixelFormat(&format), L"pixel format") &&
        step(frame->WriteSource(source.p, nullptr), L"pixels") && step(frame->Commit(), L"frame") &&
        step(encoder->Commit(), L"file"));
    return result;
}
