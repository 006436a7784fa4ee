// A bitmap written as a PNG file through the imaging component's encoder: the one PNG writer,
// for the host shell's screenshots and the tests' pictures of their windows.
#pragma once
#include <windows.h>
#include <string>

// How writing ended: S_OK, or the failing step's HRESULT and a few words naming the step.
struct PngResult {
    HRESULT hr = S_OK;
    const wchar_t* step = L"";
};

// Writes bitmap (not selected into a device context) as an opaque 24-bit PNG file at path.
PngResult WritePngFile(HBITMAP bitmap, const std::wstring& path);
