// Building the error info a failure carries, and reporting a caught failure as a COM
// method's result without throwing again.
#include "HostError.h"
#include <cstdio>

namespace host {

namespace {

// Carries a failure's text from the place it is raised to the COM caller. Fail wraps the text in
// an error info inside a _com_error; ComCall catches it, and the ReportFailure overloads all end
// in the wide-text one, which builds a new error info with the method and interface, installs it
// for the thread and writes the journal. A null result here means the error info could not be
// made, and the HRESULT then travels without it.
IErrorInfo* MakeErrorInfo(const wchar_t* text, const wchar_t* where, REFIID iid) noexcept
{
    ICreateErrorInfo* create = nullptr;
    if (FAILED(CreateErrorInfo(&create)) || !create)
        return nullptr;
    create->SetDescription(const_cast<LPOLESTR>(text));
    if (where)
        create->SetSource(const_cast<LPOLESTR>(where));
    create->SetGUID(iid);
    IErrorInfo* info = nullptr;
    create->QueryInterface(IID_IErrorInfo, reinterpret_cast<void**>(&info));
    create->Release();
    return info;
}

void Append(wchar_t* out, size_t& used, size_t size, const wchar_t* text) noexcept
{
    // One place is kept for the terminator, and used runs on across calls, so the three parts of a
    // MethodName share 95 characters.
    for (; text && *text && used + 1 < size; ++text)
        out[used++] = *text;
    out[used] = L'\0';
}

} // namespace

MethodName::MethodName(const wchar_t* className, const wchar_t* separator, const wchar_t* method) noexcept
{
    const size_t size = sizeof(m_text) / sizeof(m_text[0]);
    size_t used = 0;
    m_text[0] = L'\0';
    Append(m_text, used, size, className);
    Append(m_text, used, size, separator);
    Append(m_text, used, size, method);
}

void Fail(HRESULT hr, const std::wstring& text)
{
    IErrorInfo* info = MakeErrorInfo(text.c_str(), nullptr, GUID_NULL);
    // With false the _com_error takes over our reference instead of adding one, so info must not
    // be released here.
    throw _com_error(hr, info, false);
}

HRESULT ReportFailure(HRESULT hr, const wchar_t* text, const wchar_t* where, REFIID iid) noexcept
{
    if (SUCCEEDED(hr))
        hr = E_FAIL; // a failure is never reported as success
    wchar_t fallback[64];
    if (!text || !*text) {
        swprintf(fallback, 64, L"The operation failed (0x%08lX)", static_cast<unsigned long>(hr));
        text = fallback;
    }
    IErrorInfo* info = MakeErrorInfo(text, where, iid);
    // A null info is installed as well: it clears an older error that the caller would otherwise
    // read as this one's. SetErrorInfo keeps its own reference, so ours is released below.
    SetErrorInfo(0, info);
    Journal::Failure(where, hr, text);
    if (info)
        info->Release();
    return hr;
}

HRESULT ReportFailure(HRESULT hr, const char* text, const wchar_t* where, REFIID iid) noexcept
{
    // The message of a standard exception, taken byte for byte.
    wchar_t wide[256];
    size_t n = 0;
    // Going through unsigned char keeps bytes from 0x80 up positive: 0xE9 becomes 0x00E9, not
    // 0xFFE9.
    for (; text && text[n] && n + 1 < sizeof(wide) / sizeof(wide[0]); ++n)
        wide[n] = static_cast<wchar_t>(static_cast<unsigned char>(text[n]));
    wide[n] = L'\0';
    return ReportFailure(hr, wide, where, iid);
}

HRESULT ReportFailure(const _com_error& error, const wchar_t* where, REFIID iid) noexcept
{
    BSTR description = nullptr;
    IErrorInfo* inner = error.ErrorInfo(); // adds a reference
    if (inner) {
        if (FAILED(inner->GetDescription(&description)))
            description = nullptr;
        inner->Release();
    }
    // A description that is null or empty gets the fallback text there. It must be freed only
    // after this call, which still reads it.
    const HRESULT hr = ReportFailure(error.Error(), description, where, iid);
    SysFreeString(description);
    return hr;
}

} // namespace host
