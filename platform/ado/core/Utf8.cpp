// UTF-8 <-> UTF-16 through the system converter (the same one the rest of the platform uses).
#include "Utf8.h"
#include <windows.h>
#include <cstring>

namespace adosqlite {

std::string ToUtf8(const wchar_t* text, size_t length)
{
    std::string out;
    if (!text || length == 0)
        return out;
    const int n = WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), nullptr, 0, nullptr, nullptr);
    if (n <= 0)
        return out;
    out.resize(static_cast<size_t>(n));
    WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), &out[0], n, nullptr, nullptr);
    return out;
}

std::string ToUtf8(const std::wstring& text)
{
    return ToUtf8(text.data(), text.size());
}

std::wstring FromUtf8(const char* text, size_t length)
{
    std::wstring out;
    if (!text || length == 0)
        return out;
    const int n = MultiByteToWideChar(CP_UTF8, 0, text, static_cast<int>(length), nullptr, 0);
    if (n <= 0)
        return out;
    out.resize(static_cast<size_t>(n));
    MultiByteToWideChar(CP_UTF8, 0, text, static_cast<int>(length), &out[0], n);
    return out;
}

std::wstring FromUtf8(const std::string& text)
{
    return FromUtf8(text.data(), text.size());
}

std::wstring FromUtf8(const char* zeroTerminated)
{
    return zeroTerminated ? FromUtf8(zeroTerminated, std::strlen(zeroTerminated)) : std::wstring();
}

namespace {

bool Continuation(unsigned char c)
{
    return (c & 0xC0) == 0x80;
}

// One code point of a sequence that starts with a byte of 0x80 or more; *used receives its
// length. A malformed sequence gives U+FFFD for its first byte.
unsigned long DecodeSequence(const unsigned char* s, const unsigned char* end, size_t* used)
{
    const unsigned char b = s[0];
    *used = 1;
    if (b >= 0xC2 && b <= 0xDF && end - s > 1 && Continuation(s[1])) {
        *used = 2;
        return ((b & 0x1Ful) << 6) | (s[1] & 0x3Fu);
    }
    if ((b & 0xF0) == 0xE0 && end - s > 2 && Continuation(s[1]) && Continuation(s[2])) {
        const unsigned long v = ((b & 0x0Ful) << 12) | ((s[1] & 0x3Ful) << 6) | (s[2] & 0x3Fu);
        if (v >= 0x800 && (v < 0xD800 || v > 0xDFFF)) {
            *used = 3;
            return v;
        }
    } else if (b >= 0xF0 && b <= 0xF4 && end - s > 3 && Continuation(s[1]) && Continuation(s[2])
               && Continuation(s[3])) {
        const unsigned long v =
            ((b & 0x07ul) << 18) | ((s[1] & 0x3Ful) << 12) | ((s[2] & 0x3Ful) << 6) | (s[3] & 0x3Fu);
        if (v >= 0x10000 && v <= 0x10FFFF) {
            *used = 4;
            return v;
        }
    }
    return 0xFFFD;
}

} // namespace

size_t Utf16Length(const char* text, size_t length)
{
    const unsigned char* s = reinterpret_cast<const unsigned char*>(text);
    const unsigned char* end = s + length;
    size_t n = 0;
    while (s < end) {
        if (*s < 0x80) {
            ++s;
            ++n;
            continue;
        }
        // Two-byte sequences (Greek among them) need no further check to be counted.
        if (*s >= 0xC2 && *s <= 0xDF && end - s > 1 && Continuation(s[1])) {
            s += 2;
            ++n;
            continue;
        }
        size_t used;
        n += DecodeSequence(s, end, &used) >= 0x10000 ? 2 : 1;
        s += used;
    }
    return n;
}

size_t DecodeUtf8(const char* text, size_t length, wchar_t* out)
{
    wchar_t* const start = out;
    const unsigned char* s = reinterpret_cast<const unsigned char*>(text);
    const unsigned char* const end = s + length;
    while (s < end) {
        // Runs of ASCII and runs of two-byte sequences (Greek among them) each in a loop of
        // its own: a mixed text then costs a branch per run rather than several per character.
        while (*s < 0x80) {
            *out++ = *s++;
            if (s == end)
                return static_cast<size_t>(out - start);
        }
        const unsigned char* const last = end - 1;
        while (s < last && static_cast<unsigned char>(*s - 0xC2) <= 0xDF - 0xC2 && Continuation(s[1])) {
            *out++ = static_cast<wchar_t>(((s[0] & 0x1Fu) << 6) | (s[1] & 0x3Fu));
            s += 2;
        }
        if (s == end || *s < 0x80)
            continue;
        size_t used;
        unsigned long cp = DecodeSequence(s, end, &used);
        s += used;
        if (cp >= 0x10000) {
            cp -= 0x10000;
            *out++ = static_cast<wchar_t>(0xD800 + (cp >> 10));
            *out++ = static_cast<wchar_t>(0xDC00 + (cp & 0x3FF));
        } else {
            *out++ = static_cast<wchar_t>(cp);
        }
    }
    return static_cast<size_t>(out - start);
}

} // namespace adosqlite
