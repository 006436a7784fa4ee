// Column names in the field bag's values: a name finds its column exactly when the C runtime's
// case-blind comparison calls the two equal, in the C locale and in the shop's Greek one (where
// the runtime also folds Greek letters).
#include "FieldValues.h"
#include <clocale>
#include <cwchar>
#include <gtest/gtest.h>

using namespace host;

namespace {

// expected: 1 found, 0 not found; -1 for names beyond ASCII, where the runtime decides.
struct NameCase {
    const wchar_t* stored;
    const wchar_t* asked;
    int expected;
};

const NameCase kNameCases[] = {
    {L"IntOID", L"IntOID", 1},
    {L"IntOID", L"intoid", 1},
    {L"bit_per_SECONT", L"BIT_PER_secont", 1},
    {L"Name", L"Names", 0},
    {L"Names", L"Name", 0},
    {L"Name", L"", 0},
    {L"Col@", L"col`", 0}, // 0x40 and 0x60 differ by the case bit but are no letters
    {L"Col[", L"col{", 0},
    {L"Col1", L"Col2", 0},
    {L"Όνομα", L"ΌΝΟΜΑ", -1},
    {L"Όνομα", L"Όνομα", 1},
    {L"Kelvin", L"\x212A" L"elvin", -1}, // the Kelvin sign
    {L"Name\x00C9", L"NAME\x00E9", -1},
};

void CheckNames(const char* locale)
{
    for (const NameCase& c : kNameCases) {
        FieldValues values;
        values.Set(L"Other", _variant_t(1L));
        values.Set(c.stored, _variant_t(2L));
        const bool same = c.expected < 0 ? _wcsicmp(c.stored, c.asked) == 0 : c.expected == 1;
        const VARIANT* found = values.Find(c.asked);
        EXPECT_EQ(same, found != nullptr) << locale << ": stored " << c.stored << ", asked " << c.asked;
        if (found) {
            EXPECT_EQ(2, V_I4(found));
        }

        // Setting under the asked name replaces the stored value in place, or adds a column.
        values.Set(c.asked, _variant_t(3L));
        EXPECT_EQ(same ? 2u : 3u, values.Count());
        EXPECT_EQ(c.stored, values.NameAt(1));
    }
}

} // namespace

TEST(FieldValues, NamesMatchAsTheRuntimeComparesThem)
{
    for (const char* locale : {"C", "Greek_Greece.1253"}) {
        ASSERT_NE(nullptr, setlocale(LC_CTYPE, locale)) << locale;
        CheckNames(locale);
    }
    // In the Greek locale the runtime folds Greek letters, so the cases above reach it.
    EXPECT_EQ(0, _wcsicmp(L"Όνομα", L"ΌΝΟΜΑ"));
    setlocale(LC_CTYPE, "C");
}
