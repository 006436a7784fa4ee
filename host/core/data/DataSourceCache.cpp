// The cache of resolved data sources and the registry watches that empty it on any change to
// the data connections or the data folder.
#include "DataSourceCache.h"
#include "HostSettings.h"
#include "SqlText.h"

namespace host {

namespace {

const DWORD kFilter = REG_NOTIFY_CHANGE_NAME | REG_NOTIFY_CHANGE_LAST_SET;

} // namespace

DataSourceCache& DataSourceCache::Instance()
{
    static DataSourceCache cache;
    return cache;
}

DataSourceCache::~DataSourceCache()
{
    Unwatch();
}

void DataSourceCache::Unwatch()
{
    for (HKEY& key : m_keys) {
        if (key)
            RegCloseKey(key);
        key = nullptr;
    }
    if (m_changed)
        CloseHandle(m_changed);
    m_changed = nullptr;
    m_entries.clear();
}

// One event for all three keys; a notification also ends when the thread that asked for it
// ends, which signals the event too, so the cache is then only emptied and watched again.
bool DataSourceCache::Watch()
{
    Unwatch();
    ++m_watch;
    m_changed = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!m_changed)
        return false;
    const std::wstring paths[kWatched] = {kDatabasesKey, kHostKey, kParvanelKey};
    const BOOL subtree[kWatched] = {TRUE, TRUE, FALSE};
    for (int i = 0; i < kWatched; ++i) {
        if (RegOpenKeyExW(HKEY_CURRENT_USER, paths[i].c_str(), 0, KEY_NOTIFY, &m_keys[i]) != ERROR_SUCCESS) {
            m_keys[i] = nullptr;
            if (i == 1)
                continue;  // no data folder set: the top key's watch sees the setting come
            Unwatch();
            return false;
        }
        if (RegNotifyChangeKeyValue(m_keys[i], subtree[i], kFilter, m_changed, TRUE) != ERROR_SUCCESS) {
            Unwatch();
            return false;
        }
    }
    return true;
}

bool DataSourceCache::Unchanged() const
{
    return m_changed && WaitForSingleObject(m_changed, 0) == WAIT_TIMEOUT;
}

bool DataSourceCache::Find(const std::wstring& dataSource, Entry& out, unsigned long& watch)
{
    std::lock_guard<std::mutex> hold(m_lock);
    if (!Unchanged() && !Watch()) {
        watch = 0;
        return false;
    }
    watch = m_watch;
    auto it = m_entries.find(LowerAscii(dataSource));
    if (it == m_entries.end())
        return false;
    out = it->second;
    return true;
}

void DataSourceCache::Put(const std::wstring& dataSource, const Entry& entry, unsigned long watch)
{
    std::lock_guard<std::mutex> hold(m_lock);
    if (watch != 0 && watch == m_watch && Unchanged())
        m_entries[LowerAscii(dataSource)] = entry;
}

void DataSourceCache::Forget(const std::wstring& dataSource)
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_entries.erase(LowerAscii(dataSource));
}

} // namespace host
