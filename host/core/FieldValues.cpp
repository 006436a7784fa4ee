/*
 * Collects named column values and writes them as an INSERT or UPDATE statement in a given SQL
 * dialect. Set keeps one value per name, and both builders check the names before they join them
 * into the text. The statements carry the placeholder [TABLENAME], which has to be replaced before
 * they can run.
 */
#include "FieldValues.h"
#include "HostError.h"
#include <cwchar>

namespace host {

void FieldValues::Set(const std::wstring& name, const VARIANT& value)
{
    _variant_t copy;
    // Follows a by-reference VARIANT to its value, so the bag does not depend on the caller's
    // variable.
    HRESULT hr = VariantCopyInd(&copy, const_cast<VARIANT*>(&value));
    if (FAILED(hr))
        Fail(hr, L"The value of \"" + name + L"\" cannot be copied");
    for (auto& f : m_fields) {
        // A name set again in other letter case replaces the value but keeps its first spelling
        // and place.
        if (_wcsicmp(f.first.c_str(), name.c_str()) == 0) {
            f.second = copy;
            return;
        }
    }
    m_fields.emplace_back(name, copy);
}

// The pointer leads into the bag, so it must not be kept across a later Set; null means no such
// field.
const VARIANT* FieldValues::Find(const std::wstring& name) const
{
    for (const auto& f : m_fields)
        if (_wcsicmp(f.first.c_str(), name.c_str()) == 0)
            return &f.second;
    return nullptr;
}

void FieldValues::RequireColumns() const
{
    if (m_fields.empty())
        Fail(E_UNEXPECTED, L"The field bag holds no fields to write");
    for (const auto& f : m_fields)
        RequireIdentifier(f.first);
}

std::wstring FieldValues::BuildInsert(Dialect dialect) const
{
    RequireColumns();
    std::wstring names, values;
    for (const auto& f : m_fields) {
        if (!names.empty()) {
            names += L", ";
            values += L", ";
        }
        names += f.first;
        values += SqlLiteral(f.second, dialect);
    }
    return L"INSERT INTO [TABLENAME] (" + names + L") VALUES (" + values + L")";
}

// The text has no WHERE part, so without one appended it would change every row.
std::wstring FieldValues::BuildUpdate(Dialect dialect) const
{
    RequireColumns();
    std::wstring set;
    for (const auto& f : m_fields) {
        if (!set.empty())
            set += L", ";
        set += f.first + L" = " + SqlLiteral(f.second, dialect);
    }
    return L"UPDATE [TABLENAME] SET " + set;
}

} // namespace host
