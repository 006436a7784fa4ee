// The connection string: "key=value" pairs separated by ';'. Keys are matched without regard
// to case and surrounding blanks; a value may be wrapped in '"' or '\'' to hold ';'.
// The provider reads "Data Source" (the database file, a Windows path); every other key,
// "Provider" included, is accepted and ignored, so strings written for other providers open.
#pragma once
#include <string>
#include <utility>
#include <vector>

namespace adosqlite {

// Whether a key is the one named, without regard to case.
bool SameKey(const std::wstring& key, const wchar_t* name);

class ConnectionString {
public:
    explicit ConnectionString(const std::wstring& text);

    // The value of a key, or an empty text when the key is absent.
    std::wstring Value(const wchar_t* key) const;
    std::wstring DataSource() const { return Value(L"Data Source"); }
    // Every key and value in order, quotes removed.
    std::vector<std::pair<std::wstring, std::wstring>> Pairs() const;

private:
    std::wstring m_text;
};

} // namespace adosqlite
