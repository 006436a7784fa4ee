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

// Find starts where the last name was found: every name is still found in any order of asking,
// a missing one is not, and a cleared bag finds its new names.
TEST(FieldValues, EveryNameIsFoundInAnyOrderOfAsking)
{
    const wchar_t* const names[] = {L"IntOID", L"Name", L"OID", L"ComPort", L"BitPerSecont"};
    FieldValues values;
    for (long i = 0; i < 5; ++i)
        values.Set(names[i], _variant_t(i));
    const int orders[][7] = {
        {0, 1, 2, 3, 4, 0, 1}, // a row's order, then the next row
        {4, 3, 2, 1, 0, 4, 0}, // backwards
        {4, 4, 0, 0, 2, 2, 3}, // the same name twice, the last then the first
        {1, 3, 0, 4, 2, 1, 3},
    };
    for (const auto& order : orders) {
        for (int place : order) {
            const VARIANT* found = values.Find(names[place]);
            ASSERT_NE(nullptr, found) << names[place];
            EXPECT_EQ(place, V_I4(found)) << names[place];
        }
        EXPECT_EQ(nullptr, values.Find(L"Missing"));
    }

    // Cleared after the last place was found: a new first name is found.
    ASSERT_NE(nullptr, values.Find(L"BitPerSecont"));
    values.Clear();
    EXPECT_EQ(nullptr, values.Find(L"Name"));
    values.Set(L"Name", _variant_t(9L));
    EXPECT_EQ(9, V_I4(values.Find(L"NAME")));
}
