// The shell of every COM method of the modules, and of their result-code export. Out-parameters are checked and emptied
// before anything else, so a caller never reads stale or uninitialised values after a failure;
// the body then runs under a handler that lets no exception out of the COM frame:
//
//   STDMETHODIMP Foo::GetName(BSTR* name)
//   {
//       return ComCall(__uuidof(_IFoo), [&] { *name = OutString(m_impl->m_name); }, name);
//   }
#pragma once
#include "ReportComError.h"
#include <afx.h>
#include <comdef.h>
#include <new>

namespace com_shell {

inline void Empty(long* p) { *p = 0; }
inline void Empty(BSTR* p) { *p = nullptr; }
inline void Empty(VARIANT* p) { VariantInit(p); }
inline void Empty(GUID* p) { *p = GUID_NULL; }
template <class I> inline void Empty(I** p) { *p = nullptr; }

} // namespace com_shell

// Runs body; a COM error becomes its HRESULT with its error info, anything else a failure code.
template <class Body>
HRESULT ComShell(REFIID iid, Body&& body) noexcept
{
    try {
        body();
        return S_OK;
    } catch (CException* e) {
        const HRESULT hr = ReportComError(nullptr, iid);
        e->Delete();
        return hr;
    }
    REPORT_COM_ERRORS(iid)
}

// The shell of an export that answers with a result code (the set-up's DllCreateDatabase): 0
// when body ran, else the failure's code; nothing escapes the export.
template <class Body>
int ExportShell(Body&& body) noexcept
{
    try {
        body();
        return 0;
    } catch (const _com_error& e) {
        // A COM error raised with a success code is still a failure.
        return FAILED(e.Error()) ? e.Error() : E_FAIL;
    } catch (CException* e) {
        e->Delete();
        return E_FAIL;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_FAIL;
    }
}

// E_POINTER when any out-parameter is null; otherwise they are emptied and body runs.
template <class Body, class... Outs>
HRESULT ComCall(REFIID iid, Body&& body, Outs*... outs) noexcept
{
    if (((outs == nullptr) || ...))
        return E_POINTER;
    (com_shell::Empty(outs), ...);
    return ComShell(iid, body);
}

// A string result as a new BSTR the caller frees; NULL for an empty string.
inline BSTR OutString(const _bstr_t& text)
{
    return text.length() ? text.copy() : nullptr;
}

// A VARIANT result copied into the caller's (already emptied) VARIANT.
inline void OutVariant(VARIANT* out, const _variant_t& value)
{
    const HRESULT hr = VariantCopy(out, const_cast<_variant_t*>(&value));
    if (FAILED(hr))
        _com_issue_error(hr);
}

// An object result as interface I of the held object; NULL when there is none or it lacks I.
template <class I, class Holder>
I* OutObject(const Holder& holder)
{
    IUnknown* unknown = holder.GetUnknown();
    void* p = nullptr;
    if (unknown && FAILED(unknown->QueryInterface(__uuidof(I), &p)))
        p = nullptr;
    return static_cast<I*>(p);
}
