// What each data source resolved to through the database registry (its dialect and its
// connection string), kept per process while the data connections stay as they are: asking the
// registry costs a COM creation and a dozen registry reads, and the host asks on every call of
// a business object. Any change under the connections' keys or the host's data folder
// setting, by this process or another, empties the cache (registry change notifications).
#pragma once
#include "RegistryWatch.h"
#include "SqlDialect.h"
#include <map>
#include <mutex>
#include <string>

namespace host {

class DataSourceCache {
public:
    struct Entry {
        Dialect dialect;
        std::wstring connectionString;
    };

    static DataSourceCache& Instance();

    // False when the source is not known (or the connections may have changed since).
    // `watch` receives the watch in place now: the registry is asked after this call, and
    // its answer kept only when nothing changed in between.
    bool Find(const std::wstring& dataSource, Entry& out, unsigned long& watch);
    void Put(const std::wstring& dataSource, const Entry& entry, unsigned long watch);
    // Forgets a source whose connection no longer opens as it did.
    void Forget(const std::wstring& dataSource);

private:
    DataSourceCache() = default;
    bool Watch();
    void Unwatch();

    std::mutex m_lock;
    std::map<std::wstring, Entry> m_entries;
    RegistryWatch m_registry;
    unsigned long m_watch = 0;  // counts the watches put in place
};

} // namespace host
