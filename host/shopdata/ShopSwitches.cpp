// Failure switches of the shop's objects: see ShopSwitches.h.
#include "ShopSwitches.h"
#include "KeyChangeCount.h"
#include <BestEffort.h>
#include <map>
#include <mutex>
#include <string>

namespace shop {

namespace {

// The switches as last read, kept while the key's change count stays where it was when they
// were read: every call of a shop object asks, and reading the key costs three round trips to
// the registry. Without a shared count the key is read on every call.
class SwitchCache {
public:
    static SwitchCache& Instance()
    {
        static SwitchCache cache;
        return cache;
    }

    DWORD Value(const wchar_t* name)
    {
        std::lock_guard<std::mutex> hold(m_lock);
        if (!m_changes.Shared())
            return ReadOne(name);
        // The count before the key: a change made while reading shows at the next call.
        const LONG count = m_changes.Read();
        if (!m_read || count != m_readAt) {
            m_read = Refresh();
            if (!m_read)
                return ReadOne(name);
            m_readAt = count;
        }
        auto it = m_values.find(name);
        return it == m_values.end() ? 0 : it->second;
    }

private:
    SwitchCache() : m_changes(kSwitchesKey) {}

    bool Refresh()
    {
        m_values.clear();
        HKEY key = nullptr;
        const LONG opened = RegOpenKeyExW(HKEY_CURRENT_USER, kSwitchesKey, 0, KEY_READ, &key);
        if (opened == ERROR_FILE_NOT_FOUND)
            return true;   // no key: no switches
        if (opened != ERROR_SUCCESS)
            return false;
        const bool read = ReadAll(key);
        RegCloseKey(key);
        if (!read)
            m_values.clear();
        return read;
    }

    bool ReadAll(HKEY key)
    {
        for (DWORD i = 0;; ++i) {
            wchar_t name[256];
            DWORD nameLength = 256, type = 0, value = 0, size = sizeof value;
            const LONG rc = RegEnumValueW(key, i, name, &nameLength, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
            if (rc == ERROR_NO_MORE_ITEMS)
                return true;
            if (rc == ERROR_MORE_DATA)
                continue;   // not a DWORD, or a name no method has
            if (rc != ERROR_SUCCESS)
                return false;
            if (type == REG_DWORD && size == sizeof value)
                m_values[std::wstring(name, nameLength)] = value;
        }
    }

    static DWORD ReadOne(const wchar_t* name)
    {
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, kSwitchesKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
            return 0;
        DWORD value = 0, size = sizeof value, type = 0;
        if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) != ERROR_SUCCESS ||
            type != REG_DWORD)
            value = 0;
        RegCloseKey(key);
        return value;
    }

    std::mutex m_lock;
    host::KeyChangeCount m_changes;
    bool m_read = false;
    LONG m_readAt = 0;
    struct NoCase {
        bool operator()(const std::wstring& a, const std::wstring& b) const { return _wcsicmp(a.c_str(), b.c_str()) < 0; }
    };
    std::map<std::wstring, DWORD, NoCase> m_values;   // value names ignore letter case
};

} // namespace

DWORD SwitchValue(const wchar_t* name) noexcept
{
    // A switch that cannot be read is not set.
    return BestEffortOr(Dropped::Optional, DWORD(0), [&] { return SwitchCache::Instance().Value(name); });
}

void CheckSwitch(const wchar_t* where)
{
    DWORD hr = SwitchValue(where);
    if (hr != 0)
        host::Fail(static_cast<HRESULT>(hr), std::wstring(L"Switched to fail for the test: ") + where);
}

} // namespace shop
