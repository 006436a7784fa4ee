// The characters the host's readers of SQL text tell apart: blanks between words, and the ASCII
// letters and digits of names and numbers (never the locale's).
#pragma once

namespace host {

inline bool IsSqlBlank(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n'; }
inline bool IsAsciiDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }
inline bool IsAsciiLetter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }

} // namespace host
