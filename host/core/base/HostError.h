// Failures inside the host components travel as _com_error carrying an IErrorInfo with a
// readable description; every COM method runs its body through ComCall, which turns any
// exception into a failure HRESULT with the thread's error info set (never S_OK, never an
// exception across the COM frame) and writes the call to the test journal when it is on.
#pragma once
#include <windows.h>
#include <comdef.h>
#include <string>
#include <new>
#include <exception>
#include "Journal.h"

namespace host {

// Raises a _com_error whose error info says `text`; the GUID is filled in by ComCall.
[[noreturn]] void Fail(HRESULT hr, const std::wstring& text);

// Builds the error info for a caught failure and installs it; returns the HRESULT to give.
// They run inside ComCall's handlers, so they allocate nothing that could throw there: out of
// memory, the failure is returned without its text.
HRESULT ReportFailure(const _com_error& error, const wchar_t* where, REFIID iid) noexcept;
HRESULT ReportFailure(HRESULT hr, const wchar_t* text, const wchar_t* where, REFIID iid) noexcept;
HRESULT ReportFailure(HRESULT hr, const char* text, const wchar_t* where, REFIID iid) noexcept;
inline HRESULT ReportFailure(HRESULT hr, const std::wstring& text, const wchar_t* where, REFIID iid) noexcept
{
    return ReportFailure(hr, text.c_str(), where, iid);
}

// "<Class><separator><Method>" in a buffer of its own: naming the method for ComCall cannot
// throw before ComCall's handlers are in place. A longer name is cut short.
class MethodName {
public:
    MethodName(const wchar_t* className, const wchar_t* separator, const wchar_t* method) noexcept;
    const wchar_t* c_str() const noexcept { return m_text; }

private:
    wchar_t m_text[96];
};

// Runs one COM method body. `where` names the method ("FieldBag::SetField") and is the
// error source; `iid` is the interface the method belongs to.
template <class Body>
HRESULT ComCall(const wchar_t* where, REFIID iid, Body&& body) noexcept
{
    HRESULT hr = S_OK;
    try {
        body();
        SetErrorInfo(0, nullptr);
    } catch (const _com_error& e) {
        hr = ReportFailure(e, where, iid);
    } catch (const std::bad_alloc&) {
        hr = ReportFailure(E_OUTOFMEMORY, L"Out of memory", where, iid);
    } catch (const std::exception& e) {
        hr = ReportFailure(E_FAIL, e.what(), where, iid);
    } catch (...) {
        hr = ReportFailure(E_UNEXPECTED, L"Unexpected failure", where, iid);
    }
    if (SUCCEEDED(hr))
        Journal::Call(where, hr);
    return hr;
}

// Out-pointer checks shared by the methods.
template <class T>
void CheckOut(T* out)
{
    if (!out)
        Fail(E_POINTER, L"A result pointer is missing");
}

} // namespace host
