// Parsing a caller's filter into terms on the store's columns, and the condition written
// again from those names and literals of our own.
#include "ShopFilter.h"
#include "FilterScanner.h"
#include "GuidText.h"
#include "HostError.h"
#include "SqlText.h"

using namespace host;

namespace shop {

namespace {

// Callers put no return after it and rely on it not coming back: ParseTerm would otherwise go on
// with an empty column or a missing value.
[[noreturn]] void Refuse(const std::wstring& filter, const std::wstring& why)
{
    Fail(E_INVALIDARG, L"The filter \"" + filter + L"\" is refused (" + why +
                           L"); the store takes WHERE (Column = 'value') terms on its own columns, joined by OR "
                           L"or by AND");
}

FilterTerm ParseTerm(FilterScanner& sc, const std::wstring& filter, const std::vector<std::wstring>& columns)
{
    bool paren = sc.Char(L'(');
    std::wstring column = sc.Word();
    FilterTerm t;
    // The name is copied from the store's list, not from the caller, so t.column stays empty when
    // nothing matches and the term is refused.
    for (const std::wstring& c : columns)
        if (EqualsNoCase(c, column))
            t.column = c;
    if (t.column.empty())
        Refuse(filter, column.empty() ? L"a column name is missing" : L"the store has no column " + column);
    if (!sc.Char(L'='))
        Refuse(filter, L"only = compares");
    // A null result means the value was read; otherwise it is the reason, passed on in the
    // refusal.
    if (const wchar_t* why = sc.Value(t.isText, t.text, t.number, true))
        Refuse(filter, why);
    if (paren && !sc.Char(L')'))
        Refuse(filter, L"a parenthesis is not closed");
    return t;
}

} // namespace

ShopFilter ShopFilter::Parse(const std::wstring& filter, const std::vector<std::wstring>& columns)
{
    FilterScanner sc{filter};
    ShopFilter f;
    if (sc.AtEnd())
        return f;
    // WHERE is optional, so a first word that is something else is given back for ParseTerm to
    // read as the start of a term.
    size_t save = sc.i;
    if (!EqualsNoCase(sc.Word(), L"WHERE"))
        sc.i = save;
    bool joined = false;
    for (;;) {
        f.terms.push_back(ParseTerm(sc, filter, columns));
        if (sc.AtEnd())
            break;
        std::wstring word = sc.Word();
        bool isOr = EqualsNoCase(word, L"OR");
        if (!isOr && !EqualsNoCase(word, L"AND"))
            Refuse(filter, word.empty() ? L"unexpected text after a term" : L"unexpected word " + word);
        // The first joining word sets the mode and later ones must agree: in A = 1 OR B = 2 AND C
        // = 3, any is true when AND arrives, so the filter is refused.
        if (joined && isOr != f.any)
            Refuse(filter, L"OR and AND cannot be mixed");
        f.any = isOr;
        joined = true;
    }
    return f;
}

// The result has no parentheses around the whole, so a caller adding further conditions to an OR
// filter must wrap it first.
std::wstring ShopFilter::Condition(const std::vector<std::wstring>& keyColumns) const
{
    std::wstring sql;
    for (const FilterTerm& t : terms) {
        if (!sql.empty())
            sql += any ? L" OR " : L" AND ";
        std::wstring literal;
        if (t.isText) {
            std::wstring text = t.text;
            // Text that does not parse as a GUID is compared as given, even on a key column.
            for (const std::wstring& k : keyColumns) {
                GUID g;
                if (EqualsNoCase(k, t.column) && ParseGuidText(text, g))
                    text = KeyText(g);
            }
            literal = QuoteText(text);
        } else {
            literal = std::to_wstring(t.number);
        }
        sql += L"(" + t.column + L" = " + literal + L")";
    }
    return sql;
}

} // namespace shop
