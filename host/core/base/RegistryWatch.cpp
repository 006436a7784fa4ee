// The registry watch of the host's caches: the keys, their notifications and the one event.
#include "RegistryWatch.h"

namespace host {

// One event for all the keys; a notification also ends when the thread that asked for it
// ends, which signals the event too, so a cache is then only emptied and watched again.
bool RegistryWatch::Start(std::initializer_list<Key> keys)
{
    Stop();
    m_changed = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!m_changed)
        return false;
    for (const Key& key : keys) {
        HKEY opened = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, key.path, 0, KEY_READ, &opened) != ERROR_SUCCESS) {
            if (key.optional) {
                m_keys.push_back(nullptr);
                continue;
            }
            Stop();
            return false;
        }
        m_keys.push_back(opened);
        if (RegNotifyChangeKeyValue(opened, key.subtree, key.filter, m_changed, TRUE) != ERROR_SUCCESS) {
            Stop();
            return false;
        }
    }
    return true;
}

void RegistryWatch::Stop()
{
    for (HKEY key : m_keys)
        if (key)
            RegCloseKey(key);
    m_keys.clear();
    if (m_changed)
        CloseHandle(m_changed);
    m_changed = nullptr;
}

bool RegistryWatch::Unchanged() const
{
    return m_changed && WaitForSingleObject(m_changed, 0) == WAIT_TIMEOUT;
}

} // namespace host
