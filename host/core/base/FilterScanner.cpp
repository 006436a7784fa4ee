// The filter scanner's steps: blanks, a character, a word, and a quoted text or whole number.
#include "FilterScanner.h"
#include "SqlChars.h"

namespace host {

// Reads a filter from left to right through one shared index, i, which moves past whatever a step
// accepts. Each step skips blanks first, so callers need not do so between steps. A Char or Word
// that finds nothing leaves i after those blanks; a caller that wants to back out restores a saved
// i, as EqualityFilter::Parse does around WHERE.
void FilterScanner::Blanks()
{
    while (i < s.size() && IsSqlBlank(s[i]))
        ++i;
}

bool FilterScanner::AtEnd()
{
    Blanks();
    return i >= s.size();
}

bool FilterScanner::Char(wchar_t c)
{
    Blanks();
    if (i < s.size() && s[i] == c) {
        ++i;
        return true;
    }
    return false;
}

std::wstring FilterScanner::Word()
{
    Blanks();
    size_t start = i;
    while (i < s.size() && (IsAsciiLetter(s[i]) || s[i] == L'_' || (i > start && IsAsciiDigit(s[i]))))
        ++i;
    return s.substr(start, i - start);
}

// Both text and number are added to, not reset, so the caller passes an empty text and a zero
// number.
const wchar_t* FilterScanner::Value(bool& isText, std::wstring& text, long long& number, bool refuseNul)
{
    Blanks();
    if (i < s.size() && s[i] == L'\'') {
        isText = true;
        ++i;
        for (;;) {
            if (i >= s.size())
                return L"a text value is not closed";
            wchar_t c = s[i++];
            if (c == L'\'') {
                // Two quotes in a row stand for one, so 'a''b' gives a'b; a single quote ends the
                // value.
                if (i < s.size() && s[i] == L'\'') {
                    text += L'\'';
                    ++i;
                    continue;
                }
                return nullptr;
            }
            if (c == 0 && refuseNul)
                return L"a text value holds a NUL character";
            text += c;
        }
    }
    isText = false;
    bool negative = i < s.size() && s[i] == L'-';
    if (negative)
        ++i;
    size_t start = i;
    while (i < s.size() && IsAsciiDigit(s[i])) {
        // Eighteen digits stay below the long long limit of about 9.2e18, so neither the
        // multiplication nor the later negation can overflow.
        if (i - start >= 18)
            return L"a number is too long";
        number = number * 10 + (s[i++] - L'0');
    }
    if (i == start)
        return L"a value must be a quoted text or a whole number";
    if (negative)
        number = -number;
    return nullptr;
}

} // namespace host
