// Failure switches of the shop's objects: see ShopSwitches.h.
#include "ShopSwitches.h"
#include <map>
#include <mutex>
#include <string>

namespace shop {

namespace {

const wchar_t kParentKey[] = L"Software\\ToskelSoftware\\Parvanel";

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
        if (!Current() && !Refresh())
            return ReadOne(name);
        auto it = m_values.find(name);
        return it == m_values.end() ? 0 : it->second;
    }

private:
    SwitchCache() = default;
    ~SwitchCache() { Unwatch(); }

    bool Current() const { return m_changed && WaitForSingleObject(m_changed, 0) == WAIT_TIMEOUT; }

    void Unwatch()
    {
        for (HKEY* key : {&m_parent, &m_watched}) {
            if (*key)
                RegCloseKey(*key);
            *key = nullptr;
        }
        if (m_changed)
            CloseHandle(m_changed);
        m_changed = nullptr;
        m_values.clear();
    }

    // The watch goes in place before the values are read, so that a change while reading
    // shows at the next call.
    bool Refresh()
    {
        Unwatch();
        m_changed = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        if (!m_changed)
            return false;
        // The parent for the key coming or going, the key itself for its values.
        if (RegOpenKeyExW(HKEY_CURRENT_USER, kParentKey, 0, KEY_NOTIFY, &m_parent) != ERROR_SUCCESS) {
            m_parent = nullptr;
            Unwatch();
            return false;
        }
        if (RegNotifyChangeKeyValue(m_parent, FALSE, REG_NOTIFY_CHANGE_NAME, m_changed, TRUE) != ERROR_SUCCESS) {
            Unwatch();
            return false;
        }
        if (RegOpenKeyExW(HKEY_CURRENT_USER, kSwitchesKey, 0, KEY_READ | KEY_NOTIFY, &m_watched) != ERROR_SUCCESS) {
            m_watched = nullptr;
            return true;   // no switches
        }
        const DWORD filter = REG_NOTIFY_CHANGE_NAME | REG_NOTIFY_CHANGE_LAST_SET;
        if (RegNotifyChangeKeyValue(m_watched, FALSE, filter, m_changed, TRUE) != ERROR_SUCCESS || !ReadAll(m_watched)) {
            Unwatch();
            return false;
        }
        return true;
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
    HKEY m_parent = nullptr;
    HKEY m_watched = nullptr;
    HANDLE m_changed = nullptr;
    struct NoCase {
        bool operator()(const std::wstring& a, const std::wstring& b) const { return _wcsicmp(a.c_str(), b.c_str()) < 0; }
    };
    std::map<std::wstring, DWORD, NoCase> m_values;   // value names ignore letter case
};

} // namespace

DWORD SwitchValue(const wchar_t* name) noexcept
{
    try {
        return SwitchCache::Instance().Value(name);
    } catch (...) {
        return 0;
    }
}

void CheckSwitch(const wchar_t* where)
{
    DWORD hr = SwitchValue(where);
    if (hr != 0)
        host::Fail(static_cast<HRESULT>(hr), std::wstring(L"Switched to fail for the test: ") + where);
}

} // namespace shop
