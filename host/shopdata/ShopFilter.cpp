#include "ShopFilter.h"
#include "GuidText.h"
#include "HostError.h"
#include "SqlText.h"

using namespace host;

namespace shop {

namespace {

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n'; }

struct Scanner {
    const std::wstring& s;
    size_t i = 0;
    void Blanks() { while (i < s.size() && IsBlank(s[i])) ++i; }
    bool AtEnd() { Blanks(); return i >= s.size(); }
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
        while (i < s.size() && ((s[i] >= L'A' && s[i] <= L'Z') || (s[i] >= L'a' && s[i] <= L'z') || s[i] == L'_' ||
                                (i > start && s[i] >= L'0' && s[i] <= L'9')))
            ++i;
        return s.substr(start, i - start);
    }
};

[[noreturn]] void Refuse(const std::wstring& filter, const std::wstring& why)
{
    Fail(E_INVALIDARG, L"The filter \"" + filter + L"\" is refused (" + why +
                           L"); the store takes WHERE (Column = 'value') terms on its own columns, joined by OR "
                           L"or by AND");
}

FilterTerm ParseTerm(Scanner& sc, const std::wstring& filter, const std::vector<std::wstring>& columns)
{
    bool paren = sc.Char(L'(');
    std::wstring column = sc.Word();
    FilterTerm t;
    for (const std::wstring& c : columns)
        if (EqualsNoCase(c, column))
            t.column = c;
    if (t.column.empty())
        Refuse(filter, column.empty() ? L"a column name is missing" : L"the store has no column " + column);
    if (!sc.Char(L'='))
        Refuse(filter, L"only = compares");
    sc.Blanks();
    if (sc.i < filter.size() && filter[sc.i] == L'\'') {
        ++sc.i;
        for (;;) {
            if (sc.i >= filter.size())
                Refuse(filter, L"a text value is not closed");
            wchar_t c = filter[sc.i++];
            if (c == L'\'') {
                if (sc.i < filter.size() && filter[sc.i] == L'\'') {
                    t.text += L'\'';
                    ++sc.i;
                    continue;
                }
                break;
            }
            if (c == 0)
                Refuse(filter, L"a text value holds a NUL character");
            t.text += c;
        }
    } else {
        t.isText = false;
        bool negative = sc.i < filter.size() && filter[sc.i] == L'-';
        if (negative)
            ++sc.i;
        size_t start = sc.i;
        while (sc.i < filter.size() && filter[sc.i] >= L'0' && filter[sc.i] <= L'9') {
            if (sc.i - start >= 18)
                Refuse(filter, L"a number is too long");
            t.number = t.number * 10 + (filter[sc.i++] - L'0');
        }
        if (sc.i == start)
            Refuse(filter, L"a value must be a quoted text or a whole number");
        if (negative)
            t.number = -t.number;
    }
    if (paren && !sc.Char(L')'))
        Refuse(filter, L"a parenthesis is not closed");
    return t;
}

} // namespace

ShopFilter ShopFilter::Parse(const std::wstring& filter, const std::vector<std::wstring>& columns)
{
    Scanner sc{filter};
    ShopFilter f;
    if (sc.AtEnd())
        return f;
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
        if (joined && isOr != f.any)
            Refuse(filter, L"OR and AND cannot be mixed");
        f.any = isOr;
        joined = true;
    }
    return f;
}

std::wstring ShopFilter::Condition(const std::vector<std::wstring>& keyColumns) const
{
    std::wstring sql;
    for (const FilterTerm& t : terms) {
        if (!sql.empty())
            sql += any ? L" OR " : L" AND ";
        std::wstring literal;
        if (t.isText) {
            std::wstring text = t.text;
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
