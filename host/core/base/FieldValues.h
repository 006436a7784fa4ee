// The named column values of one row, in the order they were first set. Names match without
// regard to letter case, as column names do in SQL. Holds the field bag's contents and
// writes them as an INSERT or UPDATE statement.
#pragma once
#include "SqlText.h"
#include <comdef.h>
#include <string>
#include <utility>
#include <vector>

namespace host {

// A stored value read as a number (an id, a type); fails with `failure` when it is missing or
// not a number.
long LongOf(const VARIANT* v, const wchar_t* failure);

class FieldValues {
public:
    // Keeps a copy of the value (a by-reference VARIANT is copied by value); a name that is
    // already there keeps its place and takes the new value. Gives the name's place.
    size_t Set(std::wstring name, const VARIANT& value);
    // As Set, taking over a value that holds no reference (a value just read) uncopied.
    size_t Set(std::wstring name, _variant_t&& value);
    // The value at a place given by Set takes over value (left empty).
    void Replace(size_t place, VARIANT& value);
    // The value of a name, or null when the bag has none.
    const VARIANT* Find(const std::wstring& name) const;
    const VARIANT* Find(const wchar_t* name) const;
    void Clear()
    {
        m_fields.clear();
        m_nextFind = 0;
    }
    // Room for count names, so that filling a row does not copy the values already set.
    void Reserve(size_t count) { m_fields.reserve(count); }

    size_t Count() const { return m_fields.size(); }
    const std::wstring& NameAt(size_t i) const { return m_fields[i].first; }
    const VARIANT& ValueAt(size_t i) const { return m_fields[i].second; }

    // "INSERT INTO [TABLENAME] (a, b) VALUES (1, 'x')"
    std::wstring BuildInsert(Dialect dialect) const;
    // "UPDATE [TABLENAME] SET a = 1, b = 'x'": the caller appends its own WHERE.
    std::wstring BuildUpdate(Dialect dialect) const;

private:
    void RequireColumns() const;
    std::vector<std::pair<std::wstring, _variant_t>> m_fields;
    // Where Find starts: the place after the name found last. Readers ask for a row's names in
    // the same order row after row, so each is found at its first compare. Changed by a const
    // Find, so a bag is read by one thread at a time, as every other use of it already is.
    mutable size_t m_nextFind = 0;
};

} // namespace host
