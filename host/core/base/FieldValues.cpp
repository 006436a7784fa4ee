// Setting and finding values by name, with an ASCII fast path for the case-blind compare,
// and the INSERT and UPDATE texts built from them.
#include "FieldValues.h"
#include "HostError.h"
#include <cwchar>

namespace host {

long LongOf(const VARIANT* v, const wchar_t* failure)
{
    _variant_t copy;
    if (!v || FAILED(VariantChangeType(&copy, const_cast<VARIANT*>(v), 0, VT_I4)))
        Fail(E_UNEXPECTED, failure);
    return copy.lVal;
}

namespace {

// _wcsicmp(a, b) == 0. ASCII letters are compared here, the rest by _wcsicmp: the runtime
// consults the locale for every character, which made name look-ups the field bag's main cost.
bool SameName(const wchar_t* a, const wchar_t* b)
{
    for (;; ++a, ++b) {
        wchar_t x = *a, y = *b;
        if (x == y) {
            if (x == 0)
                return true;
            continue;
        }
        if (x >= 0x80 || y >= 0x80)
            return _wcsicmp(a, b) == 0;
        if (x >= L'A' && x <= L'Z')
            x = static_cast<wchar_t>(x + (L'a' - L'A'));
        if (y >= L'A' && y <= L'Z')
            y = static_cast<wchar_t>(y + (L'a' - L'A'));
        if (x != y)
            return false;
    }
}

} // namespace

size_t FieldValues::Set(std::wstring name, const VARIANT& value)
{
    _variant_t copy;
    HRESULT hr = VariantCopyInd(&copy, const_cast<VARIANT*>(&value));
    if (FAILED(hr))
        Fail(hr, L"The value of \"" + name + L"\" cannot be copied");
    return Set(std::move(name), std::move(copy));
}

size_t FieldValues::Set(std::wstring name, _variant_t&& value)
{
    if (V_VT(&value) & VT_BYREF)
        return Set(std::move(name), static_cast<const VARIANT&>(value));
    for (size_t i = 0; i < m_fields.size(); ++i) {
        if (SameName(m_fields[i].first.c_str(), name.c_str())) {
            Replace(i, value);
            return i;
        }
    }
    // The value moves in; copying it again would duplicate its text.
    m_fields.emplace_back(std::move(name), _variant_t());
    Replace(m_fields.size() - 1, value);
    return m_fields.size() - 1;
}

void FieldValues::Replace(size_t place, VARIANT& value)
{
    _variant_t& held = m_fields.at(place).second;
    held.Clear();
    static_cast<VARIANT&>(held) = value;
    V_VT(&value) = VT_EMPTY;
}

const VARIANT* FieldValues::Find(const std::wstring& name) const
{
    return Find(name.c_str());
}

// Names are compared up to their first NUL, so a BSTR's text is taken as it is, uncopied.
const VARIANT* FieldValues::Find(const wchar_t* name) const
{
    // Names are unique in the bag (Set replaces), so where the search starts changes nothing
    // but its length.
    const size_t count = m_fields.size();
    size_t i = m_nextFind < count ? m_nextFind : 0;
    for (size_t tried = 0; tried < count; ++tried) {
        if (SameName(m_fields[i].first.c_str(), name)) {
            m_nextFind = i + 1;
            return &m_fields[i].second;
        }
        i = i + 1 < count ? i + 1 : 0;
    }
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
