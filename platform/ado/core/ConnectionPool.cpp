// Kept provider connections: see ConnectionPool.h.
#include "ConnectionPool.h"

namespace adosqlite {

ConnectionPool& ConnectionPool::Instance()
{
    static ConnectionPool pool;
    return pool;
}

ConnectionPool::~ConnectionPool()
{
    CloseAll();
}

void ConnectionPool::TakeIdle(DWORD now, std::vector<Kept>& out)
{
    for (size_t i = m_kept.size(); i-- > 0;) {
        if (now - m_kept[i].since >= kIdleMs) {
            out.push_back(std::move(m_kept[i]));
            m_kept.erase(m_kept.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

std::shared_ptr<ProviderConnection> ConnectionPool::Take(const std::wstring& connectionString,
                                                         const std::shared_ptr<ErrorList>& errors)
{
    std::vector<Kept> idle;
    std::shared_ptr<ProviderConnection> found;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        TakeIdle(GetTickCount(), idle);
        // The one given back last: its pages are the most likely still cached.
        for (size_t i = m_kept.size(); i-- > 0;) {
            if (m_kept[i].connectionString == connectionString) {
                found = std::move(m_kept[i].connection);
                m_kept.erase(m_kept.begin() + static_cast<std::ptrdiff_t>(i));
                break;
            }
        }
    }
    for (Kept& k : idle)
        k.connection->Close();
    if (found)
        found->ReportInto(errors);
    return found;
}

void ConnectionPool::Give(const std::wstring& connectionString, std::shared_ptr<ProviderConnection> connection)
{
    if (!connection || !connection->IsOpen())
        return;
    if (connection.use_count() != 1 || !connection->Reset()) {
        connection->Close();
        return;
    }
    std::vector<Kept> idle;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        const DWORD now = GetTickCount();
        TakeIdle(now, idle);
        m_kept.push_back({connectionString, std::move(connection), now});
    }
    for (Kept& k : idle)
        k.connection->Close();
}

void ConnectionPool::CloseAll()
{
    std::vector<Kept> all;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        all.swap(m_kept);
    }
    for (Kept& k : all)
        k.connection->Close();
}

size_t ConnectionPool::KeptCount()
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_kept.size();
}

} // namespace adosqlite
