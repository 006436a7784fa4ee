// SQL text built from outside values, in the one form every statement of the modules and the
// host uses: string literals (the value between single quotes, each of its own quotes doubled)
// and the plain names that may stand unquoted. Header only, so that the host components use it
// without the modules' COM helpers.
#pragma once
#include <windows.h>
#include <climits>
#include <cstring>
#include <string>

// The literal of text[0, length) in literal; false (literal untouched) when the text holds a
// NUL, which would cut the statement short.
template <class Char>
bool QuoteSqlText(const Char* text, size_t length, std::basic_string<Char>& literal)
{
    std::basic_string<Char> out;
    out.reserve(length + 2);
    out += Char('\'');
    for (size_t i = 0; i < length; ++i) {
        if (text[i] == Char(0))
            return false;
        if (text[i] == Char('\''))
            out += Char('\'');
        out += text[i];
    }
    out += Char('\'');
    literal.swap(out);
    return true;
}

// 8-bit text ends at its NUL, so it always has a literal.
inline std::string QuoteSqlText(const char* text)
{
    std::string literal;
    QuoteSqlText(text, std::strlen(text), literal);
    return literal;
}

// text[0, length) in the ANSI code page in narrow; false (narrow untouched) when a character
// has no form of its own there, or the text holds a NUL. The system's best fit would turn a
// look-alike into what it resembles (a full-width apostrophe into a quote) after a literal was
// quoted, so SQL text built as UTF-16 reaches 8-bit code only through this.
inline bool NarrowExactly(const wchar_t* text, size_t length, std::string& narrow)
{
    if (length == 0) {
        narrow.clear();
        return true;
    }
    if (std::char_traits<wchar_t>::find(text, length, L'\0') != nullptr || length > INT_MAX)
        return false;
    const int wide = static_cast<int>(length);
    BOOL replaced = FALSE;
    const int bytes = ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text, wide, nullptr, 0, nullptr, &replaced);
    if (bytes <= 0 || replaced)
        return false;
    std::string out(static_cast<size_t>(bytes), '\0');
    replaced = FALSE;
    if (::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text, wide, &out[0], bytes, nullptr, &replaced) != bytes ||
        replaced)
        return false;
    narrow.swap(out);
    return true;
}

// A table or column name that can stand in SQL unquoted: a letter or "_", then letters,
// digits or "_", at most 64 characters, ASCII only.
template <class Char>
bool IsPlainSqlName(const Char* name, size_t length)
{
    if (length == 0 || length > 64)
        return false;
    for (size_t i = 0; i < length; ++i) {
        const Char c = name[i];
        const bool letter = (c >= Char('A') && c <= Char('Z')) || (c >= Char('a') && c <= Char('z')) || c == Char('_');
        const bool digit = c >= Char('0') && c <= Char('9');
        if (!(letter || (digit && i > 0)))
            return false;
    }
    return true;
}
