// In-store labels of weighed and priced goods as the label decoders read them: prefix, item
// code, value and check digit.
#include "LabelCode.h"
#include <gtest/gtest.h>

namespace {

TEST(LabelCode, WeighedAndPricedLabelsWithTheirCheckDigit)
{
    const struct { const wchar_t* code; const wchar_t* prefix; bool ok; const wchar_t* item; long value; } cases[] = {
        {L"2100301007505", L"21", true, L"301", 750},     // 0,750 kg of item 301
        {L"2200303006374", L"22", true, L"303", 637},     // 6,37 of item 303
        {L"2100000000001", L"21", false, L"", 0},          // wrong check digit (right one: 5)
        {L"2100000000005", L"21", true, L"0", 0},          // an all-zero item code
        {L"2100301007506", L"21", false, L"", 0},          // check digit off by one
        {L"2100301007505", L"22", false, L"", 0},          // another prefix
        {L"5201234001015", L"21", false, L"", 0},          // a product's own barcode
        {L"210030100750", L"21", false, L"", 0},           // twelve digits
        {L"21003010075051", L"21", false, L"", 0},         // fourteen
        {L"21003O1007505", L"21", false, L"", 0},          // a letter
        {L"", L"21", false, L"", 0},
    };
    for (const auto& c : cases) {
        barcode::Label label;
        EXPECT_EQ(c.ok, barcode::ParseLabel(c.code, c.prefix, label)) << c.code;
        if (c.ok) {
            EXPECT_EQ(c.item, label.itemCode) << c.code;
            EXPECT_EQ(c.value, label.value) << c.code;
        }
    }
}

} // namespace
