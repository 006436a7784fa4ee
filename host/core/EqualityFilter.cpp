/*
 * Reads a filter of the form WHERE (Column = 'value') or Column = number into its parts and writes
 * a new SQL condition from them. Parse moves a Scanner over the text once from left to right and
 * fails with E_INVALIDARG at the first thing it does not know. Condition then builds from the
 * parsed parts alone, so the caller's own text is not passed on as SQL.
 */
#include "EqualityFilter.h"
#include "HostError.h"
#include "SqlText.h"

namespace host {

namespace {

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n'; }

// Holds only a reference, so the scanned string must outlive it. Char moves on only when it
// matches, apart from skipped blanks.
struct Scanner {
    const std::wstring& s;
    size_t i = 0;
    void Blanks() { while (i < s.size() && IsBlank(s[i])) ++i; }
    bool Char(wchar_t c)
    {
        Blanks();
        if (i < s.size() && s[i] == c) {
            ++i;
            return true;
        }
        return false;
    }
    std::wstring Word()
    {
        Blanks();
        size_t start = i;
        while (i < s.size() && ((s[i] >= L'A' && s[i] <= L'Z') || (s[i] >= L'a' && s[i] <= L'z') ||
                                s[i] == L'_' || (i > start && s[i] >= L'0' && s[i] <= L'9')))
            ++i;
        return s.substr(start, i - start);
    }
};

[[noreturn]] void Unsupported(const std::wstring& filter)
{
    Fail(E_INVALIDARG, L"The filter \"" + filter +
                           L"\" is not supported; use WHERE (Column = 'value') on one of the store's columns");
}

} // namespace

EqualityFilter EqualityFilter::Parse(const std::wstring& filter, const std::vector<std::wstring>& columns)
{
    Scanner sc{filter};
    size_t save = sc.i;
    // WHERE is optional. If the first word is another one, the scan goes back so that it can be
    // read as the column.
    if (!EqualsNoCase(sc.Word(), L"WHERE"))
        sc.i = save;
    bool paren = sc.Char(L'(');
    std::wstring column = sc.Word();
    EqualityFilter f;
    for (const std::wstring& c : columns)
        if (EqualsNoCase(c, column))
            f.column = c;
    // The column is taken in the store's spelling, not the caller's; an unknown name leaves it
    // empty and is refused here.
    if (f.column.empty() || !sc.Char(L'='))
        Unsupported(filter);
    sc.Blanks();
    if (sc.i < filter.size() && filter[sc.i] == L'\'') {
        ++sc.i;
        for (;;) {
            if (sc.i >= filter.size())
                Unsupported(filter);
            wchar_t c = filter[sc.i++];
            if (c == L'\'') {
                // Two quotes in a row stand for one quote of the value: 'it''s' gives it's. A
                // single quote ends the value.
                if (sc.i < filter.size() && filter[sc.i] == L'\'') {
                    f.text += L'\'';
                    ++sc.i;
                    continue;
                }
                break;
            }
            f.text += c;
        }
    } else {
        f.isText = false;
        bool negative = sc.i < filter.size() && filter[sc.i] == L'-';
        if (negative)
            ++sc.i;
        size_t start = sc.i;
        // At most 18 digits are read, which fit a signed 64-bit number. A 19th stays unread and is
        // refused by the checks below.
        while (sc.i < filter.size() && filter[sc.i] >= L'0' && filter[sc.i] <= L'9' && sc.i - start < 18)
            f.number = f.number * 10 + (filter[sc.i++] - L'0');
        if (sc.i == start)
            Unsupported(filter);
        if (negative)
            f.number = -f.number;
    }
    if (paren && !sc.Char(L')'))
        Unsupported(filter);
    sc.Blanks();
    // Anything left after the condition, such as OR or a semicolon, is refused.
    if (sc.i != filter.size())
        Unsupported(filter);
    return f;
}

std::wstring EqualityFilter::Condition() const
{
    return column + L" = " + (isText ? QuoteText(text) : std::to_wstring(number));
}

} // namespace host
