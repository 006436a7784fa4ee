// Every table of the shop's main database ("Quelbrook") as it is stored, read straight from
// the database (a file, or a database of a server): what a run of the receipt screen changed
// is told by comparing two readings. Tables are named without regard to letter case, as the
// server gives their names in lower case.
#pragma once
#include <DataConnections.h>
#include <HostDatabase.h>

#include <algorithm>
#include <cwchar>
#include <map>
#include <string>
#include <vector>

namespace receipt_screen {

class StoredRows {
public:
    StoredRows()
    {
        host::HostDatabase db(L"Quelbrook");
        const wchar_t* tables = host::DataConnections::Find(L"Quelbrook").OnServer()
                                    ? L"SELECT table_name FROM information_schema.tables WHERE table_schema = "
                                      L"current_schema() AND table_type = 'BASE TABLE' ORDER BY table_name"
                                    : L"SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name";
        for (const host::FieldValues& table : db.Query(tables)) {
            const std::wstring name = Text(table.ValueAt(0));
            std::vector<host::FieldValues>& rows = m_rows[name];
            rows = db.Query(L"SELECT * FROM [" + name + L"]");
            std::vector<std::wstring>& texts = m_texts[name];
            for (const host::FieldValues& row : rows)
                texts.push_back(RowText(row));
            std::sort(texts.begin(), texts.end());
        }
    }

    std::vector<std::wstring> Tables() const
    {
        std::vector<std::wstring> names;
        for (const auto& t : m_rows)
            names.push_back(t.first);
        return names;
    }

    const std::vector<host::FieldValues>& Rows(const std::wstring& table) const
    {
        static const std::vector<host::FieldValues> none;
        auto found = m_rows.find(table);
        return found == m_rows.end() ? none : found->second;
    }

    // The tables whose rows differ from the earlier reading's, by name.
    std::vector<std::wstring> ChangedTables(const StoredRows& before) const
    {
        std::vector<std::wstring> changed;
        for (const auto& t : m_texts)
            if (before.Texts(t.first) != t.second)
                changed.push_back(t.first);
        for (const auto& t : before.m_texts)
            if (m_texts.find(t.first) == m_texts.end())
                changed.push_back(t.first);
        return changed;
    }

    // The rows of a table the earlier reading did not have, as they were stored.
    std::vector<host::FieldValues> NewRows(const StoredRows& before, const std::wstring& table) const
    {
        std::vector<std::wstring> old = before.Texts(table);
        std::vector<host::FieldValues> added;
        for (const host::FieldValues& row : Rows(table)) {
            auto same = std::find(old.begin(), old.end(), RowText(row));
            if (same == old.end())
                added.push_back(row);
            else
                old.erase(same);
        }
        return added;
    }

    // A column's value as text ("NULL" for none).
    static std::wstring Value(const host::FieldValues& row, const wchar_t* column)
    {
        const VARIANT* v = row.Find(column);
        return v ? Text(*v) : L"NULL";
    }
    static long Number(const host::FieldValues& row, const wchar_t* column)
    {
        return std::wcstol(Value(row, column).c_str(), nullptr, 10);
    }
    static double Real(const host::FieldValues& row, const wchar_t* column)
    {
        const VARIANT* v = row.Find(column);
        _variant_t copy;
        if (!v || FAILED(::VariantChangeType(&copy, const_cast<VARIANT*>(v), 0, VT_R8)))
            return 0.0;
        return copy.dblVal;
    }

    // "column=value|..." in the row's column order.
    static std::wstring RowText(const host::FieldValues& row)
    {
        std::wstring text;
        for (size_t i = 0; i < row.Count(); ++i)
            text += row.NameAt(i) + L"=" + Text(row.ValueAt(i)) + L"|";
        return text;
    }

private:
    std::vector<std::wstring> Texts(const std::wstring& table) const
    {
        auto found = m_texts.find(table);
        return found == m_texts.end() ? std::vector<std::wstring>() : found->second;
    }
    static std::wstring Text(const VARIANT& value)
    {
        if (value.vt == VT_NULL || value.vt == VT_EMPTY)
            return L"NULL";
        _variant_t text;
        if (FAILED(::VariantChangeTypeEx(&text, const_cast<VARIANT*>(&value), LOCALE_INVARIANT, 0, VT_BSTR)) || !text.bstrVal)
            return L"";
        return std::wstring(text.bstrVal, ::SysStringLen(text.bstrVal));
    }

    struct NoCase {
        bool operator()(const std::wstring& a, const std::wstring& b) const { return _wcsicmp(a.c_str(), b.c_str()) < 0; }
    };
    std::map<std::wstring, std::vector<host::FieldValues>, NoCase> m_rows;
    std::map<std::wstring, std::vector<std::wstring>, NoCase> m_texts;
};

} // namespace receipt_screen
