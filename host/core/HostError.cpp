/*
 * Turns failures into COM error information. Inside the host, Fail throws a _com_error that
 * carries the text; at the edge of a COM method ReportFailure sets the thread's error object,
 * writes the journal line and returns the HRESULT to hand back.
 */
#include "HostError.h"
#include <cstdio>

namespace host {

namespace {

// Returns a reference the caller must release, or null when no error object can be made; the
// HRESULT then travels without a text.
IErrorInfo* MakeErrorInfo(const std::wstring& text, const wchar_t* where, REFIID iid)
{
    ICreateErrorInfo* create = nullptr;
    if (FAILED(CreateErrorInfo(&create)) || !create)
        return nullptr;
    create->SetDescription(const_cast<LPOLESTR>(text.c_str()));
    if (where)
        create->SetSource(const_cast<LPOLESTR>(where));
    create->SetGUID(iid);
    IErrorInfo* info = nullptr;
    create->QueryInterface(IID_IErrorInfo, reinterpret_cast<void**>(&info));
    create->Release();
    return info;
}

std::wstring DefaultText(HRESULT hr)
{
    wchar_t buf[64];
    swprintf(buf, 64, L"The operation failed (0x%08lX)", static_cast<unsigned long>(hr));
    return buf;
}

} // namespace

void Fail(HRESULT hr, const std::wstring& text)
{
    IErrorInfo* info = MakeErrorInfo(text, nullptr, GUID_NULL);
    // With false as last argument the exception takes over the reference from MakeErrorInfo, so it
    // is not released here.
    throw _com_error(hr, info, false);
}

HRESULT ReportFailure(HRESULT hr, const std::wstring& text, const wchar_t* where, REFIID iid)
{
    if (SUCCEEDED(hr))
        hr = E_FAIL; // a failure is never reported as success
    std::wstring description = text.empty() ? DefaultText(hr) : text;
    IErrorInfo* info = MakeErrorInfo(description, where, iid);
    // SetErrorInfo takes its own reference, so ours is released below. A null info clears an older
    // error that would otherwise be taken for this one.
    SetErrorInfo(0, info);
    Journal::Failure(where, hr, description);
    if (info)
        info->Release();
    return hr;
}

HRESULT ReportFailure(const _com_error& error, const wchar_t* where, REFIID iid)
{
    HRESULT hr = error.Error();
    if (SUCCEEDED(hr))
        hr = E_FAIL;
    std::wstring text;
    IErrorInfo* inner = error.ErrorInfo(); // adds a reference
    if (inner) {
        BSTR description = nullptr;
        if (SUCCEEDED(inner->GetDescription(&description)) && description)
            text = description;
        SysFreeString(description);
        inner->Release();
    }
    // An error without a description arrives here with empty text and gets the default one, such
    // as "The operation failed (0x80070057)" for E_INVALIDARG.
    return ReportFailure(hr, text, where, iid);
}

} // namespace host
