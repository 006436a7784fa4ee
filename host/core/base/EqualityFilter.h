// The one filter form the host's stores accept from a caller: a single equality on one
// column, as "WHERE (Column = 'text')", "WHERE Column = 'text'" or with a whole number in
// place of the text. The filter is parsed, never pasted: the column is checked against the
// store's own list and the value is written again as a literal, so no caller text can
// change what the statement does.
#pragma once
#include <string>
#include <vector>

namespace host {

struct EqualityFilter {
    std::wstring column;   // as the store spells it
    bool isText = true;
    std::wstring text;     // the value when isText
    long long number = 0;  // the value otherwise

    // Parses `filter`; `columns` are the columns the store allows (matched without regard
    // to letter case). Fails with E_INVALIDARG for anything else.
    static EqualityFilter Parse(const std::wstring& filter, const std::vector<std::wstring>& columns);

    // "Column = <literal>" for a WHERE clause.
    std::wstring Condition() const;
};

} // namespace host
