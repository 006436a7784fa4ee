// The cache of resolved data sources and the registry watches that empty it on any change to
// the data connections or the data folder.
#include "DataSourceCache.h"
#include "HostSettings.h"
#include "SqlText.h"

namespace host {

DataSourceCache& DataSourceCache::Instance()
{
    static DataSourceCache cache;
    return cache;
}

void DataSourceCache::Unwatch()
{
    m_registry.Stop();
    m_entries.clear();
}

// The connections' key (subtree), the host's settings key (subtree, when present) and the top
// key (a settings key appearing or going).
bool DataSourceCache::Watch()
{
    Unwatch();
    ++m_watch;
    const DWORD filter = REG_NOTIFY_CHANGE_NAME | REG_NOTIFY_CHANGE_LAST_SET;
    return m_registry.Start({{kDatabasesKey, TRUE, filter, false},
                             {kHostKey, TRUE, filter, true},
                             {kParvanelKey, FALSE, filter, false}});
}

bool DataSourceCache::Find(const std::wstring& dataSource, Entry& out, unsigned long& watch)
{
    std::lock_guard<std::mutex> hold(m_lock);
    if (!m_registry.Unchanged() && !Watch()) {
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
    if (watch != 0 && watch == m_watch && m_registry.Unchanged())
        m_entries[LowerAscii(dataSource)] = entry;
}

void DataSourceCache::Forget(const std::wstring& dataSource)
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_entries.erase(LowerAscii(dataSource));
}

} // namespace host
