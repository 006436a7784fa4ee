// The filters the shop's stores accept from a caller: equalities on the store's own columns,
// each optionally in parentheses, all joined by OR or all by AND, after an optional WHERE:
//   WHERE (Code = 'x') OR (BarCode = 'x')
//   WHERE InvDialCLSID = '...' AND ForSale = 1
// Text values are SQL string literals with their quotes doubled; numbers are whole numbers.
// The filter is parsed, never pasted: the statement is built again from the store's column
// names and literals written here, so caller text never becomes SQL. Anything else is
// refused with E_INVALIDARG and a description of the accepted form.
#pragma once
#include <string>
#include <vector>

namespace shop {

struct FilterTerm {
    std::wstring column;   // as the store spells it
    bool isText = true;
    std::wstring text;
    long long number = 0;
};

struct ShopFilter {
    std::vector<FilterTerm> terms;   // none: every row
    bool any = false;                // true: OR, false: AND

    // `columns` are the columns the store allows, matched without regard to letter case.
    static ShopFilter Parse(const std::wstring& filter, const std::vector<std::wstring>& columns);
    // The condition for a WHERE clause ("" when there are no terms). `keyColumns` compare as
    // GUID keys: a braced GUID or a key in any letter case is written as the stored key.
    std::wstring Condition(const std::vector<std::wstring>& keyColumns = {}) const;
};

} // namespace shop
