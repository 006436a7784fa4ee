// Reading the filters the host's stores accept from callers: blanks, single characters,
// words (names and keywords) and values. Values are SQL string literals with their quotes
// doubled, or whole numbers; the stores write them again as literals of their own.
#pragma once
#include <string>

namespace host {

struct FilterScanner {
    const std::wstring& s;
    size_t i = 0;

    void Blanks();
    bool AtEnd();
    // True (and past it) when the next character after blanks is `c`.
    bool Char(wchar_t c);
    // A name: a letter or '_', then letters, digits and '_' (empty when none stands here).
    std::wstring Word();
    // Reads a value after blanks into `isText` and `text` or `number`. Returns nullptr when
    // read, else why not (a text not closed, a number of more than 18 digits, no value, or
    // a NUL character in a text when `refuseNul`).
    const wchar_t* Value(bool& isText, std::wstring& text, long long& number, bool refuseNul);
};

} // namespace host
