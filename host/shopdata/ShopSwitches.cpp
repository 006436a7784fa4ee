// Failure switches of the shop's objects: see ShopSwitches.h.
#include "ShopSwitches.h"
#include "HostSettings.h"
#include "RegistryWatch.h"
#include <BestEffort.h>
#include <map>
#include <mutex>
#include <string>

namespace shop {

namespace {

// The switches as last read, kept while a change notification says nothing changed: every
// call of a shop object asks, and reading the key costs three round trips to the registry.
// The key's values are watched, and its parent for the key appearing or going.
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
        if (!m_watch.Unchanged() && !Refresh())
            return ReadOne(name);
        auto it = m_values.find(name);
        return it == m_values.end() ? 0 : it->second;
    }

private:
    SwitchCache() = default;

    void Unwatch()
    {
        m_watch.Stop();
        m_values.clear();
    }

    // The parent for the key coming or going, the key itself for its values.
    bool Refresh()
    {
        Unwatch();
        const DWORD filter = REG_NOTIFY_CHANGE_NAME | REG_NOTIFY_CHANGE_LAST_SET;
        if (!m_watch.Start({{host::kParvanelKey, FALSE, REG_NOTIFY_CHANGE_NAME, false}, {kSwitchesKey, FALSE, filter, true}}))
            return false;
        HKEY switches = m_watch.Opened(1);
        if (switches && !ReadAll(switches)) {
            Unwatch();
            return false;
        }
        return true;   // no key: no switches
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
    host::RegistryWatch m_watch;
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
