// A GUID carried in a VARIANT as its braced text, and its 32-digit key form: the hexadecimal
// digits of the braced text without braces and dashes, upper case (the form in which GUIDs are
// stored in VARCHAR(32) columns and compared in WHERE filters):
//
//   {0BFFCAC7-91E4-4773-BC2F-30F58839FE77}  <->  0BFFCAC791E44773BC2F30F58839FE77
//
// GuidVariant is a VARIANT and nothing else (VT_EMPTY or VT_BSTR), so it passes wherever a
// VARIANT is expected. Texts that are neither a braced GUID nor a key end as the null GUID;
// nothing here raises on bad input.
#pragma once

#include <windows.h>
#include <comdef.h>

class GuidVariant : public tagVARIANT {
public:
    GuidVariant();
    explicit GuidVariant(GUID guid);
    // Braced text and key form are both accepted; a VARIANT of another type is copied as is.
    GuidVariant(const VARIANT& v);
    explicit GuidVariant(const wchar_t* key);
    // A copy owns its own string.
    GuidVariant(const GuidVariant& other);
    GuidVariant& operator=(const GuidVariant& other);
    ~GuidVariant();

    // GUID_NULL when the VARIANT holds no string or a text that does not convert.
    GUID GetGuid() const;
    // Expects an empty or just-cleared VARIANT: the previous value is not cleared.
    int SetGuid(GUID guid);
    int SetKey(const wchar_t* key);
    // Plain copy of v, no key conversion.
    int Assign(const VARIANT& v);
    // The key of the held GUID; an empty VARIANT counts as IUnknown's IID.
    _bstr_t ToKeyString() const;

    // A GUID text with or without braces; GUID_NULL when it does not convert.
    static GUID ParseGuid(_bstr_t text);
    // The GUID of a key (its first 32 characters); GUID_NULL when it does not convert.
    static GUID KeyToGuid(const wchar_t* key);
    // The GUID of a stored key as a field gives it: a string read where it is, anything else
    // converted to text first (a value that does not convert raises its _com_error).
    static GUID KeyToGuid(const _variant_t& key);
};
