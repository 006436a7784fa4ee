// GUIDs to braced text and key, and back from either form, refusing anything that is no GUID.
#include "GuidText.h"
#include "HostError.h"

namespace host {

// Turns GUIDs into text and back, with the braced form as the common ground: KeyText strips it
// down, and ParseGuidText builds it up again from a key before the system converts it.
// GuidOfVariant unwraps a VARIANT and relies on ParseGuidText to judge its text.
std::wstring BracedText(const GUID& guid)
{
    wchar_t buf[40];
    StringFromGUID2(guid, buf, 40);
    return buf;
}

std::wstring KeyText(const GUID& guid)
{
    // Removing two braces and four dashes from the 38 characters leaves 32; StringFromGUID2 writes
    // upper-case digits, so the key needs no case change.
    std::wstring key;
    for (wchar_t c : BracedText(guid))
        if (c != L'{' && c != L'}' && c != L'-')
            key += c;
    return key;
}

namespace {

bool IsHex(wchar_t c)
{
    return (c >= L'0' && c <= L'9') || (c >= L'A' && c <= L'F') || (c >= L'a' && c <= L'f');
}

} // namespace

bool ParseGuidText(const std::wstring& text, GUID& out)
{
    std::wstring braced;
    if (text.size() == 32) {
        for (wchar_t c : text)
            if (!IsHex(c))
                return false;
        braced = L"{" + text.substr(0, 8) + L"-" + text.substr(8, 4) + L"-" + text.substr(12, 4) +
                 L"-" + text.substr(16, 4) + L"-" + text.substr(20, 12) + L"}";
    } else if (text.size() == 38 && text.front() == L'{' && text.back() == L'}') {
        for (size_t i = 1; i < 37; ++i) {
            // The groups of 8, 4, 4, 4 and 12 digits after the brace put the dashes at 9, 14, 19
            // and 24.
            bool dash = i == 9 || i == 14 || i == 19 || i == 24;
            if (dash ? text[i] != L'-' : !IsHex(text[i]))
                return false;
        }
        braced = text;
    } else {
        return false;
    }
    // Only braced text of a checked shape gets here, so CLSIDFromString cannot take it for a
    // ProgID and look it up.
    return SUCCEEDED(CLSIDFromString(const_cast<LPOLESTR>(braced.c_str()), &out));
}

GUID GuidOfVariant(const VARIANT& value, const wchar_t* what)
{
    const VARIANT* v = &value;
    // One level of reference to another VARIANT is followed, as scripting callers often pass
    // variables that way.
    if (V_VT(v) == (VT_BYREF | VT_VARIANT) && V_VARIANTREF(v))
        v = V_VARIANTREF(v);
    GUID guid = GUID_NULL;
    // The length comes from the BSTR itself, so a NUL inside counts as a character and the text is
    // refused rather than cut short.
    if (V_VT(v) == VT_BSTR && V_BSTR(v) &&
        ParseGuidText(std::wstring(V_BSTR(v), SysStringLen(V_BSTR(v))), guid))
        return guid;
    if (V_VT(v) == (VT_BYREF | VT_BSTR) && V_BSTRREF(v) && *V_BSTRREF(v) &&
        ParseGuidText(std::wstring(*V_BSTRREF(v), SysStringLen(*V_BSTRREF(v))), guid))
        return guid;
    Fail(E_INVALIDARG, std::wstring(what) + L" must be a GUID, as braced text or as its 32-digit key");
}

VARIANT BracedVariant(const GUID& guid)
{
    VARIANT v;
    VariantInit(&v);
    V_VT(&v) = VT_BSTR;
    V_BSTR(&v) = SysAllocString(BracedText(guid).c_str());
    if (!V_BSTR(&v))
        Fail(E_OUTOFMEMORY, L"Out of memory");
    return v;
}

} // namespace host
