// Exact conversions between the database's UTF-8 and COM's UTF-16.
#pragma once
#include <string>

namespace adosqlite {

std::string ToUtf8(const wchar_t* text, size_t length);
std::string ToUtf8(const std::wstring& text);
std::wstring FromUtf8(const char* text, size_t length);
std::wstring FromUtf8(const std::string& text);
std::wstring FromUtf8(const char* zeroTerminated);

// The fast path for field values: the UTF-16 length of UTF-8 bytes, and the decoding into a
// buffer of at least that length (`length` units always do: no sequence gives more units than
// it has bytes); returns the units written. Each byte that starts no valid sequence becomes
// U+FFFD.
size_t Utf16Length(const char* text, size_t length);
size_t DecodeUtf8(const char* text, size_t length, wchar_t* out);

} // namespace adosqlite
