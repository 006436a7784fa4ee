// Text between 8-bit code pages and UTF-16 for the tests, through the system's converters.
#include "TextConversion.h"

namespace testsupport {

std::wstring Wide(const std::string& text, UINT codePage)
{
    // The first call only measures. Passing the size instead of -1 keeps embedded nulls and counts
    // no terminator. Empty text, like a failed conversion, gives length 0 and so an empty result.
    const int length = MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(length), L'\0');
    if (length)
        MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), &wide[0], length);
    return wide;
}

std::string Narrow(const std::wstring& text, UINT codePage)
{
    // Measured in bytes, which can exceed the character count: "é" takes two in UTF-8.
    const int length =
        WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<size_t>(length), '\0');
    if (length)
        WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), &narrow[0], length, nullptr, nullptr);
    return narrow;
}

std::wstring LinesFromUtf8(const std::string& bytes)
{
    std::wstring lines;
    // Drops each CR, even one without LF: "a\r\nb\rc" becomes "a\nbc".
    for (wchar_t c : Wide(bytes, CP_UTF8))
        if (c != L'\r')
            lines += c;
    return lines;
}

} // namespace testsupport
