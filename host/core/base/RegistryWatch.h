// A watch over keys of the current user's registry: one event that a change under any of them
// signals (a change notification per key). What a process keeps of the registry stays valid
// while its watch has seen no change, also no change by another process.
#pragma once
#include <windows.h>
#include <initializer_list>
#include <vector>

namespace host {

class RegistryWatch {
public:
    struct Key {
        const wchar_t* path;    // under HKEY_CURRENT_USER
        BOOL subtree;           // also the keys below it
        DWORD filter;           // REG_NOTIFY_CHANGE_...
        bool optional;          // may be missing: the watch of its parent then sees it come
    };

    RegistryWatch() = default;
    ~RegistryWatch() { Stop(); }
    RegistryWatch(const RegistryWatch&) = delete;
    RegistryWatch& operator=(const RegistryWatch&) = delete;

    // Puts the watch in place over the keys, before anything is read from them, so that a
    // change while reading shows. False, with no watch in place, when a key that is not
    // optional cannot be watched.
    bool Start(std::initializer_list<Key> keys);
    void Stop();
    // Whether the watch in place has seen no change; false without one.
    bool Unchanged() const;
    // The index'th key of Start, open for reading; NULL for an optional key that is missing.
    HKEY Opened(size_t index) const { return index < m_keys.size() ? m_keys[index] : nullptr; }

private:
    std::vector<HKEY> m_keys;
    HANDLE m_changed = nullptr;
};

} // namespace host
