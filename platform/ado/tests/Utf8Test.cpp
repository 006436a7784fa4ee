// The decoder behind every text value: exact for valid UTF-8, safe for malformed bytes.
#include "Utf8.h"
#include <gtest/gtest.h>

using namespace adosqlite;

namespace {

// Decodes into a buffer of as many units as there are bytes, the bound the decoder keeps to;
// the units written are the measured length.
std::wstring Decode(const std::string& bytes)
{
    std::wstring out(bytes.size(), L'\0');
    const size_t written = DecodeUtf8(bytes.data(), bytes.size(), &out[0]);
    EXPECT_EQ(Utf16Length(bytes.data(), bytes.size()), written);
    out.resize(written);
    return out;
}

} // namespace

TEST(Utf8, DecodesValidTextExactly)
{
    for (const wchar_t* text : {L"", L"ScaleStation", L"Ζυγαριά Ταμείου ς", L"€ 12,50", L"a\U0001F600b", L"αβ€γ"})
        EXPECT_EQ(std::wstring(text), Decode(ToUtf8(std::wstring(text))));
}

TEST(Utf8, MalformedBytesBecomeReplacementCharacters)
{
    const struct {
        std::string bytes;
        std::wstring text;
    } cases[] = {
        {"a\x80" "b", L"a\xFFFD" L"b"},             // stray continuation byte
        {"\xCE", L"\xFFFD"},                        // sequence cut at the end
        {"\xE2\x82", L"\xFFFD\xFFFD"},
        {"\xC0\xAF", L"\xFFFD\xFFFD"},              // overlong form
        {"\xED\xA0\x80", L"\xFFFD\xFFFD\xFFFD"},    // a surrogate's code point
        {"\xCE\xB1\xCE", L"\x03B1\xFFFD"},          // a run of two-byte sequences cut at the end
        {"\xCE\xB1\x80z", L"\x03B1\xFFFD" L"z"},    // a stray byte after such a run
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.text, Decode(c.bytes));
}
