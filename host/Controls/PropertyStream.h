// The stored properties of the host's controls, as a dialog template's init data carries them
// and as Save writes them: a reserved 32-bit 0, the 32-bit version (0x300 or 0x800; both read
// the same), then the control's fields in order. A string field is a 16-bit VT_BSTR (8), a
// 32-bit byte length and that many bytes of UTF-16 text ending in a zero (length 0: empty).
// Numbers are little-endian.
#pragma once

#include <windows.h>
#include <objidl.h>
#include <string>

namespace controls {

const DWORD StreamVersion300 = 0x300;
const DWORD StreamVersion800 = 0x800;

// Reads fields one after another; the first short read or malformed field fails every later
// read too, so a caller checks once at the end and keeps its old values on failure.
class PropertyReader {
public:
    explicit PropertyReader(IStream* stream) : m_stream(stream), m_hr(S_OK) {}
    DWORD Dword();
    std::wstring String();
    // Reserved field and version; a version other than the two known ones fails the read.
    DWORD Header();
    HRESULT Result() const { return m_hr; }

private:
    void Read(void* data, ULONG size);
    IStream* m_stream;
    HRESULT m_hr;
};

class PropertyWriter {
public:
    explicit PropertyWriter(IStream* stream) : m_stream(stream), m_hr(S_OK) {}
    void Dword(DWORD value);
    void String(const std::wstring& text);
    HRESULT Result() const { return m_hr; }

private:
    void Write(const void* data, ULONG size);
    IStream* m_stream;
    HRESULT m_hr;
};

}  // namespace controls
