// Reading and writing the controls' property streams.
#include "PropertyStream.h"

#include <vector>

namespace controls {

namespace {

const WORD StringType = 8;  // VT_BSTR
// A property is a name or a GUID text: anything longer is a corrupt stream, not a property.
const DWORD MaxStringBytes = 65536;

}  // namespace

void PropertyReader::Read(void* data, ULONG size)
{
    if (FAILED(m_hr))
        return;
    ULONG read = 0;
    HRESULT hr = m_stream->Read(data, size, &read);
    if (FAILED(hr))
        m_hr = hr;
    else if (read != size)
        m_hr = E_FAIL;
}

DWORD PropertyReader::Dword()
{
    DWORD value = 0;
    Read(&value, sizeof(value));
    return SUCCEEDED(m_hr) ? value : 0;
}

DWORD PropertyReader::Header()
{
    Dword();  // reserved
    DWORD version = Dword();
    if (SUCCEEDED(m_hr) && version != StreamVersion300 && version != StreamVersion800)
        m_hr = E_FAIL;
    return version;
}

std::wstring PropertyReader::String()
{
    WORD type = 0;
    Read(&type, sizeof(type));
    DWORD bytes = Dword();
    if (FAILED(m_hr))
        return std::wstring();
    if (type != StringType || bytes > MaxStringBytes || bytes % sizeof(WCHAR) != 0) {
        m_hr = E_FAIL;
        return std::wstring();
    }
    std::vector<WCHAR> text(bytes / sizeof(WCHAR) + 1, L'\0');
    if (bytes)
        Read(&text[0], bytes);
    if (FAILED(m_hr))
        return std::wstring();
    // The stored terminator (and anything after a zero) is not part of the text.
    return std::wstring(&text[0]);
}

void PropertyWriter::Write(const void* data, ULONG size)
{
    if (FAILED(m_hr))
        return;
    ULONG written = 0;
    HRESULT hr = m_stream->Write(data, size, &written);
    if (FAILED(hr))
        m_hr = hr;
    else if (written != size)
        m_hr = STG_E_MEDIUMFULL;
}

void PropertyWriter::Dword(DWORD value)
{
    Write(&value, sizeof(value));
}

void PropertyWriter::String(const std::wstring& text)
{
    WORD type = StringType;
    Write(&type, sizeof(type));
    DWORD bytes = text.empty() ? 0 : static_cast<DWORD>((text.size() + 1) * sizeof(WCHAR));
    Dword(bytes);
    if (bytes)
        Write(text.c_str(), bytes);
}

}  // namespace controls
