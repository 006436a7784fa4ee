// Arguments and results of the host's COM methods: BSTRs in and out (a NULL BSTR is the
// empty text), VARIANT copies and interface results with their own reference.
#pragma once
#include "HostError.h"
#include <comdef.h>
#include <oleauto.h>
#include <string>

namespace host {

inline std::wstring FromBstr(BSTR text)
{
    return text ? std::wstring(text, SysStringLen(text)) : std::wstring();
}

inline std::wstring FromBstr(const _bstr_t& text)
{
    return text.length() ? std::wstring(static_cast<const wchar_t*>(text), text.length()) : std::wstring();
}

inline void PutBstr(BSTR* out, const std::wstring& text)
{
    CheckOut(out);
    *out = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    if (!*out)
        Fail(E_OUTOFMEMORY, L"Out of memory");
}

inline void PutVariant(VARIANT* out, const VARIANT& value)
{
    CheckOut(out);
    VariantInit(out);
    HRESULT hr = VariantCopy(out, const_cast<VARIANT*>(&value));
    if (FAILED(hr))
        Fail(hr, L"The value cannot be copied");
}

// Hands out `object` as interface I with a reference of its own (NULL stays NULL).
template <class I>
void PutInterface(I** out, IUnknown* object)
{
    CheckOut(out);
    *out = nullptr;
    if (object) {
        HRESULT hr = object->QueryInterface(__uuidof(I), reinterpret_cast<void**>(out));
        if (FAILED(hr))
            Fail(hr, L"The object does not offer the interface asked for");
    }
}

[[noreturn]] inline void NotImplemented()
{
    Fail(E_NOTIMPL, L"The host does not implement this method");
}

} // namespace host
