// Kept provider connections: see ConnectionPool.h.
#include "ConnectionPool.h"
#include <BestEffort.h>
#include <algorithm>

// True once the process is ending (its DLLs are being detached after its other threads ended).
extern "C" BOOLEAN NTAPI RtlDllShutdownInProgress(void);

namespace adosqlite {

ConnectionPool& ConnectionPool::Instance()
{
    static ConnectionPool pool;
    return pool;
}

ConnectionPool::~ConnectionPool()
{
    BestEffort(Dropped::InTeardown, [&] { CloseAtUnload(); });
}

void ConnectionPool::CloseAtUnload()
{
    // The module is unloaded after DllCanUnloadNow, which emptied the pool already, or the
    // process ends. Then its other threads are gone, wherever they stood: the timer's thread
    // may have died holding our lock, the timer queue's, or (closing idle connections) the
    // engine's own, and waiting for any of them would keep the process from ending. So the
    // timers are left to the system, and the kept connections are closed (their files made
    // whole) only when the timer was not closing any.
    const bool processEnding = RtlDllShutdownInProgress() != FALSE;
    std::unique_lock<std::mutex> hold(m_lock, std::defer_lock);
    if (processEnding) {
        if (m_timerClosing || !hold.try_lock())
            return;
    } else {
        hold.lock();
    }
    std::vector<Kept> all;
    all.swap(m_kept);
    if (!processEnding) {
        Rearm(Now());
        for (HANDLE timer : m_spent)
            DeleteTimerQueueTimer(nullptr, timer, nullptr);
        m_spent.clear();
    }
    hold.unlock();
    for (Kept& k : all)
        k.connection->Close();
}

void ConnectionPool::Rearm(DWORD now)
{
    if (m_timer) {
        // Not deleted here: this may be the timer's own callback. DeleteSpentTimers deletes
        // it later, from a caller's thread, waiting for that callback to end.
        m_spent.push_back(m_timer);
        m_timer = nullptr;
    }
    if (!m_kept.empty()) {
        DWORD due = kIdleMs;
        for (const Kept& k : m_kept) {
            const DWORD idle = now - k.since;
            due = std::min(due, idle >= kIdleMs ? 0 : kIdleMs - idle);
        }
        // Run by the queue's own thread: handed to a worker, a firing could start a thread.
        if (!CreateTimerQueueTimer(&m_timer, nullptr, OnTimer, this, due, 0,
                                   WT_EXECUTEINTIMERTHREAD | WT_EXECUTEONLYONCE))
            m_timer = nullptr;   // then takes and gives alone close idle connections
    }
}

void CALLBACK ConnectionPool::OnTimer(PVOID pool, BOOLEAN)
{
    // Nothing may leave a thread-pool callback: a connection that could not be closed now is
    // closed by the next take, give or firing.
    BestEffort(Dropped::AtSystemFrame, [&] { static_cast<ConnectionPool*>(pool)->CloseIdle(); });
}

void ConnectionPool::CloseIdle()
{
    std::vector<Kept> idle;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        const DWORD now = Now();
        TakeIdle(now, idle);
        Rearm(now);
        m_timerClosing = !idle.empty();
    }
    for (Kept& k : idle)
        k.connection->Close();
    m_timerClosing = false;
}

void ConnectionPool::DeleteSpentTimers()
{
    std::vector<HANDLE> spent;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        spent.swap(m_spent);
    }
    for (HANDLE timer : spent)
        DeleteTimerQueueTimer(nullptr, timer, INVALID_HANDLE_VALUE);
}

void ConnectionPool::SetClock(DWORD (*clock)())
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_clock = clock;
}

bool ConnectionPool::TimerArmed()
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_timer != nullptr;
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
        TakeIdle(Now(), idle);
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
    DeleteSpentTimers();
    if (!found)
        return found;
    // Tried before it is handed out: a link the server ended while it was kept (a restart) is
    // opened again, and the session's settings stand whatever its last user SET. What fails
    // here is no error of the taker's, who opens a connection of its own instead.
    found->ReportInto(std::make_shared<ErrorList>());
    if (FAILED(found->Refresh())) {
        found->Close();
        return nullptr;
    }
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
        const DWORD now = Now();
        TakeIdle(now, idle);
        m_kept.push_back({connectionString, std::move(connection), now});
        if (!m_timer)
            Rearm(now);
    }
    for (Kept& k : idle)
        k.connection->Close();
    DeleteSpentTimers();
}

void ConnectionPool::CloseAll()
{
    std::vector<Kept> all;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        all.swap(m_kept);
        Rearm(Now());
    }
    for (Kept& k : all)
        k.connection->Close();
    DeleteSpentTimers();
}

size_t ConnectionPool::KeptCount()
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_kept.size();
}

} // namespace adosqlite
