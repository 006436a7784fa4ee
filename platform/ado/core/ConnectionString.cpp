// Connection string parsing: see ConnectionString.h for the accepted form.
#include "ConnectionString.h"
#include <cwctype>

namespace adosqlite {

namespace {

std::wstring Trim(const std::wstring& s)
{
    size_t b = 0, e = s.size();
    while (b < e && std::iswspace(s[b]))
        ++b;
    while (e > b && std::iswspace(s[e - 1]))
        --e;
    return s.substr(b, e - b);
}

} // namespace

// The loop follows b and fails where a ends early or differs; the last test rejects an a that goes
// on: "DSN2" agrees with "dsn" for three characters, but its size is 4.
bool SameKey(const std::wstring& a, const wchar_t* b)
{
    size_t i = 0;
    for (; b[i]; ++i)
        if (i >= a.size() || std::towlower(a[i]) != std::towlower(b[i]))
            return false;
    return i == a.size();
}

ConnectionString::ConnectionString(const std::wstring& text) : m_text(text)
{
}

// One pass from left to right, with i at the start of the next pair: A = 1;B="x;y" ;C= gives A
// with 1, B with x;y and C with an empty value.
std::vector<std::pair<std::wstring, std::wstring>> ConnectionString::Pairs() const
{
    std::vector<std::pair<std::wstring, std::wstring>> pairs;
    size_t i = 0;
    const size_t n = m_text.size();
    while (i < n) {
        const size_t eq = m_text.find(L'=', i);
        if (eq == std::wstring::npos)
            break;
        std::wstring name = Trim(m_text.substr(i, eq - i));
        size_t v = eq + 1;
        while (v < n && std::iswspace(m_text[v]))
            ++v;
        std::wstring value;
        if (v < n && (m_text[v] == L'"' || m_text[v] == L'\'')) {
            const wchar_t quote = m_text[v];
            const size_t close = m_text.find(quote, v + 1);
            // A quote never closed takes the rest of the text, and the loop then ends. Blanks
            // inside quotes stay, whereas an unquoted value is trimmed.
            const size_t end = close == std::wstring::npos ? n : close;
            value = m_text.substr(v + 1, end - v - 1);
            // Searched from the closing quote on, so a ';' inside the value does not end the pair;
            // what stands between the quote and the next ';' is skipped.
            i = m_text.find(L';', end);
        } else {
            const size_t semi = m_text.find(L';', v);
            value = Trim(m_text.substr(v, (semi == std::wstring::npos ? n : semi) - v));
            i = semi;
        }
        pairs.emplace_back(std::move(name), std::move(value));
        if (i == std::wstring::npos)
            break;
        ++i;
    }
    return pairs;
}

std::wstring ConnectionString::Value(const wchar_t* key) const
{
    // The last occurrence of a key wins, as with other providers.
    std::wstring found;
    // The text is parsed again on each call. A later empty value wins too: "A=1;a=" gives an empty
    // text, just as an absent key does.
    for (const auto& pair : Pairs())
        if (SameKey(pair.first, key))
            found = pair.second;
    return found;
}

} // namespace adosqlite
