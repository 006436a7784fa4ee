// GuidVariant: texts and keys in, braced text and key out.
#include <gtest/gtest.h>

#include "GuidVariant.h"

namespace {

// The tests feed GuidVariant braced texts, 32-digit keys and malformed input, then compare the
// stored string, the GUID and the key. Built from a VARIANT, a braced text keeps its letter case,
// a key is rewritten as upper-case braced text, and a string that is neither becomes the null
// GUID. Variants that hold no string pass through unchanged, and copies hold strings of their own.
const wchar_t kNull[] = L"{00000000-0000-0000-0000-000000000000}";
const wchar_t kBraced[] = L"{0BFFCAC7-91E4-4773-BC2F-30F58839FE77}";
const wchar_t kKey[] = L"0BFFCAC791E44773BC2F30F58839FE77";

// The placeholder keeps a null or non-string variant apart from an empty string, and no
// std::wstring is built from a null pointer.
std::wstring Text(const VARIANT& v)
{
    return v.vt == VT_BSTR && v.bstrVal ? v.bstrVal : L"<not a string>";
}

TEST(GuidVariant, TextsAndKeysFromAVariant)
{
    struct Case {
        const wchar_t* in;
        const wchar_t* stored;
        const wchar_t* key;
    } cases[] = {
        {kBraced, kBraced, kKey},
        {L"{0bffcac7-91e4-4773-bc2f-30f58839fe77}", L"{0bffcac7-91e4-4773-bc2f-30f58839fe77}", kKey},
        {kKey, kBraced, kKey},
        {L"0bffcac791e44773bc2f30f58839fe77", kBraced, kKey},
        {L"0BFFCAC791E44773BC2F30F58839FE77TAIL", kBraced, kKey}, // characters past 32 ignored
        {L"0BFFCAC791E4", kNull, L"00000000000000000000000000000000"},
        {L"0BFFCAC791E44773BC2F30F58839FEZZ", kNull, L"00000000000000000000000000000000"},
        {kNull, kNull, L"00000000000000000000000000000000"},
        {L"", kNull, L"00000000000000000000000000000000"},
    };
    for (const Case& c : cases) {
        // The _variant_t owns the string during the iteration; the cast on the next line presents
        // it as a plain VARIANT, not as text.
        _variant_t in(c.in);
        GuidVariant g(static_cast<const VARIANT&>(in));
        EXPECT_EQ(c.stored, Text(g)) << c.in;
        EXPECT_STREQ(c.key, static_cast<const wchar_t*>(g.ToKeyString())) << c.in;
    }
}

TEST(GuidVariant, KeysRoundTrip)
{
    GUID guid;
    ASSERT_EQ(S_OK, CLSIDFromString(const_cast<LPOLESTR>(kBraced), &guid));
    GuidVariant fromGuid(guid);
    EXPECT_EQ(kBraced, Text(fromGuid));
    EXPECT_STREQ(kKey, static_cast<const wchar_t*>(fromGuid.ToKeyString()));

    GuidVariant fromKey(kKey);
    EXPECT_EQ(kBraced, Text(fromKey));
    EXPECT_TRUE(IsEqualGUID(guid, fromKey.GetGuid()));
    // A null text is stored as the braced null GUID, not as an empty variant.
    EXPECT_EQ(kNull, Text(GuidVariant(static_cast<const wchar_t*>(nullptr))));
}

TEST(GuidVariant, OtherVariantsStayAsTheyAre)
{
    _variant_t number(42L);
    GuidVariant g(static_cast<const VARIANT&>(number));
    EXPECT_EQ(VT_I4, g.vt);
    EXPECT_EQ(42, g.lVal);
    // GetGuid answers GUID_NULL for a number instead of raising, and the number itself stays
    // readable.
    EXPECT_TRUE(IsEqualGUID(GUID_NULL, g.GetGuid()));

    GuidVariant empty;
    EXPECT_EQ(VT_EMPTY, empty.vt);
    // The key of an empty variant is not the all-zero key that unreadable text gives, so zeros are
    // no test for emptiness.
    EXPECT_STREQ(L"0000000000000000C000000000000046", static_cast<const wchar_t*>(empty.ToKeyString()));
    GuidVariant copiedEmpty(static_cast<const VARIANT&>(empty));
    EXPECT_EQ(VT_EMPTY, copiedEmpty.vt);
}

TEST(GuidVariant, ParseGuid)
{
    GUID guid = GuidVariant::ParseGuid(L"E69BD6F4-0D23-4FBB-AC34-06DC120DA9C9");
    EXPECT_EQ(0xE69BD6F4u, guid.Data1);
    EXPECT_EQ(0x0D23, guid.Data2);
    // The last byte of the GUID comes from the last two digits of the text, C9, so this shows that
    // parsing reached the end.
    EXPECT_EQ(0xC9, guid.Data4[7]);
    EXPECT_TRUE(IsEqualGUID(guid, GuidVariant::ParseGuid(L"{E69BD6F4-0D23-4FBB-AC34-06DC120DA9C9}")));
    EXPECT_TRUE(IsEqualGUID(GUID_NULL, GuidVariant::ParseGuid(L"")));
    EXPECT_TRUE(IsEqualGUID(GUID_NULL, GuidVariant::ParseGuid(_bstr_t())));
    // A text that fails half-way must not leave a half-written GUID.
    EXPECT_TRUE(IsEqualGUID(GUID_NULL, GuidVariant::ParseGuid(L"E69BD6F4-0D23-XXXX-AC34-06DC120DA9C9")));
}

// Every byte of a key lands in its place of the GUID, as the braced text of the key reads.
TEST(GuidVariant, KeyToGuid)
{
    // Both KeyToGuid and the constructor from a text pointer must meet each row. That constructor
    // therefore gives the null GUID for a braced text, while construction from a VARIANT accepts
    // one. In 0123456789ABCDEFFEDCBA9876543210 the first eight digits make Data1 0x01234567, the
    // next two groups of four make 0x89AB and 0xCDEF, and the remaining eight pairs fill Data4 in
    // order.
    struct Case {
        const wchar_t* key;
        const wchar_t* braced; // what the GUID reads as
    } cases[] = {
        {kKey, kBraced},
        {L"0bffcac791e44773bc2f30f58839fe77", kBraced},
        {L"0BffCac791e44773BC2f30F58839fE77", kBraced},
        {L"0BFFCAC791E44773BC2F30F58839FE77TAIL", kBraced}, // characters past 32 ignored
        {L"0BFFCAC791E44773BC2F30F58839FE77\u00e9", kBraced},
        {L"0123456789ABCDEFFEDCBA9876543210", L"{01234567-89AB-CDEF-FEDC-BA9876543210}"},
        {L"FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF", L"{FFFFFFFF-FFFF-FFFF-FFFF-FFFFFFFFFFFF}"},
        {L"00000000000000000000000000000000", kNull},
        {L"0BFFCAC791E44773BC2F30F58839FE7", kNull}, // 31 digits
        {L"0BFFCAC791E44773BC2F30F58839FEZZ", kNull},
        {L"0BFFCAC791E44773 BC2F30F58839FE77", kNull},
        {L"-BFFCAC791E44773BC2F30F58839FE77", kNull},
        {kBraced, kNull}, // a braced text is no key
        {L"", kNull},
        {nullptr, kNull},
    };
    for (const Case& c : cases) {
        GUID expected;
        ASSERT_EQ(S_OK, CLSIDFromString(const_cast<LPOLESTR>(c.braced), &expected)) << c.braced;
        const GUID guid = GuidVariant::KeyToGuid(c.key);
        EXPECT_TRUE(IsEqualGUID(expected, guid)) << (c.key ? c.key : L"<null>");
        // A variant set from the key holds the same GUID.
        EXPECT_TRUE(IsEqualGUID(expected, GuidVariant(c.key).GetGuid())) << (c.key ? c.key : L"<null>");
    }
}

TEST(GuidVariant, CopiesOwnTheirString)
{
    GuidVariant original(kKey);
    GuidVariant copy(original);
    GuidVariant assigned;
    assigned = original;
    // Different addresses prove a deep copy; with a shared BSTR, two destructors would free the
    // same string.
    EXPECT_NE(original.bstrVal, copy.bstrVal);
    EXPECT_NE(original.bstrVal, assigned.bstrVal);
    // Changing the original after copying shows that neither copy follows it.
    original.Assign(_variant_t(L"changed"));
    EXPECT_EQ(kBraced, Text(copy));
    EXPECT_EQ(kBraced, Text(assigned));
    // Self-assignment must keep the string: an assignment that cleared its target first would lose
    // the source too.
    assigned = assigned;
    EXPECT_EQ(kBraced, Text(assigned));
    EXPECT_EQ(L"changed", Text(original)) << "Assign converts nothing";
}

} // namespace
