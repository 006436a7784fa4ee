// GUIDs between their binary form, the braced text in a VARIANT and the 32-digit key.
#include "GuidVariant.h"

#include <BestEffort.h>
#include <cstring>
#include <string>

namespace {

const int kKeyLength = 32;
const int kBracedLength = 38;

// CLSIDFromString may leave a half-written GUID behind when it fails.
GUID ToGuid(const wchar_t* text)
{
    GUID guid;
    std::memset(&guid, 0, sizeof guid);
    if (FAILED(CLSIDFromString(const_cast<LPOLESTR>(text ? text : L""), &guid)))
        return GUID_NULL;
    return guid;
}

bool IsDashPlace(int i) { return i == 9 || i == 14 || i == 19 || i == 24; }

int HexDigitValue(wchar_t c)
{
    if (c >= L'0' && c <= L'9')
        return c - L'0';
    if (c >= L'A' && c <= L'F')
        return c - L'A' + 10;
    if (c >= L'a' && c <= L'f')
        return c - L'a' + 10;
    return -1;
}

// A key whose first 32 characters are hexadecimal digits, read as the braced text made of them
// reads: Data1, Data2, Data3, then the eight bytes of Data4. False for any other text.
bool KeyDigitsToGuid(const wchar_t* key, GUID* guid)
{
    if (!key)
        return false;
    unsigned char bytes[kKeyLength / 2];
    for (int i = 0; i < kKeyLength; i += 2) {
        const int high = HexDigitValue(key[i]);
        if (high < 0)
            return false;
        const int low = HexDigitValue(key[i + 1]);
        if (low < 0)
            return false;
        bytes[i / 2] = static_cast<unsigned char>(high * 16 + low);
    }
    guid->Data1 = (static_cast<unsigned long>(bytes[0]) << 24) | (static_cast<unsigned long>(bytes[1]) << 16) |
                  (static_cast<unsigned long>(bytes[2]) << 8) | bytes[3];
    guid->Data2 = static_cast<unsigned short>((bytes[4] << 8) | bytes[5]);
    guid->Data3 = static_cast<unsigned short>((bytes[6] << 8) | bytes[7]);
    std::memcpy(guid->Data4, bytes + 8, 8);
    return true;
}

} // namespace

GuidVariant::GuidVariant()
{
    VariantInit(this);
}

GuidVariant::GuidVariant(GUID guid)
{
    SetGuid(guid);
}

GuidVariant::GuidVariant(const VARIANT& v)
{
    VariantInit(this);
    VariantCopy(this, const_cast<VARIANT*>(&v));
    // Not a braced GUID (or the null GUID): take the text as a key. SetKey clears the
    // string it would read, so it gets a copy.
    if (vt == VT_BSTR && IsEqualGUID(GetGuid(), GUID_NULL)) {
        _bstr_t key(bstrVal, true);
        SetKey(key);
    }
}

GuidVariant::GuidVariant(const wchar_t* key)
{
    VariantInit(this);
    SetKey(key);
}

GuidVariant::GuidVariant(const GuidVariant& other)
{
    VariantInit(this);
    VariantCopy(this, const_cast<GuidVariant*>(&other));
}

GuidVariant& GuidVariant::operator=(const GuidVariant& other)
{
    Assign(other);
    return *this;
}

GuidVariant::~GuidVariant()
{
    BestEffort(Dropped::InTeardown, [&] { VariantClear(this); });
}

GUID GuidVariant::GetGuid() const
{
    if (vt != VT_BSTR)
        return GUID_NULL;
    return ToGuid(bstrVal);
}

int GuidVariant::SetGuid(GUID guid)
{
    VariantInit(this);
    LPOLESTR text = NULL;
    if (SUCCEEDED(StringFromCLSID(guid, &text))) {
        bstrVal = SysAllocString(text);
        vt = VT_BSTR;
        CoTaskMemFree(text);
    }
    return 0;
}

int GuidVariant::SetKey(const wchar_t* key)
{
    VariantClear(this);
    return SetGuid(KeyToGuid(key));
}

GUID GuidVariant::KeyToGuid(const wchar_t* key)
{
    // A key of 32 hexadecimal digits (every stored one) is read here: the way below through the
    // code page and the braced text costs a dozen allocations and a formatted print per key.
    GUID guid;
    if (KeyDigitsToGuid(key, &guid))
        return guid;
    _bstr_t wide(key);
    const char* narrow = wide.length() ? static_cast<const char*>(wide) : "";
    if (std::strlen(narrow) < static_cast<size_t>(kKeyLength))
        return GUID_NULL;

    // Braces around, dashes at 9, 14, 19 and 24, the key's first 32 characters in between.
    char braced[kBracedLength + 1];
    int k = 0;
    for (int i = 0; k != kKeyLength; ++i) {
        if (i == 0)
            braced[i] = '{';
        else if (IsDashPlace(i))
            braced[i] = '-';
        else
            braced[i] = narrow[k++];
    }
    braced[kBracedLength - 1] = '}';
    braced[kBracedLength] = '\0';
    return ParseGuid(_bstr_t(braced));
}

GUID GuidVariant::KeyToGuid(const _variant_t& key)
{
    if (V_VT(&key) == VT_BSTR)
        return KeyToGuid(V_BSTR(&key) ? V_BSTR(&key) : L"");
    const _bstr_t text(key);
    return KeyToGuid(text.length() ? static_cast<const wchar_t*>(text) : L"");
}

int GuidVariant::Assign(const VARIANT& v)
{
    if (&v == this)
        return 0;
    VariantClear(this);
    VariantInit(this);
    VariantCopy(this, const_cast<VARIANT*>(&v));
    return 0;
}

_bstr_t GuidVariant::ToKeyString() const
{
    // {00000000-0000-0000-C000-000000000046}: IUnknown's IID stands for an empty VARIANT.
    GUID guid = vt != VT_EMPTY ? GetGuid() : IID_IUnknown;
    wchar_t key[kKeyLength + 1];
    LPOLESTR text = NULL;
    if (FAILED(StringFromCLSID(guid, &text)))
        return _bstr_t(L"00000000000000000000000000000000");
    int k = 0;
    for (int i = 0; k != kKeyLength; ++i) {
        if (i == 0 || IsDashPlace(i))
            continue;
        key[k++] = text[i];
    }
    key[kKeyLength] = L'\0';
    CoTaskMemFree(text);
    return _bstr_t(key);
}

GUID GuidVariant::ParseGuid(_bstr_t text)
{
    const wchar_t* raw = static_cast<const wchar_t*>(text);
    if (raw && raw[0] == L'{')
        return ToGuid(raw);
    std::wstring braced = L"{";
    if (raw)
        braced += raw;
    braced += L"}";
    return ToGuid(braced.c_str());
}
