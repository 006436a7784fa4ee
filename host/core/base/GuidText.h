// GUIDs as the host stores and receives them: braced text {XXXXXXXX-...} in VARIANTs and the
// 32-digit upper-case key in VARCHAR(32) columns. Unlike the modules' lenient conversion,
// the host refuses a text that is no GUID instead of storing the null GUID.
#pragma once
#include <windows.h>
#include <comdef.h>
#include <oaidl.h>
#include <string>

namespace host {

std::wstring BracedText(const GUID& guid);
std::wstring KeyText(const GUID& guid);
// Braced text (any letter case) or a 32-digit key; false for anything else.
bool ParseGuidText(const std::wstring& text, GUID& out);
// A VARIANT holding braced text or a key; anything else fails with E_INVALIDARG.
GUID GuidOfVariant(const VARIANT& value, const wchar_t* what);
// A VARIANT holding the braced text (VT_BSTR); the caller owns it.
VARIANT BracedVariant(const GUID& guid);
inline _variant_t BracedValue(const GUID& guid)
{
    VARIANT v = BracedVariant(guid);
    _variant_t value;
    value.Attach(v);
    return value;
}

} // namespace host
