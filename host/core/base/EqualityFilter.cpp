// Parsing a caller's one-equality filter against the store's columns, and writing it again
// as a condition with a literal of our own.
#include "EqualityFilter.h"
#include "FilterScanner.h"
#include "HostError.h"
#include "SqlText.h"

namespace host {

namespace {

[[noreturn]] void Unsupported(const std::wstring& filter)
{
    Fail(E_INVALIDARG, L"The filter \"" + filter +
                           L"\" is not supported; use WHERE (Column = 'value') on one of the store's columns");
}

} // namespace

EqualityFilter EqualityFilter::Parse(const std::wstring& filter, const std::vector<std::wstring>& columns)
{
    FilterScanner sc{filter};
    size_t save = sc.i;
    if (!EqualsNoCase(sc.Word(), L"WHERE"))
        sc.i = save;
    bool paren = sc.Char(L'(');
    std::wstring column = sc.Word();
    EqualityFilter f;
    for (const std::wstring& c : columns)
        if (EqualsNoCase(c, column))
            f.column = c;
    if (f.column.empty() || !sc.Char(L'='))
        Unsupported(filter);
    if (sc.Value(f.isText, f.text, f.number, false))
        Unsupported(filter);
    if (paren && !sc.Char(L')'))
        Unsupported(filter);
    sc.Blanks();
    if (sc.i != filter.size())
        Unsupported(filter);
    return f;
}

std::wstring EqualityFilter::Condition() const
{
    return column + L" = " + (isText ? QuoteText(text) : std::to_wstring(number));
}

} // namespace host
